// The tracer: turns a raster picture into one filled polygon for each region of equal pixels.

#pragma once

#include "picture/device.h"

namespace qv {

class Step;

// Despeckles the picture in the image's raster store, describes the drawing in `traced`, calls next.Begin(traced), and
// puts the colours and polygons to `next`. Finishing is left to the caller.
Status TraceRun(const Device& image, Device& traced, Step& next);

}  // namespace qv
