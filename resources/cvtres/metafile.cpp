// The default palette of WordPerfect graphics and the fill patterns of GEM metafiles.

#include <algorithm>
#include <array>

#include "picture/fill_pattern.h"
#include "tables.h"

namespace qv {
namespace {

constexpr std::uint16_t kFirstGemPatternId = 110;
constexpr std::uint16_t kWpgPaletteId = 136;

// The palette is that of the VGA, whose levels have six bits.
Rgb VgaColour(int red, int green, int blue) {
    const auto widen = [](int level) { return static_cast<std::uint8_t>(level << 2 | level >> 4); };
    return {widen(red), widen(green), widen(blue)};
}

void AddEgaColours(Palette& palette) {
    constexpr int kThird = 21;
    constexpr int kBrown = 6;
    for (int index = 0; index < 16; ++index) {
        const auto level = [&](int bit) { return kThird * (2 * (index >> bit & 1) + (index >> 3)); };
        palette.push_back(VgaColour(level(2), index == kBrown ? kThird : level(1), level(0)));
    }
}

// From blue through red and green back to blue; each component climbs and descends the five levels.
void AddHueRing(Palette& palette, const std::array<int, 5>& levels) {
    constexpr int kHues = 24;
    constexpr int kPrimaryDistance = kHues / 3;
    const auto level = [&](int hue) {
        const int sinceRise = hue % kHues;
        return levels[std::clamp(std::min(sinceRise, 2 * kPrimaryDistance - sinceRise), 0, 4)];
    };
    for (int hue = 0; hue < kHues; ++hue)
        palette.push_back(VgaColour(level(hue), level(hue + 2 * kPrimaryDistance), level(hue + kPrimaryDistance)));
}

Palette WpgPalette() {
    constexpr int kGreys[] = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};
    constexpr std::array<int, 5> kRings[] = {
        {0, 16, 31, 47, 63}, {31, 39, 47, 55, 63}, {45, 49, 54, 58, 63},  // Bright, in three saturations
        {0, 7, 14, 21, 28},  {14, 17, 21, 24, 28}, {20, 22, 24, 26, 28},  // Medium
        {0, 4, 8, 12, 16},   {8, 10, 12, 14, 16},  {11, 12, 13, 15, 16},  // Dark
    };
    Palette palette;
    AddEgaColours(palette);
    for (const int grey : kGreys)
        palette.push_back(VgaColour(grey, grey, grey));
    for (const auto& ring : kRings)
        AddHueRing(palette, ring);
    palette.resize(256);
    return palette;
}

// Square tiles; the 1 bits are ink.
std::vector<ByteVector> GemTiles() {
    return {
        {0xFF, 0x80, 0x80, 0x80, 0xFF, 0x08, 0x08, 0x08},  // Bricks
        {0x80, 0x40, 0x20, 0x10, 0x18, 0x24, 0x42, 0x81},  // Slanted bricks
        {0x00, 0x00, 0x10, 0x28, 0x00, 0x00, 0x01, 0x82},  // Grass
        {0x20, 0x70, 0xF8, 0x20, 0x02, 0x07, 0x8F, 0x02},  // Trees
        {0x40, 0x20, 0x00, 0x02, 0x04, 0x00, 0x18, 0x00},  // Dashes
        {0x80, 0x08, 0x40, 0x01, 0x10, 0x82, 0x00, 0x24},  // Sand
        {0x3C, 0x00, 0x42, 0x1C, 0x81, 0x22, 0x81, 0x41, 0x42, 0x41, 0x3C, 0x22, 0x00, 0x1C, 0x00, 0x00,
         0x03, 0xC0, 0x64, 0x20, 0x98, 0x10, 0x98, 0x13, 0x64, 0x24, 0x03, 0xC4, 0x00, 0x03, 0x00, 0x00},  // Pebbles
        {0xF8, 0x74, 0x22, 0x47, 0x8F, 0x17, 0x22, 0x71},                                                  // Weave
        {0xAA, 0x00, 0x80, 0x00, 0x80, 0x00, 0x80, 0x00},  // Dotted grid
        {0x80, 0x00, 0x22, 0x00, 0x08, 0x00, 0x22, 0x00},  // Dotted diamonds
        {0x77, 0x89, 0x8F, 0x8F, 0x77, 0x98, 0xF8, 0xF8},  // Beads
        {0x80, 0x80, 0x41, 0x3E, 0x08, 0x08, 0x14, 0xE3},  // Scales
        {0x81, 0x42, 0x24, 0x18, 0x81, 0x42, 0x24, 0x18},  // Zigzag
        {0xF0, 0xF0, 0xF0, 0xF0, 0x0F, 0x0F, 0x0F, 0x0F},  // Chequers
        {0x10, 0x38, 0x7C, 0xFE, 0x7C, 0x38, 0x10, 0x00},  // Diamonds
        {0x11, 0x22, 0x44, 0x88, 0x88, 0x44, 0x22, 0x11},  // Herringbone
    };
}

// One more than the number of runs, then the runs.
ByteVector GemPatternEntry(ByteVector tile) {
    for (std::uint8_t& byte : tile)
        byte = static_cast<std::uint8_t>(~byte);
    const std::int16_t side = tile.size() > 8 ? 16 : 8;
    const op::FillPattern pattern = PatternFromBits(tile, side / 8, side);
    std::vector<int> words{static_cast<int>(pattern.runs.size()) + 1};
    words.insert(words.end(), pattern.runs.begin(), pattern.runs.end());
    return Words(words);
}

}  // namespace

void AddMetafileTables(ResourceTables& tables) {
    std::uint16_t id = kFirstGemPatternId;
    for (const ByteVector& tile : GemTiles())
        tables[id++] = GemPatternEntry(tile);
    tables[kWpgPaletteId] = PaletteToBytes(WpgPalette());
}

}  // namespace qv
