// Draws the operators of a picture on a context that is ready for them.

#pragma once

#include "display/gpi/gpi_colours.h"

namespace qv {

// What one painting works with.
struct GpiState {
    DocView& view;
    gdi::Dc& dc;
    const Device& source;
    Device& destination;
    const GpiColours& colours;
    bool isFirst;      // Since the writer was opened.
    gdi::Rect window;  // The logical rectangle that is mapped onto the view's extent.
};

// Reads the destination's operators up to their end or, except on a printer, up to a page break.
Status GpiDrawPicture(const GpiState& state);

}  // namespace qv
