// The soft fonts of a PCL page, made ready for a raster destination.

#pragma once

#include "fonts/typeface.h"

namespace qv {

struct PclFontSlot {
    std::int16_t fontId = 0;
    TpfFont typeface;  // When it is not open, the scan converter opens the one that the font's tag names.
};

}  // namespace qv
