// The writer of Windows metafiles.

#pragma once

#include "picture/device.h"

namespace qv {

// A raster source is handed to the DIB writer.
Status WmfBegin(Device& source, Device& destination);

}  // namespace qv
