// Colour arithmetic, and the search for the palette entry nearest to a colour.

#include "raster/colour.h"

namespace qv {
namespace {

// Searches palettes for the nearest entry and reads indices from ready-made colour maps. Both
// searches use FirstNearest, which lowers its limit with each closer entry. The strict comparison
// keeps the first of equals, and the result is 0 if no entry beats the limit or the palette is
// empty.
constexpr int kFarthestHalfDistance = 32767;
// Within 0..255 the largest squared distance is 3 * 255 * 255 = 195075, which leaves room for
// colours outside that range.
constexpr int kFarthestDistance = 4'000'000;

constexpr int Square(int value) {
    return value * value;
}

template <class Distance>
int FirstNearest(std::span<const Rgb> palette, int limit, Distance distanceTo) {
    int nearest = 0;
    for (std::size_t index = 0; index < palette.size(); ++index) {
        if (const int distance = distanceTo(palette[index]); distance < limit) {
            limit = distance;
            nearest = static_cast<int>(index);
        }
    }
    return nearest;
}

}  // namespace

bool HasColourNear(std::span<const Rgb> palette, Rgb colour, int tolerance) {
    return std::ranges::any_of(palette, [&](Rgb entry) { return RgbNear(colour, entry, tolerance); });
}

int RgbDistance2(WideColour colour, Rgb entry) {
    return Square(colour.red - entry.red) + Square(colour.green - entry.green) + Square(colour.blue - entry.blue);
}

int RgbHalfDistance2(Rgb a, Rgb b) {
    // The shift rounds down: a difference of 1 becomes 0, but -1 stays -1.
    return Square((a.red - b.red) >> 1) + Square((a.green - b.green) >> 1) + Square((a.blue - b.blue) >> 1);
}

int PaletteNearest(Rgb colour, std::span<const Rgb> palette) {
    // Halving cannot tell the colour itself from an entry one level darker.
    if (const auto equal = std::ranges::find(palette, colour); equal != palette.end())
        return static_cast<int>(equal - palette.begin());
    return FirstNearest(palette, kFarthestHalfDistance, [&](Rgb entry) { return RgbHalfDistance2(colour, entry); });
}

int PaletteNearest(Rgb colour, const Device& device) {
    return PaletteNearest(colour, device.palette);
}

int PaletteNearestExact(WideColour colour, std::span<const Rgb> palette) {
    return FirstNearest(palette, kFarthestDistance, [&](Rgb entry) { return RgbDistance2(colour, entry); });
}

std::uint8_t ColourMapLookupGrey(std::span<const std::uint8_t> map, WideColour colour) {
    return map[ClampLevel(colour.red)];
}

std::uint8_t ColourMapLookup15(std::span<const std::uint8_t> map, WideColour colour) {
    // Two negative channels count as black, so {-5, -3, 200} takes entry 0 of the map instead of
    // that of a blue.
    const int negatives = (colour.red < 0) + (colour.green < 0) + (colour.blue < 0);
    return map[negatives >= 2 ? 0 : Rgb15(ClampColour(colour))];
}

std::uint8_t ClrLevel(int level, double gain, int offset) {
    // Level 200 with gain 1.5 and offset 128 gives 72 * 1.5 + 128 = 236. The cast drops any
    // fraction.
    return static_cast<std::uint8_t>(std::clamp((level - kMidLevel) * gain + offset, 0.0, double{kTopLevel}));
}

}  // namespace qv
