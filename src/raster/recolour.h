// Giving a band the colours, the depth and the row form of its destination.

#pragma once

#include "raster/colour_rows.h"
#include "raster/plan.h"

namespace qv {

// Delivers the band itself when it fits already, else new bands of about its size in bytes.
Status Recolour(GraphOp& op, const MutableBand& band, const PixelMeaning& meaning, const Device& destination,
                RasterPlan& plan, const BandSink& deliver);

}  // namespace qv
