// TIFF images of compression 6, whose JPEG data the platform's imaging layer decodes.

#pragma once

#include "picture/device.h"
#include "readers/raster/tiff/directory.h"

namespace qv {

// JpegFailed when the directory says nowhere where the data is, or when the data is not understood.
Status OldJpegOpen(Device& source, const TiffDirectory& directory);

}  // namespace qv
