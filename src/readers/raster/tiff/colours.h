// The palette of a TIFF image.

#pragma once

#include "picture/device.h"
#include "readers/raster/tiff/directory.h"

namespace qv {

// For a Device whose depth is set and at most 8; Corrupt when the directory gives its pixels no colours.
Status TiffSetPalette(const TiffDirectory& directory, Device& source);

}  // namespace qv
