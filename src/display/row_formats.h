// Turning the rows of a stored picture into rows of the display's own pixels, and stretching them beforehand.
// Source rows have 1, 4 or 8 bits (palette indices) or 24 bits (blue, green, red).

#pragma once

#include <array>
#include <vector>

#include "raster/plan.h"

namespace qv {

enum class RowFormat {
    Mono,     // A set bit is light.
    Packed4,  // Indices of the 16 standard colours.
    Planar4,  // The same in four planes, each padded to 16 bits.
    Indexed8,
    Rgb555,  // 16-bit words, named from the highest field down.
    Bgr555,
    Rgb565,
    Bgr565,
    Rgb655,
    Rgb664,
    RedFirst24,
    BlueFirst24,
    BlueFirst32,  // The fourth byte of a pixel is left alone.
};

struct RowCvtContext {
    RowFormat format = RowFormat::BlueFirst24;
    ColourMethod method = ColourMethod::Snap;  // Direct-colour formats ignore it.
    int row = 0;                               // Within the band; it picks the row of thresholds.

    std::span<const Rgb> sourcePalette;
    std::array<Pixel, 2> monoPixels{};  // The display's own values for a source of one bit, in direct colour.

    // Signed offsets, except for Mono. The matrix is read transposed.
    ThresholdMatrix thresholds;

    // For Indexed8: 256 entries each. The map leads from the default palette, or with `sharedPalette` from the source's
    // own, to the display's colours.
    std::span<const std::uint8_t> indexMap;
    std::span<const Rgb> displayColours;
    bool sharedPalette = false;

    std::vector<std::array<int, 3>> errors;  // Of diffusion; to be cleared before each band.
    std::vector<Pixel> values;               // Scratch.
};

// The bytes that RowCvt writes.
std::size_t DisplayRowBytes(RowFormat format, int count);

void RowCvt(Bytes source, int sourceBits, MutableBytes destination, int count, RowCvtContext& context);

// Repeats or drops pixels.
void RowScale(Bytes source, int bits, MutableBytes destination, int sourceCount, int destinationCount);

// Shrinks a row of one bit into grey levels: the share of set bits, scaled to 255.
void RowScale1ToGrey(Bytes source, MutableBytes destination, int sourceCount, int destinationCount);

}  // namespace qv
