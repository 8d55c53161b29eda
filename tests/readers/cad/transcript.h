// A drawing's operators as one line of text, so that a table can state what a file must give.

#pragma once

#include "support/device.h"

namespace qv {

// A file read by the reader of that key.
struct ReadDrawing : TestDevice {
    ReadDrawing(std::string_view formatKey, std::string_view contents, std::string_view settings = {});

    // The operators of those kinds, separated by blanks. Angles are in whole degrees.
    //
    //     M1,2 L3,4           move, line              Gon(1,2 3,4) Line(1,2 3,4)   polygon, polyline
    //     Arc(0..90 r5)       also Pie and Cyl        Arc(0..90 r5,3)              radii that differ
    //     'text'   Size(3,4)   Band(x,y 8x2)   Page   'ab'+60,62                   text with its advances
    //     Colour1 Font1 ...   other attributes by their values
    std::string Transcript(std::initializer_list<Gop> kinds);

    // The transcript of all that draws, and of the moves that matter to it.
    std::string Marks();

    bool Warned(Warning warning) const;

    Status status;
};

struct DrawingCase {
    std::string file;
    std::string expected;
};

}  // namespace qv
