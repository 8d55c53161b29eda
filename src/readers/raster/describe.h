// Small steps in describing a picture that several formats have in common.

#pragma once

#include "readers/raster/raster_reader.h"

namespace qv {

// Fields at fixed places of a header; 0 outside it.
std::uint16_t WordAt(Bytes header, std::size_t offset, std::endian order = std::endian::little);
std::uint32_t LongAt(Bytes header, std::size_t offset, std::endian order = std::endian::little);
bool HasTextAt(Bytes header, std::size_t offset, std::string_view text);

// Rounded up; 0, which is no pitch, for no resolution.
std::int64_t PitchFromDpi(std::int64_t dotsPerInch);

// A pitch that is 0 or too large for its field leaves that of the Device as it is.
void SetPitch(Device& source, std::int64_t pitchX, std::int64_t pitchY);

// The palette flags of the formats that do not have kOwnPalette.
constexpr Flags<PaletteFlag> kPlainPalette{PaletteFlag::Indexed};
constexpr Flags<PaletteFlag> kPaintPalette{PaletteFlag::Indexed, PaletteFlag::Custom, PaletteFlag::Direct};
constexpr Flags<PaletteFlag> kDocumentPalette{PaletteFlag::Indexed, PaletteFlag::Own, PaletteFlag::Custom};

// 2^bits even steps of grey.
Palette GreyRamp(int bits, Bilevel sense = Bilevel::ZeroIsBlack);

// As SetPalette, with the entries nearest to black and to white as the black and white indices.
void SetMatchedPalette(Device& source, Palette palette, Flags<PaletteFlag> flags);

// For formats that name their paper: that entry is white and the one nearest to its complement black. In a picture of
// two colours this would give a negative, so there the matched indices stay.
void SetPaperIndex(Device& source, std::size_t paper);

}  // namespace qv
