// Colour correction: tone curves, replaced colours, grey and black-and-white output.

#pragma once

#include <array>
#include <cstdint>
#include <numeric>
#include <span>
#include <string_view>
#include <vector>

#include "picture/device.h"
#include "raster/colour.h"

namespace qv {

using ToneTable = std::array<std::uint8_t, kLevelCount>;  // Level in, level out.

constexpr ToneTable IdentityTones() {
    ToneTable tones;
    std::iota(tones.begin(), tones.end(), std::uint8_t{0});
    return tones;
}

enum class GreyMode { Colour, Grey, BlackAndWhite };

struct ColourReplacement {
    Rgb from;
    Rgb to;
};

struct ColourCorrection {
    bool active = false;  // Direct-colour pixels need correcting.
    bool invert = false;
    bool reverseBlackWhite = false;
    GreyMode greyMode = GreyMode::Colour;
    ToneTable tones = IdentityTones();  // For all three channels, with the inversion.
    std::vector<ColourReplacement> replacements;
};

// What the tags ask for beyond the adjustments that the source picture already carries.
ColourCorrection PlanReadCorrection(const Device& source, const Device& destination);

// The gain of ClrLevel for a contrast in percent.
double ContrastSlope(int contrast);

// Whether the Device names two different entries of its palette as black and white.
bool KnowsBlackAndWhite(const Device& device);

// Fills a tone curve of any length. The three settings are percentages, -100 to 100.
void PlanGammaTable(int gamma, int contrast, int brightness, std::span<std::uint8_t> table);

// A character that is no hexadecimal digit counts as a last digit 0.
unsigned HexToInt(std::string_view text);

// Red, green and blue from pairs of hexadecimal digits, as in "FF8000", in either letter case.
Rgb ParseRgbHex(std::string_view text);

inline Rgb ClrMapRGB(const ColourCorrection& correction, Rgb colour) {
    constexpr int kReplacementTolerance = 5;
    for (const ColourReplacement& replacement : correction.replacements)
        if (RgbNear(colour, replacement.from, kReplacementTolerance))
            return replacement.to;
    colour = {correction.tones[colour.red], correction.tones[colour.green], correction.tones[colour.blue]};
    switch (correction.greyMode) {
    case GreyMode::Grey: return GreyRgb(GreyLevel(colour));
    case GreyMode::BlackAndWhite: return colour == kWhite ? kWhite : kBlack;
    default: return colour;
    }
}

// These add the black-and-white rule, which holds between two palettes only.
Rgb ClrMapEntry(const Device& source, const Device& destination, Rgb colour, const ColourCorrection& correction);
Palette ClrMapPalette(const Device& source, const Device& destination, const ColourCorrection& correction);

}  // namespace qv
