// Histogram equalisation: a tone curve that spreads the levels of a picture evenly.

#include "raster/histogram.h"

#include "raster/stored_rows.h"

namespace qv {
namespace {

// Turns the level counts of a picture into one tone table shared by the three channels. Collecting
// adds to the counts it is given, so a single picture needs a zeroed histogram, and a full count
// stays put because the comparison then adds 0. Equalising cumulates each channel on its own,
// averages the curves and stretches the mean.
void HistogramCount(LevelCounts& counts, std::uint8_t level) {
    counts[level] += counts[level] != std::numeric_limits<std::uint16_t>::max();
}

}  // namespace

Status HistogramCollect(const Device& image, Histogram& histogram) {
    return ForEachColourRow(image, [&](std::span<const Pixel> colours) {
        for (const Pixel pixel : colours) {
            const Rgb colour = RgbOf(pixel);
            HistogramCount(histogram.red, colour.red);
            HistogramCount(histogram.green, colour.green);
            HistogramCount(histogram.blue, colour.blue);
        }
    });
}

ToneTable HistogramCumulate(const LevelCounts& counts) {
    const auto total = std::accumulate(counts.begin(), counts.end(), std::int64_t{0});
    if (total == 0)
        return IdentityTones();
    ToneTable tones;
    std::int64_t sum = 0;
    for (int level = 0; level < kLevelCount; ++level) {
        sum += counts[level];
        // With counts of 1 at level 0 and 3 at level 255, levels 0 to 254 give 1 * 255 / 4 = 63
        // and the last gives 255.
        tones[level] = static_cast<std::uint8_t>(sum * kTopLevel / total);
    }
    return tones;
}

ToneTable HistogramEqualise(const Histogram& histogram) {
    const ToneTable red = HistogramCumulate(histogram.red);
    const ToneTable green = HistogramCumulate(histogram.green);
    const ToneTable blue = HistogramCumulate(histogram.blue);
    ToneTable tones;
    for (int level = 0; level < kLevelCount; ++level)
        tones[level] = ClampLevel((red[level] + green[level] + blue[level]) / 3);
    const int darkest = tones.front();
    // A flat curve has no range to divide by and stays as it is.
    if (const int range = tones.back() - darkest; range != 0)
        for (std::uint8_t& level : tones)
            level = ClampLevel((level - darkest) * kTopLevel / range);
    return tones;
}

}  // namespace qv
