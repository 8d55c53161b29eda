// The default palettes: one for each depth, and a general one of 256 colours.

#include "raster/standard_colours.h"
#include "tables.h"

namespace qv {
namespace {

constexpr std::uint16_t kGeneralPalette = 21;
constexpr std::uint16_t kPaletteOfOneBit = 137;
constexpr int kTopLevel = 255;

Rgb Grey(int level) {
    const auto byte = static_cast<std::uint8_t>(level);
    return {byte, byte, byte};
}

// Entry R + nG + nnB has those levels, and level 0 is the brightest.
Palette Cube(int levels) {
    const auto value = [&](int place) {
        return static_cast<std::uint8_t>(kTopLevel - kTopLevel * (place % levels) / (levels - 1));
    };
    Palette palette;
    for (int entry = 0; entry < levels * levels * levels; ++entry)
        palette.push_back({value(entry), value(entry / levels), value(entry / levels / levels)});
    return palette;
}

// Spare entries are evenly spread greys, of which the last is black.
Palette FilledWithGreys(Palette palette, int size) {
    const int spare = size - static_cast<int>(palette.size());
    for (int step = spare - 1; step >= 0; --step)
        palette.push_back(Grey(kTopLevel * step / spare));
    return palette;
}

// The display looks for grey 8k at k entries after the cube's black.
Palette CubeWithGreySteps() {
    Palette palette = Cube(6);
    for (int level = 8; level <= kTopLevel; level += 8)
        palette.push_back(Grey(level));
    return FilledWithGreys(palette, 256);
}

Palette GeneralPalette() {
    Palette palette(kStandardColours.begin(), kStandardColours.end());
    const Palette cube = Cube(6);
    palette.insert(palette.end(), cube.begin(), cube.end());
    return FilledWithGreys(palette, 256);
}

}  // namespace

void AddPalettes(ResourceTables& tables) {
    const Palette byDepth[] = {{kWhite, kBlack},
                               {kWhite, kBlack, Grey(170), Grey(85)},
                               Cube(2),
                               FilledWithGreys(Cube(2), 16),
                               FilledWithGreys(Cube(3), 32),
                               Cube(4),
                               FilledWithGreys(Cube(5), 128),
                               CubeWithGreySteps()};
    std::uint16_t id = kPaletteOfOneBit;
    for (const Palette& palette : byDepth)
        tables[id++] = PaletteToBytes(palette);
    tables[kGeneralPalette] = PaletteToBytes(GeneralPalette());
}

}  // namespace qv
