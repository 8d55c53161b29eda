// The palettes of clipboard files.

#pragma once

#include "picture/device.h"

namespace qv {

// Gives the Device the greys of those colours, one for each index that its depth has.
void ClpPaletteToGrey(std::span<const Rgb> colours, Device& device);

}  // namespace qv
