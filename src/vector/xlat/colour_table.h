// The colours of a picture that is being rendered to raster, from which an exact palette is built.

#pragma once

#include <cstdint>
#include <unordered_map>

#include "picture/primitives.h"

namespace qv {

struct ColourTable {
    Palette colours;  // In order of first appearance; a colour's place is its table index.
    std::unordered_map<std::uint32_t, std::uint16_t> indexes;
};

// The colour's table index. A new colour is added, and once the table is large it is first made coarser in place,
// which keeps every index within 16 bits.
std::uint16_t ColourTableAdd(ColourTable& table, Rgb& colour);

}  // namespace qv
