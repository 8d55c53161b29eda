// Ordered dither and halftoning by the plan's matrix of thresholds.

#pragma once

#include <span>

#include "raster/plan.h"

namespace qv {

// The palette index for a colour under the threshold at (x, y), through the plan's grey or colour map; 0 without a map.
Pixel DitherPixel(const RasterPlan& plan, int x, int y, Rgb colour);

// Turns a row of colours that starts at (x, y) into indices of a palette of `depth` bits.
void DitherRow(const RasterPlan& plan, int depth, int x, int y, std::span<Pixel> row);

// Turns such a row of grey levels into the two given indices.
void HalftoneRow(const ThresholdMatrix& matrix, Pixel black, Pixel white, int x, int y, std::span<Pixel> row);

}  // namespace qv
