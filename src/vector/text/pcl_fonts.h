// The soft fonts of a PCL page, made ready for a raster destination. Their glyphs are bitmaps for a 300 dpi page, so
// any other size needs scaled copies; the catalogue keeps those for the next time.

#pragma once

#include "fonts/typeface.h"

namespace qv {

struct PclFontSlot {
    std::int16_t fontId = 0;
    TpfFont typeface;  // Closed when the page has too many fonts to keep them all open.
};

// Points the tag PCLSF<font> of each bitmap font at a typeface of the destination's size. Both functions do nothing
// for any other source than PCL.
Status PclLoadFonts(Device& source, const Device& dest);

// One slot for each entry of the source's font table.
Status PclOpenSoftFonts(const Device& source, std::vector<PclFontSlot>& slots);

}  // namespace qv
