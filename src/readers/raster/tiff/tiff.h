// TIFF files. Offsets count from the Stream's base.

#pragma once

#include "picture/device.h"

namespace qv {

// Hands an image of compression 6 to the JPEG reader.
Status TiffOpen(Device& source);

// For a TIFF file inside another format, where compression 6 gives Corrupt. After a failure the Device is as it was.
Status TiffOpenEmbedded(Device& source);

}  // namespace qv
