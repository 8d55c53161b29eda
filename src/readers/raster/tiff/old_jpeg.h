// TIFF images of compression 6, whose JPEG data the platform's imaging layer decodes.

#pragma once

#include "picture/device.h"
#include "readers/raster/tiff/directory.h"

namespace qv {

// JpegFailed when the directory says nowhere where the data is, or when the data is not understood.
Status OldJpegOpen(Device& source, const TiffDirectory& directory);

// A file read under the JPEG key that begins as a TIFF file: its JPEG image, or JpegFailed when it holds none.
// WrongFlavour when the file is no TIFF file.
Status OldJpegFileOpen(Device& source);

}  // namespace qv
