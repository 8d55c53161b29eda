// Tables that give the palette index for any colour or grey level at once.

#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "base/status.h"
#include "picture/device.h"

namespace qv {

using IndexMap = std::vector<std::uint8_t>;

// For each of the 256 grey levels, the nearest of the palette's grey entries.
IndexMap PaletteGreyMap(std::span<const Rgb> palette);

// For each 15-bit colour, an entry near to it: all entries grow cubes around themselves until these meet.
Status PaletteInverseMap(const Device& device, IndexMap& map);

// How far a colour may move from a palette entry before the map gives another index. With a grey map the directions
// are brighter and darker; otherwise bits 2, 1 and 0 of the direction say whether red, green and blue rise.
using DitherReach = std::array<std::uint8_t, 8>;
constexpr std::size_t kBrighter = 0;
constexpr std::size_t kDarker = 1;

std::vector<DitherReach> GreyDitherReach(std::span<const Rgb> palette, const IndexMap& greyMap);
std::vector<DitherReach> ColourDitherReach(std::span<const Rgb> palette, const IndexMap& colourMap);

}  // namespace qv
