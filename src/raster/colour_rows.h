// Reading the rows of a band as colours, whatever its depth and row form.

#pragma once

#include <span>

#include "picture/device.h"
#include "raster/band_access.h"
#include "raster/correction.h"

namespace qv {

// What the pixel values of a band mean.
struct PixelMeaning {
    bool indexed = false;
    std::span<const Rgb> palette;  // An index beyond it is black.
    int channelBits = 8;           // Of direct colour.
};

constexpr int ChannelBits(int depth) {
    return std::min(depth / 3, 8);
}

PixelMeaning MeaningOf(const BandShape& band, const Device& source);

// The colours of a row as 0xRRGGBB.
void ReadColours(const Band& band, const PixelMeaning& meaning, int y, std::span<Pixel> colours);

// Turns pixel values into such colours, and such colours into direct-colour pixel values.
void ValuesToColours(const PixelMeaning& meaning, BandForm form, std::span<Pixel> row);
void ColoursToValues(int channelBits, BandForm form, std::span<Pixel> row);

void CorrectColours(const ColourCorrection& correction, std::span<Pixel> colours);
void ColoursTo15Bits(std::span<Pixel> row);
void ColoursToGrey(std::span<Pixel> row);

}  // namespace qv
