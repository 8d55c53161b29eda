// Colour correction: tone curves, replaced colours, grey and black-and-white output.

#include "raster/correction.h"

#include <cctype>
#include <cmath>
#include <numbers>

#include "picture/layout.h"
#include "raster/palette.h"

namespace qv {
namespace {

constexpr int kPercent = 100;

// The adjustments that the source picture carries already, as one shown in a view does.
LayoutOptions CarriedOptions(const Device& source) {
    // Only a raster source whose job status has a layout carries adjustments; for any other,
    // PlanReadCorrection compares the tags with default options.
    const bool hasLayout = source.IsRaster() && source.jobStatus && source.jobStatus->layout;
    return hasLayout ? source.jobStatus->layout->carried : LayoutOptions{};
}

// The match is exact, so an empty name, a lower-case letter or any other text means Colour.
GreyMode GreyModeNamed(std::string_view name) {
    return name == "G" ? GreyMode::Grey : name == "B" ? GreyMode::BlackAndWhite : GreyMode::Colour;
}

// Equals (100 + gamma) / (100 - gamma): 0 gives 1, 50 gives 3 and -50 gives a third.
double GammaExponent(int gamma) {
    constexpr double kNearlyAll = 0.9999999;
    constexpr double kSmallestExponent = 1e-07;
    // The formula would give 0 here, and every power would be 1. In a table of 256 entries that
    // makes 256, which wraps to 0 in a byte.
    if (gamma <= -kPercent)
        return kSmallestExponent;
    // At 100 the divisor would be 0, so a value just below 1 takes its place and the exponent
    // becomes very large.
    return 2 / (1 - (gamma >= kPercent ? kNearlyAll : gamma / double{kPercent})) - 1;
}

void ReadTones(const Device& source, const std::string& pair, const LayoutOptions& carried,
               ColourCorrection& correction) {
    // The job's own table replaces the whole curve, so neither the three settings nor the
    // inversion enters the tones on this path.
    if (TagIsExactlyOn(*source.tags, pair + "HIST") && !carried.equalise) {
        if (source.jobStatus && source.jobStatus->lut)
            correction.tones = *source.jobStatus->lut;
        correction.active = true;
        return;
    }
    // What the picture already carries is subtracted: a tag of 30 on a picture carrying 10 leaves
    // 20 to apply.
    const auto setting = [&](const char* name, int done) {
        return Saturate<std::int16_t>(TagGetInt(*source.tags, pair + name)) - done;
    };
    const int gamma = setting("GAMMA", carried.gamma);
    const int contrast = setting("CONTRAST", carried.contrast);
    const int brightness = setting("BRIGHT", carried.bright);
    PlanGammaTable(gamma, contrast, brightness, correction.tones);
    // The inversion comes after the curve, so a level that the curve maps to 10 ends as 245.
    if (correction.invert)
        for (std::uint8_t& level : correction.tones)
            level = ClampLevel(kTopLevel - level);
    correction.active =
        gamma != 0 || contrast != 0 || brightness != 0 || correction.invert || correction.greyMode != GreyMode::Colour;
}

// Each tag RGBrrggbb names the colour that takes the place of rrggbb.
void AddRemapTags(const Device& source, const Device& destination, std::vector<ColourReplacement>& replacements) {
    if (!TagIsExactlyOn(*source.tags, source.key + destination.key + "REMAP"))
        return;
    // The enumerated key lacks its prefix, which is put back for the lookup. RGBff0000 with the
    // value 00ff00 turns red into green.
    for (const Tag& tag : TagEnum(*source.tags, "RGB"))
        if (const auto value = TagGet(*source.tags, "RGB" + tag.key))
            replacements.push_back({ParseRgbHex(tag.key), ParseRgbHex(*value)});
}

}  // namespace

// At contrast 0 the tangent falls just short of 1, and the levels that this truncates stay one lower.
double ContrastSlope(int contrast) {
    // Contrast -100 gives a slope of 0 and 50 gives about 2.41. The cap at 99 keeps the angle
    // below a right angle, where the tangent has no finite value; the slope there is about 127.
    return std::tan(std::numbers::pi * (1 + std::min(contrast, kPercent - 1) / double{kPercent}) / 4);
}

// Callers index the palette with both numbers once this holds. Equal indices count as unknown,
// because they could not tell the two colours apart.
bool KnowsBlackAndWhite(const Device& device) {
    const PaletteInfo& info = device.paletteInfo;
    return info.blackIndex != info.whiteIndex && std::max(info.blackIndex, info.whiteIndex) < device.palette.size();
}

ColourCorrection PlanReadCorrection(const Device& source, const Device& destination) {
    const std::string pair = source.key + destination.key;
    const LayoutOptions carried = CarriedOptions(source);
    ColourCorrection correction;
    // Inverting twice restores the picture, so only a difference counts: a carried inversion that
    // the tag does not ask for is undone by another one.
    correction.invert = TagIsNotOff(*destination.tags, pair + "INV") != carried.invert;
    correction.reverseBlackWhite = TagIsNotOff(*destination.tags, pair + "REVBW") != carried.reverseBw;
    correction.greyMode = GreyModeNamed(TagGet(*destination.tags, pair + "COG").value_or(""));
    // A mode that the picture already carries needs no second conversion, and Colour stands for
    // leaving it alone.
    if (correction.greyMode == GreyModeNamed(carried.greyMode))
        correction.greyMode = GreyMode::Colour;
    // This reads invert and greyMode and assigns active, so it must follow the lines that set
    // those two and precede the one that adds the replacements to active.
    ReadTones(source, pair, carried, correction);
    // ClrMapRGB takes the first replacement that matches, so this swap, placed ahead of the remap
    // tags, wins over a tag for black or white.
    if (correction.reverseBlackWhite)
        correction.replacements = {{kWhite, kBlack}, {kBlack, kWhite}};
    AddRemapTags(source, destination, correction.replacements);
    correction.active |= !correction.replacements.empty();
    return correction;
}

void PlanGammaTable(int gamma, int contrast, int brightness, std::span<std::uint8_t> table) {
    // An exact identity needs its own path, since the slope for contrast 0 is slightly below 1 and
    // would lower some levels.
    if (gamma == 0 && contrast == 0 && brightness == 0)
        return std::iota(table.begin(), table.end(), std::uint8_t{0});
    const int count = static_cast<int>(table.size());
    const int middle = brightness * kLevelCount / kPercent + kMidLevel;
    const double slope = ContrastSlope(contrast);
    const double exponent = GammaExponent(gamma);
    for (int index = 0; index < count; ++index) {
        // The index is first stretched to the 256 levels, so that a table of 16 entries looks up
        // level 128 for index 8. Contrast and brightness act before gamma.
        const double level = ClrLevel(index * kLevelCount / count, slope, middle);
        // With 256 entries and gamma 50, level 128 becomes 256 * 0.5^3 = 32.
        table[index] = static_cast<std::uint8_t>(static_cast<int>(count * std::pow(level / kLevelCount, exponent)));
    }
}

unsigned HexToInt(std::string_view text) {
    constexpr std::string_view kDigits = "0123456789abcdef";
    unsigned value = 0;
    // The character is unsigned because std::tolower does not accept negative values other than
    // EOF.
    for (const unsigned char character : text) {
        // Multiplying before the digit is looked up gives a bad character its place as a 0: "1g"
        // yields 16, and reading stops there.
        value *= kDigits.size();
        const std::size_t digit = kDigits.find(static_cast<char>(std::tolower(character)));
        if (digit == std::string_view::npos)
            break;
        value += static_cast<unsigned>(digit);
    }
    return value;
}

Rgb ParseRgbHex(std::string_view text) {
    const auto channel = [&](std::size_t at) {
        // The limit on the position keeps substr from throwing on short text; a missing pair reads
        // as 0, so "FF" is pure red.
        return static_cast<std::uint8_t>(HexToInt(text.substr(std::min(at, text.size()), 2)));
    };
    return {channel(0), channel(2), channel(4)};
}

Rgb ClrMapEntry(const Device& source, const Device& destination, Rgb colour, const ColourCorrection& correction) {
    // Only this mode between two palettes bypasses ClrMapRGB, and with it the tones and
    // replacements.
    if (correction.greyMode != GreyMode::BlackAndWhite || !HasPalette(source) || !HasPalette(destination))
        return ClrMapRGB(correction, colour);
    // Without known entries on both sides, only exact white stays white.
    if (!KnowsBlackAndWhite(source) || !KnowsBlackAndWhite(destination))
        return colour == kWhite ? kWhite : kBlack;
    // Comparing colours instead of indices lets duplicates of the white entry become white too.
    const bool isWhite = colour == source.palette[source.paletteInfo.whiteIndex];
    return destination.palette[isWhite ? destination.paletteInfo.whiteIndex : destination.paletteInfo.blackIndex];
}

Palette ClrMapPalette(const Device& source, const Device& destination, const ColourCorrection& correction) {
    // The copy matters: ClrMapEntry compares each entry with the source's white, which must not
    // change during the loop.
    Palette mapped = source.palette;
    for (Rgb& entry : mapped)
        entry = ClrMapEntry(source, destination, entry, correction);
    return mapped;
}

}  // namespace qv
