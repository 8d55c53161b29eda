// Bounding boxes, angles and palettes.

#include "picture/primitives.h"

#include <algorithm>
#include <bit>
#include <numbers>

namespace qv {

Rect BoundsOf(std::span<const Point> points) {
    if (points.empty())
        return {};
    // Starts from the first point, not from zeros, which would stretch the box to the origin: (5,
    // 5) and (9, 7) give 5, 5, 9, 7.
    Rect box{points[0].x, points[0].y, points[0].x, points[0].y};
    for (const auto [x, y] : points)
        box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x), std::max(box.bottom, y)};
    return box;
}

Angle AngleFromDegrees(double degrees) {
    // Going through 64 bits lets whole turns drop out in the last cast: 450 degrees are 81920
    // units, which wrap to 16384, a quarter turn.
    return static_cast<Angle>(Saturate<std::int64_t>(degrees * kFullTurn / 360));
}

Angle AngleFromRadians(double radians) {
    return static_cast<Angle>(Saturate<std::int64_t>(radians * kHalfTurn / std::numbers::pi));
}

double AngleToRadians(Angle angle) {
    return angle * std::numbers::pi / kHalfTurn;
}

Rgb ParseHexRgb(std::string_view text) {
    const auto digit = [&](std::size_t i) {
        // Missing digits count as '0', so "FF" gives red 255 and no green or blue.
        const char c = i < text.size() ? text[i] : '0';
        return c >= 'A' && c <= 'F' ? c - 'A' + 10 : c - '0';
    };
    const auto component = [&](std::size_t i) { return static_cast<std::uint8_t>(digit(i) * 16 | digit(i + 1)); };
    return {component(0), component(2), component(4)};
}

Palette PaletteFromBytes(Bytes triples) {
    // One or two bytes left over at the end are dropped: 8 bytes make 2 entries.
    Palette palette(triples.size() / sizeof(Rgb));
    for (std::size_t i = 0; i < palette.size(); ++i)
        palette[i] = {triples[3 * i], triples[3 * i + 1], triples[3 * i + 2]};
    return palette;
}

ByteVector PaletteToBytes(std::span<const Rgb> palette) {
    ByteVector triples;
    for (const Rgb colour : palette)
        triples.insert(triples.end(), {colour.red, colour.green, colour.blue});
    return triples;
}

int PaletteDepth(std::size_t entryCount) {
    // The depth must hold the highest index, so 16 entries need 4 bits and 17 need 5. Testing for
    // small counts first also keeps 0 - 1 from wrapping round.
    return entryCount <= 2 ? 1 : static_cast<int>(std::bit_width(entryCount - 1));
}

}  // namespace qv
