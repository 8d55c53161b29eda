// Points, rectangles, angles, colours and pixel pitches.

#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "base/numeric.h"
#include "platform/bytes.h"

namespace qv {

struct Point {
    std::int16_t x = 0;
    std::int16_t y = 0;

    friend constexpr bool operator==(Point, Point) = default;
};

// The nearest Point to wider or real coordinates; reals are truncated.
constexpr Point MakePoint(auto x, auto y) {
    return {Saturate<std::int16_t>(x), Saturate<std::int16_t>(y)};
}

struct Point3F {
    float x = 0;
    float y = 0;
    float z = 0;

    friend constexpr bool operator==(Point3F, Point3F) = default;
};

// In a bounding box `top` is the smallest y, whichever way the axis runs.
struct Rect {
    std::int16_t left = 0;
    std::int16_t top = 0;
    std::int16_t right = 0;
    std::int16_t bottom = 0;

    constexpr int Width() const { return right - left; }
    constexpr int Height() const { return bottom - top; }

    friend constexpr bool operator==(Rect, Rect) = default;
};

// All zeros for no points.
Rect BoundsOf(std::span<const Point> points);

// In 1/65536 of a turn, counter-clockwise; sums wrap.
using Angle = std::uint16_t;

constexpr int kFullTurn = 0x10000;
constexpr Angle kHalfTurn = 0x8000;
constexpr Angle kQuarterTurn = 0x4000;

// Both truncate toward zero, then wrap.
Angle AngleFromDegrees(double degrees);
Angle AngleFromRadians(double radians);
double AngleToRadians(Angle angle);

struct Rgb {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;

    friend constexpr bool operator==(Rgb, Rgb) = default;
};

constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kWhite{255, 255, 255};

constexpr Rgb GreyOf(std::uint8_t level) {
    return {level, level, level};
}

constexpr std::uint8_t GreyLevel(Rgb colour) {
    return static_cast<std::uint8_t>((30 * colour.red + 59 * colour.green + 11 * colour.blue) / 100);
}

// Six digits, RRGGBB; only upper-case letters count as hexadecimal.
Rgb ParseHexRgb(std::string_view text);

using Palette = std::vector<Rgb>;

// To and from triples of red, green and blue.
Palette PaletteFromBytes(Bytes triples);
ByteVector PaletteToBytes(std::span<const Rgb> palette);

// The smallest depth, at least 1, that can index that many entries.
int PaletteDepth(std::size_t entryCount);

// A pixel's size is its pitch, in 1/254000 inch.
constexpr int kPitchUnitsPerInch = 254000;
constexpr std::uint16_t kDefaultPitch = 847;  // 300 dpi
constexpr std::uint16_t kPitch300Dpi = 846;   // Also 300 dpi, rounded down as many formats have it.
constexpr std::uint16_t kPitch200Dpi = 1270;
constexpr std::uint16_t kPitch100Dpi = 2540;
constexpr std::uint16_t kPitch72Dpi = 3527;

}  // namespace qv
