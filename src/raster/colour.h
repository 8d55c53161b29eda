// Colour arithmetic, and the search for the palette entry nearest to a colour.

#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "picture/device.h"

namespace qv {

// A colour that may have left 0..255 on its way through a correction.
struct WideColour {
    int red;
    int green;
    int blue;
};

constexpr int kTopLevel = 255;
constexpr int kMidLevel = 128;
constexpr int kLevelCount = 256;
constexpr int kRgb15Count = 1 << 15;

constexpr std::uint8_t ClampLevel(int level) {
    return static_cast<std::uint8_t>(std::clamp(level, 0, kTopLevel));
}

constexpr Rgb ClampColour(WideColour colour) {
    return {ClampLevel(colour.red), ClampLevel(colour.green), ClampLevel(colour.blue)};
}

constexpr Rgb GreyRgb(int level) {
    return ClampColour({level, level, level});
}

// A colour as the value 0xRRGGBB of a packed 24-bit pixel, and back.
constexpr std::uint32_t PixelOf(Rgb colour) {
    return std::uint32_t{colour.red} << 16 | std::uint32_t{colour.green} << 8 | colour.blue;
}

constexpr Rgb RgbOf(std::uint32_t pixel) {
    return {static_cast<std::uint8_t>(pixel >> 16), static_cast<std::uint8_t>(pixel >> 8),
            static_cast<std::uint8_t>(pixel)};
}

// The top five bits of each channel, red highest.
constexpr unsigned Rgb15(Rgb colour) {
    return (colour.red & 0xF8u) << 7 | (colour.green & 0xF8u) << 2 | colour.blue >> 3;
}

// Whether every channel differs by less than `tolerance`.
inline bool RgbNear(Rgb a, Rgb b, int tolerance) {
    return std::abs(a.red - b.red) < tolerance && std::abs(a.green - b.green) < tolerance &&
           std::abs(a.blue - b.blue) < tolerance;
}

bool HasColourNear(std::span<const Rgb> palette, Rgb colour, int tolerance);

// Colours this dark need no palette entry of their own.
constexpr bool IsNearlyBlack(Rgb colour) {
    constexpr int kBrightestBlack = 42;
    return std::max({colour.red, colour.green, colour.blue}) <= kBrightestBlack;
}

int RgbDistance2(WideColour colour, Rgb entry);
int RgbHalfDistance2(Rgb a, Rgb b);

// The first entry equal to the colour, else the first that is nearest by halved differences. It is 0 when every entry
// is about as far away as white is from black.
int PaletteNearest(Rgb colour, std::span<const Rgb> palette);
int PaletteNearest(Rgb colour, const Device& device);

// The first entry that is nearest by the full squared distance.
int PaletteNearestExact(WideColour colour, std::span<const Rgb> palette);

// Palette indices from a map of 256 grey levels (by the red channel), or of 32768 15-bit colours.
std::uint8_t ColourMapLookupGrey(std::span<const std::uint8_t> map, WideColour colour);
std::uint8_t ColourMapLookup15(std::span<const std::uint8_t> map, WideColour colour);

// (level - 128) * gain + offset, brought into 0..255.
std::uint8_t ClrLevel(int level, double gain, int offset);

}  // namespace qv
