// The JPEG data of a TIFF image of compression 6, which the JPEG reader decodes.

#pragma once

#include "platform/imaging/jpeg_decoder.h"
#include "readers/raster/tiff/directory.h"

namespace qv {

// `file` reads the TIFF file, of `fileSize` bytes. Null when the directory says nowhere where the data is, or when the
// data is not understood.
std::unique_ptr<JpegDecoder> TiffOpenJpeg(const ReadAt& file, std::int64_t fileSize, const TiffDirectory& directory);

}  // namespace qv
