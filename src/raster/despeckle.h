// Removing isolated pixels from a picture.

#pragma once

#include "picture/device.h"

namespace qv {

// In the Device's raster store, a pixel that equals none of its eight neighbours takes the value that most of them
// share. The first and last columns and the last two rows stay as they are.
Status RasDespeckle(const Device& image);

}  // namespace qv
