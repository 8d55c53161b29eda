// The writer that shows a raster picture on a view. Its Device's OpStream is a raster store with the whole image; each
// call paints the view's image rectangle of it onto the view's extent.

#pragma once

#include "picture/device.h"

namespace qv {

// Internal when the destination's JobStatus has no view.
Status BltBegin(Device& source, Device& destination);

}  // namespace qv
