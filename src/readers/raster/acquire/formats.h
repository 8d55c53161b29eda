// The readers whose source is no file.

#pragma once

#include "picture/device.h"

namespace qv {

// Transfers the whole image that the connected TWAIN source has ready.
Status TwnOpen(Device& source);

// Copies the screen, or the window or area of it that the user selects.
Status CapOpen(Device& source);

}  // namespace qv
