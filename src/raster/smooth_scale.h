// Smooth scaling: area averages over a linear interpolation of the source, in both directions at once.

#pragma once

#include "raster/colour_rows.h"
#include "raster/scaler_state.h"

namespace qv {

// The bits per pixel of the result: indices of the grey ramp, or packed direct colour.
enum class SmoothDepth { Grey = 8, Colour = 24 };

struct SmoothRequest {
    ScaleRatio across;  // The widths and the heights of the two pictures.
    ScaleRatio down;
    SmoothDepth depth;
    std::size_t budget;  // Bytes in a band.
};

// Takes in every row of the band and delivers the rows that these complete.
Status RowConvertScale(const Band& band, const PixelMeaning& meaning, const SmoothRequest& request,
                       SmoothScaling& state, const BandSink& deliver);

}  // namespace qv
