// The GPI writer, which draws a vector picture on the device of a view.

#pragma once

#include "picture/device.h"

namespace qv {

// Internal when the destination's JobStatus has no view.
Status GpiBegin(Device& source, Device& destination);

// The picture's own colour for one that the last painting put on the screen. Unchanged when there has been none.
Rgb PaletteMapRgb(Rgb shown, const Device& destination);

// False when the last painting drew from the view's palette and `count` is 0 or more than the standard colours.
bool GdiStateCheck(const Device& destination, std::size_t count);

}  // namespace qv
