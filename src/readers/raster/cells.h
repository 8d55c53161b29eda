// From the orders in which files keep 24-bit colour to the band's cells of blue, green, red, 0.

#pragma once

#include "picture/band.h"

namespace qv {

inline void StoreCell(std::uint8_t* cell, std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    cell[0] = blue;
    cell[1] = green;
    cell[2] = red;
    cell[3] = 0;
}

// Fills all of `cells` from pixels of `pixelBytes` bytes that begin with red, green, blue.
void CellsFromRgb(Bytes pixels, std::size_t pixelBytes, MutableBytes cells);

// Fills `cells` from a row of red, one of green and one of blue, as far as those reach.
void CellsFromPlanes(Bytes planes, MutableBytes cells);

}  // namespace qv
