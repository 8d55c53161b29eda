// Raster bands: some rows of a picture in one operator. Rows are padded to 16 bits, and within a byte the first pixel
// is the highest.

#pragma once

#include <bit>

#include "base/graph_op.h"
#include "picture/primitives.h"

namespace qv {

enum class BandForm {
    Packed,  // Gop::PixmapBand: cells of a power of two bits; a 24-bit pixel is blue, green, red, 0.
    Planar,  // Gop::BitmapBand: bit k of every pixel lies in plane k, and the planes follow one another.
};

constexpr std::size_t kBandHeaderSize = 12;
constexpr std::size_t kMaxBandBytes = kMaxOpLength - kBandHeaderSize;
constexpr std::size_t kDefaultBandBudget = 16384;
constexpr int kMaxBandDepth = 32;
constexpr int kMaxPictureSide = 0xFFFF;
constexpr int kDirectColourDepth = 24;
constexpr int kMaxPaletteDepth = 8;
constexpr std::size_t kDirectCellBytes = 4;

// The bits that a packed pixel of that depth takes.
constexpr int CellBits(int bits) {
    return static_cast<int>(std::bit_ceil(static_cast<unsigned>(bits)));
}

struct BandShape {
    BandForm form = BandForm::Packed;
    int bits = 0;  // Per pixel, which in a planar band is the number of planes.
    int width = 0;
    int rows = 0;
    int firstRow = 0;  // Read back as 0 to 65535; see Place().
    int x = 0;

    // Where the band lies in a drawing, whose rows may have negative numbers.
    Point Place() const { return {static_cast<std::int16_t>(x), static_cast<std::int16_t>(firstRow)}; }

    int EndColumn() const { return x + width; }
    int EndRow() const { return firstRow + rows; }
    bool Holds(int column, int row) const {
        return column >= x && column < EndColumn() && row >= firstRow && row < EndRow();
    }

    int Planes() const { return form == BandForm::Planar ? bits : 1; }

    // Of one plane.
    std::size_t RowBytes() const;
    std::size_t PixelBytes() const { return RowBytes() * Planes() * rows; }

    // How many rows of this width and depth fit the budget; at least one.
    int RowsPerBand(std::size_t budget) const;
};

// A band's shape, and its pixels where they lie in the operator.
template <class Byte>
struct BasicBand : BandShape {
    std::size_t rowBytes = 0;
    std::span<Byte> pixels;

    // `row` counts from the band's first.
    std::span<Byte> Row(int row, int plane = 0) const {
        return pixels.subspan((static_cast<std::size_t>(plane) * rows + row) * rowBytes, rowBytes);
    }

    template <std::same_as<const Byte> ConstByte>
    operator BasicBand<ConstByte>() const {
        return {*this, rowBytes, pixels};
    }
};

using Band = BasicBand<const std::uint8_t>;
using MutableBand = BasicBand<std::uint8_t>;

constexpr bool IsBand(Gop code) {
    return code == Gop::BitmapBand || code == Gop::PixmapBand;
}

// Corrupt when the depth is impossible or the data too short for the header's rows.
Status ReadBand(OpView op, Band& band);
Status ReadBand(GraphOp& op, MutableBand& band);

// Makes `op` a band of zeros; OutOfBounds when one operator cannot hold it.
Status BandAlloc(const BandShape& shape, GraphOp& op, MutableBand& band);

// Stores a changed place or depth (24 for 32, say) in the header; the layout of the rows must stay the same.
Status BandSetHeader(GraphOp& op, const BandShape& shape);

// Between rows of 3-byte pixels and rows of 4-byte cells, both blue first; `count` is in pixels.
void WidenTriples(Bytes triples, MutableBytes cells, std::size_t count);
void NarrowCells(Bytes cells, MutableBytes triples, std::size_t count);

// The check that every size from a file passes before anything is allocated for it: Corrupt for a picture without
// pixels or of an impossible depth, OutOfBounds for a side or a row that a band cannot describe.
Status CheckRasterSize(std::int64_t width, std::int64_t height, int bits, BandForm form);

}  // namespace qv
