// Reading the rows of a band as colours, whatever its depth and row form.

#include "raster/colour_rows.h"

#include "platform/levels.h"

namespace qv {
namespace {

constexpr int kFullChannel = 8;
constexpr int kDeepestIndex = 16;
constexpr Pixel kColourBits = 0xFFFFFF;

// Where red and blue lie in a direct-colour value; green is always in the middle.
struct ChannelShifts {
    int red;
    int green;
    int blue;
};

ChannelShifts ShiftsOf(int channelBits, BandForm form) {
    return form == BandForm::Packed ? ChannelShifts{2 * channelBits, channelBits, 0}
                                    : ChannelShifts{0, channelBits, 2 * channelBits};
}

bool IsPlainColour(int channelBits, BandForm form) {
    return channelBits == kFullChannel && form == BandForm::Packed;
}

void LookUpColours(std::span<const Rgb> palette, std::span<Pixel> row) {
    const auto colourOf = [&](Pixel index) { return index < palette.size() ? PixelOf(palette[index]) : 0; };
    if (palette.size() > kLevelCount || row.size() < kLevelCount) {
        std::ranges::transform(row, row.begin(), colourOf);
        return;
    }
    // A long row repays a table of whole pixels.
    std::array<Pixel, kLevelCount + 1> table{};
    std::ranges::transform(palette, table.begin(), PixelOf);
    for (Pixel& value : row)
        value = table[std::min<Pixel>(value, kLevelCount)];
}

// Each channel's bits are repeated below themselves, so that the brightest value becomes 255.
void WidenChannels(int channelBits, BandForm form, std::span<Pixel> row) {
    const ChannelShifts at = ShiftsOf(channelBits, form);
    const Pixel mask = (1u << channelBits) - 1;
    std::array<Pixel, kLevelCount> levels{};
    for (Pixel level = 0; level <= mask; ++level)
        levels[level] = WidenLevel(level, channelBits);
    for (Pixel& value : row)
        value = levels[value >> at.red & mask] << 16 | levels[value >> at.green & mask] << 8 |
                levels[value >> at.blue & mask];
}

}  // namespace

PixelMeaning MeaningOf(const BandShape& band, const Device& source) {
    // Scaling rounds a band's depth up, and a drawing's bitmaps need not have the depth of its Device.
    const bool deviceDepthHolds = band.form == BandForm::Packed && CellBits(source.bits) == CellBits(band.bits);
    return {source.IsIndexed() && band.bits <= kDeepestIndex, source.palette,
            ChannelBits(deviceDepthHolds ? source.bits : band.bits)};
}

void ReadColours(const Band& band, const PixelMeaning& meaning, int y, std::span<Pixel> colours) {
    PixReadRow(band, y, colours);
    ValuesToColours(meaning, band.form, colours);
}

void ValuesToColours(const PixelMeaning& meaning, BandForm form, std::span<Pixel> row) {
    if (meaning.indexed)
        return LookUpColours(meaning.palette, row);
    if (!IsPlainColour(meaning.channelBits, form))
        return WidenChannels(meaning.channelBits, form, row);
    for (Pixel& value : row)
        value &= kColourBits;
}

void ColoursToValues(int channelBits, BandForm form, std::span<Pixel> row) {
    if (IsPlainColour(channelBits, form))
        return;
    const ChannelShifts at = ShiftsOf(channelBits, form);
    const Pixel mask = (1u << channelBits) - 1;
    for (Pixel& value : row) {
        const Pixel top = value >> (kFullChannel - channelBits);
        value = (top >> 16 & mask) << at.red | (top >> 8 & mask) << at.green | (top & mask) << at.blue;
    }
}

void CorrectColours(const ColourCorrection& correction, std::span<Pixel> colours) {
    for (Pixel& colour : colours)
        colour = PixelOf(ClrMapRGB(correction, RgbOf(colour)));
}

void ColoursTo15Bits(std::span<Pixel> row) {
    ColoursToValues(5, BandForm::Packed, row);
}

void ColoursToGrey(std::span<Pixel> row) {
    // GreyLevel in 16-bit arithmetic, which is done for eight pixels at a time.
    for (Pixel& value : row) {
        const auto greenBlue = static_cast<std::uint16_t>(value);
        const auto red = static_cast<std::uint16_t>(value >> 16 & 0xFF);
        value = static_cast<std::uint16_t>(30 * red + 59 * (greenBlue >> 8) + 11 * (greenBlue & 0xFF)) / 100;
    }
}

}  // namespace qv
