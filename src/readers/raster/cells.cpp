// These loops touch every pixel of a photograph, and are written so that the compiler can use whole words and vectors.

#include "readers/raster/cells.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace qv {
namespace {

// From 0xRRGGBB.
void StoreValue(std::uint8_t* cell, std::uint32_t value) {
    static_assert(std::endian::native == std::endian::little);
    std::memcpy(cell, &value, sizeof value);
}

}  // namespace

void CellsFromRgb(Bytes pixels, std::size_t pixelBytes, MutableBytes cells) {
    const std::uint8_t* pixel = pixels.data();
    std::uint8_t* cell = cells.data();
    std::uint8_t* const last = cell + cells.size() - kDirectCellBytes;
    for (; cell < last; cell += kDirectCellBytes, pixel += pixelBytes) {
        // One swapped load, which takes a byte too many for any pixel but the last.
        const std::uint32_t word = std::uint32_t{pixel[0]} << 24 | pixel[1] << 16 | pixel[2] << 8 | pixel[3];
        StoreValue(cell, word >> 8);
    }
    StoreCell(last, pixel[0], pixel[1], pixel[2]);
}

void CellsFromPlanes(Bytes planes, MutableBytes cells) {
    const std::size_t planeBytes = planes.size() / 3;
    const std::size_t count = std::min(planeBytes, cells.size() / kDirectCellBytes);
    const std::uint8_t* red = planes.data();
    const std::uint8_t* green = red + planeBytes;
    const std::uint8_t* blue = green + planeBytes;
    for (std::size_t x = 0; x < count; ++x)
        StoreValue(cells.data() + x * kDirectCellBytes, red[x] << 16 | green[x] << 8 | blue[x]);
}

}  // namespace qv
