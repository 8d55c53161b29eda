// The tables of the PCL and DXF readers.

#include <algorithm>
#include <array>
#include <cmath>

#include "picture/device.h"
#include "tables.h"

namespace qv {
namespace {

constexpr std::uint16_t kPclPaletteId = 3;
constexpr std::uint16_t kFirstPclShadingId = 4;
constexpr std::uint16_t kPclCapsId = 12;
constexpr std::uint16_t kDxfClassesId = 13;
constexpr std::uint16_t kDxfPalette16Id = 15;
constexpr std::uint16_t kDxfPalette256Id = 16;

constexpr Cap kPclCaps[] = {
    {Gop::MoveTo},     {Gop::LineTo},         {Gop::Polygon},      {Gop::CharSize},    {Gop::Text},
    {Gop::SelectFont}, {Gop::LineColorIndex}, {Gop::BitmapBand},   {Gop::Page},        {Gop::Palette},
    {Gop::FillStyle},  {Gop::FillColorIndex}, {Gop::FillPattern},  {Gop::EdgeVisible}, {Gop::BkColorIndex},
    {Gop::BkMode},     {Gop::ColorMap},       {Gop::TextAngle, 2},
};

constexpr int kShadingPercents[] = {2, 10, 15, 30, 45, 70, 90, 100};
constexpr int kShadingSide = 16;

// The place of a dot, 0 to 255, in the order in which an ordered dither inks them.
int DitherRank(int x, int y) {
    int rank = 0;
    for (int bit = 0; 1 << bit < kShadingSide; ++bit)
        rank = rank << 2 | ((x ^ y) >> bit & 1) << 1 | (y >> bit & 1);
    return rank;
}

// The count of the words, then the runs of each row, ink first.
ByteVector Shading(int percent) {
    const int inkedDots = (kShadingSide * kShadingSide * percent + 50) / 100;
    std::vector<int> words{0};
    for (int y = 0; y < kShadingSide; ++y) {
        bool ink = true;
        words.push_back(0);
        for (int x = 0; x < kShadingSide; ++x) {
            if ((DitherRank(x, y) < inkedDots) != ink) {
                ink = !ink;
                words.push_back(0);
            }
            ++words.back();
        }
    }
    words.front() = static_cast<int>(words.size());
    return Words(words);
}

// What the value of each group code is: E starts a record, H a header variable, S is a string, F a real, I an integer,
// U a component of the extrusion direction, and X of no use.
ByteVector DxfClasses() {
    struct Range {
        int first;
        int last;
        char letter;
    };
    constexpr Range kRanges[] = {{0, 0, 'E'},     {1, 3, 'S'},     {6, 8, 'S'},    {9, 9, 'H'},
                                 {10, 59, 'F'},   {62, 62, 'I'},   {67, 67, 'I'},  {70, 75, 'I'},
                                 {210, 210, 'U'}, {220, 220, 'U'}, {230, 230, 'U'}};
    ByteVector classes(999, 'X');
    for (const Range range : kRanges)
        std::fill(classes.begin() + range.first, classes.begin() + range.last + 1, range.letter);
    return classes;
}

// Colours 10 to 249 are 24 hues, each in five brightnesses, each full and pale.
Rgb DxfHueColour(int hue, int shade) {
    constexpr double kBrightness[] = {255, 204, 153, 127, 76};
    const auto component = [&](int ownHue) {
        const int distance = std::abs((hue - ownHue + 36) % 24 - 12);
        const double full = std::clamp((8 - distance) / 4.0, 0.0, 1.0);
        return static_cast<std::uint8_t>(kBrightness[shade / 2] * (shade % 2 ? (1 + full) / 2 : full));
    };
    return {component(0), component(8), component(16)};
}

// Colour 7 is black, as on paper.
Palette DxfColours() {
    Palette colours{kBlack,      {255, 0, 0},   {255, 255, 0}, {0, 255, 0},     {0, 255, 255},
                    {0, 0, 255}, {255, 0, 255}, kBlack,        {128, 128, 128}, {192, 192, 192}};
    for (int index = 0; index < 240; ++index)
        colours.push_back(DxfHueColour(index / 10, index % 10));
    for (const std::uint8_t grey : {51, 91, 132, 173, 214, 255})
        colours.push_back({grey, grey, grey});
    return colours;
}

}  // namespace

void AddCadTables(ResourceTables& tables) {
    tables[kPclPaletteId] = PaletteToBytes(std::array{kWhite, kBlack});
    std::uint16_t shadingId = kFirstPclShadingId;
    for (const int percent : kShadingPercents)
        tables[shadingId++] = Shading(percent);
    tables[kPclCapsId] = CapsToBytes(kPclCaps);

    const Palette colours = DxfColours();
    tables[kDxfClassesId] = DxfClasses();
    tables[kDxfPalette16Id] = PaletteToBytes(std::span{colours}.first(16));
    tables[kDxfPalette256Id] = PaletteToBytes(colours);
}

}  // namespace qv
