// The road that every raster band takes from one Device to another.

#pragma once

#include "base/status.h"
#include "picture/device.h"
#include "raster/plan.h"

namespace qv {

// Crops and scales the band, gives it the destination's colours and row form, and hands the resulting bands to the
// plan's next step. The band itself may be altered. When either Device has no row form, the colours stay as they are.
// The palette of an indexed source must have been corrected already; direct colours are corrected here.
Status RowConvert(GraphOp& band, const Device& source, const Device& destination, RasterPlan& plan);

}  // namespace qv
