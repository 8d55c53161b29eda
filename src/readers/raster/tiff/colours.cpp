// Palettes by photometric interpretation.

#include "readers/raster/tiff/colours.h"

#include <algorithm>
#include <cmath>

#include "readers/raster/describe.h"

namespace qv {
namespace {

// Chooses the colours for pixels of few bits and attaches them to the Device. TiffSetPalette goes
// by the photometric interpretation: grey files get a ramp or their own response curve, RGB files
// fixed screen colours, and palette files their colour map. The helpers return an empty palette
// when they have no colours to give, and TiffSetPalette turns that into Corrupt, as it does for
// interpretations it has no case for.
constexpr Rgb kSixteenColours[] = {
    kBlack,       {0, 0, 170}, {0, 170, 0}, {0, 170, 170}, {170, 0, 0}, {170, 0, 170}, {170, 170, 0}, {170, 170, 170},
    {85, 85, 85}, {0, 0, 255}, {0, 255, 0}, {0, 255, 255}, {255, 0, 0}, {255, 0, 255}, {255, 255, 0}, kWhite};

// Fax products whose files say black-is-zero although they code white runs as white.
constexpr std::string_view kFaxKeys[] = {"EFX", "EF3", "FTF", "GAM"};

// The curve holds optical densities.
Palette TiffGrayResponsePalette(const TiffDirectory& directory, std::size_t count) {
    // With a greyResponseUnit of 2, a density of 30 means 0.30 and gives 255 / 10^0.30, about 128;
    // density 0 is white. The caller must have checked that the curve has `count` values.
    const double unit = std::pow(10.0, -directory.greyResponseUnit);
    Palette palette;
    for (const std::uint32_t density : std::span{directory.greyResponse}.first(count)) {
        const auto level = Saturate<std::uint8_t>(255 / std::pow(10.0, density * unit));
        palette.push_back({level, level, level});
    }
    return palette;
}

Palette GreyColours(const TiffDirectory& directory, const Device& source) {
    const std::size_t count = std::size_t{1} << source.bits;
    if (source.bits == 1 && directory.IsCcitt() && std::ranges::count(kFaxKeys, source.key) > 0)
        return {kWhite, kBlack};
    // The curve is indexed by the stored sample, so it cannot serve 16-bit greys, which are shown
    // with 8 bits and get the plain ramp.
    if (directory.greyResponse.size() >= count && directory.Bits() == source.bits)
        return TiffGrayResponsePalette(directory, count);
    return GreyRamp(source.bits,
                    directory.photometric == Photometric::WhiteIsZero ? Bilevel::ZeroIsWhite : Bilevel::ZeroIsBlack);
}

// "RGB" of a few bits is a screen's colours; Huffman-coded files have those of 1 and 4 bits the other way round.
Palette ScreenColours(const TiffDirectory& directory, int bits) {
    Palette palette;
    if (bits == 3) {
        // Bit 2 is red, bit 1 green and bit 0 blue, so 6 is yellow.
        for (unsigned i = 0; i < 8; ++i)
            palette.push_back({std::uint8_t(i / 4 * 255), std::uint8_t(i / 2 % 2 * 255), std::uint8_t(i % 2 * 255)});
        return palette;
    }
    if (bits == 1)
        palette = {kWhite, kBlack};
    else if (bits == 4)
        palette.assign(std::begin(kSixteenColours), std::end(kSixteenColours));
    // Depths other than 1, 3 and 4 arrive here with an empty palette and stay that way.
    if (directory.compression == TiffCompression::Huffman)
        std::ranges::reverse(palette);
    return palette;
}

// All the reds, then the greens, then the blues. Some writers put 8-bit values in the 16-bit fields.
Palette MappedColours(std::span<const std::uint32_t> map, std::size_t count) {
    constexpr std::uint32_t kWordsPerLevel = 257;
    if (map.size() < 3 * count)
        return {};
    // 16-bit levels are divided by 257, which takes 65535 to 255 and 32896 to 128. If no value
    // reaches 257, they are taken as 8-bit levels, which that division would turn almost black.
    const bool narrow = std::ranges::max(map.first(3 * count)) < kWordsPerLevel;
    const auto level = [&](std::size_t at) {
        return static_cast<std::uint8_t>(map[at] / (narrow ? 1 : kWordsPerLevel));
    };
    Palette palette;
    for (std::size_t i = 0; i < count; ++i)
        palette.push_back({level(i), level(count + i), level(2 * count + i)});
    return palette;
}

}  // namespace

Status TiffSetPalette(const TiffDirectory& directory, Device& source) {
    Palette palette;
    if (directory.IsGrey()) {
        palette = GreyColours(directory, source);
    } else if (directory.photometric == Photometric::Rgb) {
        palette = ScreenColours(directory, source.bits);
    } else if (directory.photometric == Photometric::Palette && directory.colourMap.empty()) {
        palette = GreyRamp(source.bits);
        DeviceWarn(source, Warning::TiffGreyAssumed);
    } else if (directory.photometric == Photometric::Palette) {
        palette = MappedColours(directory.colourMap, std::size_t{1} << source.bits);
    }
    if (palette.empty())
        return Status::Corrupt;
    SetMatchedPalette(source, std::move(palette), kPlainPalette);
    source.paletteInfo.lowestIndex = directory.minSample;
    source.paletteInfo.highestIndex = directory.maxSample;
    return Status::Ok;
}

}  // namespace qv
