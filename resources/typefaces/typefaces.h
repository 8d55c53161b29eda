// The two kinds of typeface that come with the program.

#pragma once

#include <string>

#include "base/indexed_file.h"

namespace qv {

// Code page 1252 as moves and lines, each character as wide as its glyph asks.
Status WriteStrokeTypeface(IFile& file, const std::string& hersheyPath);

struct CellWeight {
    bool bold = false;
    double thinning = 0;  // Taken from each side of a stem, in design units.
};

// Code page 437 as polygons that fill the cell of a text screen.
Status WriteCellTypeface(IFile& file, CellWeight weight);

}  // namespace qv
