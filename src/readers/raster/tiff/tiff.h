// TIFF files. Offsets count from the Stream's base.

#pragma once

#include "picture/device.h"

namespace qv {

// The first image may be of compression 6, old JPEG.
Status TiffOpen(Device& source);

// For a TIFF file inside another format, where compression 6 gives Corrupt. After a failure the Device is as it was.
Status TiffOpenEmbedded(Device& source);

}  // namespace qv
