// Header fields, pitches and palettes.

#include "readers/raster/describe.h"

#include "raster/palette.h"

namespace qv {
namespace {

// Reads fields out of raw header bytes and fills in a Device's pitch and palette. The field
// readers go through From, which moves an offset beyond the header back to its end, since subspan
// must not start past it; they then see an empty rest. SetMatchedPalette installs the palette
// before it looks up the black and white indices, and SetPaperIndex works on the palette already
// installed.
Bytes From(Bytes header, std::size_t offset) {
    return header.subspan(std::min(offset, header.size()));
}

void TakePitch(std::uint16_t& pitch, std::int64_t value) {
    if (value > 0 && std::in_range<std::uint16_t>(value))
        pitch = static_cast<std::uint16_t>(value);
}

}  // namespace

std::uint16_t WordAt(Bytes header, std::size_t offset, std::endian order) {
    return FieldReader{From(header, offset), order}.U16();
}

std::uint32_t LongAt(Bytes header, std::size_t offset, std::endian order) {
    return FieldReader{From(header, offset), order}.U32();
}

bool HasTextAt(Bytes header, std::size_t offset, std::string_view text) {
    return AsText(From(header, offset)).starts_with(text);
}

// Division rounded up in whole numbers: 10 units at 3 dots would give 9 / 3 + 1 = 4.
std::int64_t PitchFromDpi(std::int64_t dotsPerInch) {
    return dotsPerInch > 0 ? (kPitchUnitsPerInch - 1) / dotsPerInch + 1 : 0;
}

void SetPitch(Device& source, std::int64_t pitchX, std::int64_t pitchY) {
    TakePitch(source.pitchX, pitchX);
    TakePitch(source.pitchY, pitchY);
}

Palette GreyRamp(int bits, Bilevel sense) {
    Palette palette(std::size_t{1} << bits, kBlack);
    (sense == Bilevel::ZeroIsBlack ? palette.back() : palette.front()) = kWhite;
    PaletteRamp(palette, 0, (1 << bits) - 1);
    return palette;
}

void SetMatchedPalette(Device& source, Palette palette, Flags<PaletteFlag> flags) {
    SetPalette(source, std::move(palette), flags);
    source.paletteInfo.blackIndex = PaletteNearest(kBlack, source);
    source.paletteInfo.whiteIndex = PaletteNearest(kWhite, source);
}

void SetPaperIndex(Device& source, std::size_t paper) {
    if (source.bits == 1 || paper >= source.palette.size())
        return;
    // Flips every bit of a level, so that 0xF0 becomes 0x0F and a light paper looks for a dark
    // partner.
    const auto opposite = [](std::uint8_t level) { return static_cast<std::uint8_t>(~level); };
    const auto [red, green, blue] = source.palette[paper];
    source.paletteInfo.whiteIndex = static_cast<std::uint16_t>(paper);
    source.paletteInfo.blackIndex = PaletteNearest({opposite(red), opposite(green), opposite(blue)}, source);
}

}  // namespace qv
