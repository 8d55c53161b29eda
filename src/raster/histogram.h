// Histogram equalisation: a tone curve that spreads the levels of a picture evenly.

#pragma once

#include "picture/device.h"
#include "raster/correction.h"

namespace qv {

using LevelCounts = std::array<std::uint16_t, kLevelCount>;  // Each stops at 65535.

struct Histogram {
    LevelCounts red{};
    LevelCounts green{};
    LevelCounts blue{};
};

// Counts the picture in the raster store of the Device, whose position follows the work. In a picture of one bit the
// two colours count alike.
Status HistogramCollect(const Device& image, Histogram& histogram);

// The share of the counts up to and including each level, scaled to 255.
ToneTable HistogramCumulate(const LevelCounts& counts);

// The mean of the three cumulated channels, stretched to begin at 0.
ToneTable HistogramEqualise(const Histogram& histogram);

}  // namespace qv
