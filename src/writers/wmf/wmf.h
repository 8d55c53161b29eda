// The writer of Windows metafiles.

#pragma once

#include "picture/device.h"

namespace qv {

// A raster source is handed to the DIB writer.
Status WmfBegin(Device& source, Device& destination);

// The header that gives a metafile on disk its place and size.
ByteVector WmfPlaceableHeader(Rect box, int unitsPerInch);

}  // namespace qv
