// Reading and writing the pixels of a band, in either row form.

#include "raster/band_access.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

namespace qv {
namespace {

// Converts between rows of 1- to 32-bit cells and 32-bit pixel values, and draws fills and runs
// into bands. The row form picks the path: a packed band holds whole cells in one row, a planar
// one a 1-bit row for each bit of the value, plane 0 lowest. WithCellBits turns a cell size known
// at run time into a template argument for the per-cell templates. Single pixels, fills and runs
// are clipped to the band, while PixReadRow and PixWriteRow rely on the caller's span to fit.
constexpr unsigned kByteBits = 8;

// A 24-bit cell maps to a 32-bit integer, of which FillCells and PackCells copy the first three
// bytes. On a little-endian machine those are the low three.
template <unsigned Bits>
using Cell =
    std::conditional_t<(Bits > 16), std::uint32_t, std::conditional_t<Bits == 16, std::uint16_t, std::uint8_t>>;

// Calls `work` with the cell size as a compile-time constant.
template <class Work>
auto WithCellBits(int cellBits, Work work) {
    switch (cellBits) {
    case 1: return work(std::integral_constant<unsigned, 1>{});
    case 2: return work(std::integral_constant<unsigned, 2>{});
    case 4: return work(std::integral_constant<unsigned, 4>{});
    case 8: return work(std::integral_constant<unsigned, 8>{});
    case 16: return work(std::integral_constant<unsigned, 16>{});
    case 24: return work(std::integral_constant<unsigned, 24>{});
    // A size that is not listed is handled as 32 bits too.
    default: return work(std::integral_constant<unsigned, 32>{});
    }
}

template <unsigned Bits>
Pixel GetCell(const std::uint8_t* row, std::size_t column) {
    if constexpr (Bits < kByteBits) {
        // The leftmost cell sits in the highest bits. With 4 bits and column 3, `bit` is 12, so
        // byte 1 is shifted by 8 - 4 - 4 = 0 and the mask keeps its low half.
        const std::size_t bit = column * Bits;
        return row[bit / kByteBits] >> (kByteBits - Bits - bit % kByteBits) & ((1u << Bits) - 1);
    } else if constexpr (Bits == 24) {
        const std::uint8_t* cell = row + column * 3;
        return Pixel{cell[2]} << 16 | Pixel{cell[1]} << 8 | cell[0];
    } else {
        Cell<Bits> cell;
        std::memcpy(&cell, row + column * sizeof cell, sizeof cell);
        return cell;
    }
}

void MergeBits(std::uint8_t& byte, unsigned mask, unsigned pattern) {
    byte = static_cast<std::uint8_t>((byte & ~mask) | (pattern & mask));
}

// Gives bits [first, end) of a row the values they have in the repeated byte `pattern`.
inline void FillBits(std::uint8_t* row, std::size_t first, std::size_t end, unsigned pattern) {
    // The range must not be empty: with `end` at 0, end - 1 would wrap round.
    const std::size_t firstByte = first / kByteBits;
    const std::size_t lastByte = (end - 1) / kByteBits;
    // For bits [3, 13) the head is 0x1F in byte 0, and the tail is 0xFF80 >> 4 = 0x0FF8, whose low
    // byte 0xF8 covers the first five bits of byte 1.
    const unsigned head = 0xFFu >> first % kByteBits;
    const unsigned tail = 0xFF80u >> (end - 1) % kByteBits;
    // Within one byte both masks apply at once. Going on instead would make the memset length
    // below wrap to a huge number.
    if (firstByte == lastByte)
        return MergeBits(row[firstByte], head & tail, pattern);
    MergeBits(row[firstByte], head, pattern);
    std::memset(row + firstByte + 1, static_cast<int>(pattern), lastByte - firstByte - 1);
    MergeBits(row[lastByte], tail, pattern);
}

template <unsigned Bits>
void FillCells(std::uint8_t* row, std::size_t first, std::size_t end, Pixel value) {
    if constexpr (Bits < kByteBits) {
        constexpr unsigned kMask = (1u << Bits) - 1;
        // The factor repeats the cell across the byte: for 2 bits it is 0xFF / 3 = 0x55, so the
        // value 2 becomes 0xAA.
        FillBits(row, first * Bits, end * Bits, (value & kMask) * (0xFF / kMask));
    } else {
        const auto cell = static_cast<Cell<Bits>>(value);
        for (std::size_t column = first; column < end; ++column)
            std::memcpy(row + column * (Bits / kByteBits), &cell, Bits / kByteBits);
    }
}

template <unsigned Bits>
void UnpackCells(const std::uint8_t* __restrict row, Pixel* __restrict values, std::size_t count) {
    std::size_t column = 0;
    if constexpr (Bits < kByteBits) {
        constexpr unsigned kPerByte = kByteBits / Bits;
        for (; column + kPerByte <= count; column += kPerByte)
            for (unsigned cell = 0; cell < kPerByte; ++cell)
                values[column + cell] = GetCell<Bits>(row + column / kPerByte, cell);
    } else if constexpr (Bits == 24) {
        // Reads four bytes for each cell and masks off the one that belongs to the next. The last
        // cell has no such neighbour and is left to the loop below, which reads just three.
        for (; column + 1 < count; ++column)
            values[column] = GetCell<32>(row + column * 3, 0) & 0xFFFFFF;
    }
    for (; column < count; ++column)
        values[column] = GetCell<Bits>(row, column);
}

// One byte of up to 8 / Bits cells, each taken from bit `shift` upwards of its value.
template <unsigned Bits>
std::uint8_t GatherByte(const Pixel* values, std::size_t count, int shift) {
    // The first cell goes into the top bits, so the 1-bit values 1, 0, 1 give 0x80 | 0x20 = 0xA0.
    unsigned byte = 0;
    for (std::size_t cell = 0; cell < count; ++cell)
        byte |= (values[cell] >> shift & ((1u << Bits) - 1)) << (kByteBits - Bits - cell * Bits);
    return static_cast<std::uint8_t>(byte);
}

// `shift` picks which bits of the value are stored, as PackPlane needs, but it has an effect on
// cells narrower than a byte alone.
template <unsigned Bits>
void PackCells(const Pixel* __restrict values, std::size_t count, std::uint8_t* __restrict row, int shift = 0) {
    if constexpr (Bits < kByteBits) {
        constexpr unsigned kPerByte = kByteBits / Bits;
        const std::size_t wholeBytes = count / kPerByte;
        for (std::size_t byte = 0; byte < wholeBytes; ++byte)
            row[byte] = GatherByte<Bits>(values + byte * kPerByte, kPerByte, shift);
        if (count % kPerByte != 0)
            row[wholeBytes] = GatherByte<Bits>(values + wholeBytes * kPerByte, count % kPerByte, shift);
    } else {
        for (std::size_t column = 0; column < count; ++column) {
            const auto cell = static_cast<Cell<Bits>>(values[column]);
            std::memcpy(row + column * (Bits / kByteBits), &cell, Bits / kByteBits);
        }
    }
}

void AddPlane(const std::uint8_t* __restrict row, Pixel planeBit, Pixel* __restrict values, std::size_t count) {
    static constexpr Pixel kColumnBit[kByteBits] = {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01};
    std::size_t column = 0;
    for (; column + kByteBits <= count; column += kByteBits) {
        const Pixel byte = row[column / kByteBits];
        for (unsigned bit = 0; bit < kByteBits; ++bit)
            values[column + bit] |= byte & kColumnBit[bit] ? planeBit : 0;
    }
    for (; column < count; ++column)
        values[column] |= GetCell<1>(row, column) * planeBit;
}

template <class IsDrawn>
int WriteRuns(const MutableBand& band, std::span<const Run> runs, int x, int y, IsDrawn isDrawn) {
    if (!band.Holds(x, y))
        return 0;
    // Skipped and clipped runs advance too, so later runs keep their column. The result may
    // therefore exceed the number of pixels written when the runs pass the right edge.
    int advanced = 0;
    for (const Run& run : runs) {
        if (isDrawn(run.value))
            PixFill(band, x + advanced, y, run.count, run.value);
        advanced += run.count;
    }
    return advanced;
}

}  // namespace

void UnpackRow(const std::uint8_t* row, int cellBits, std::span<Pixel> values) {
    WithCellBits(cellBits, [&](auto bits) { UnpackCells<bits>(row, values.data(), values.size()); });
}

void PackRow(std::span<const Pixel> values, int cellBits, std::uint8_t* row) {
    WithCellBits(cellBits, [&](auto bits) { PackCells<bits>(values.data(), values.size(), row); });
}

void PackPlane(std::span<const Pixel> values, int plane, std::uint8_t* row) {
    PackCells<1>(values.data(), values.size(), row, plane);
}

Pixel GetRowCell(const std::uint8_t* row, int cellBits, std::size_t column) {
    return WithCellBits(cellBits, [&](auto bits) { return GetCell<bits>(row, column); });
}

CellFiller FillerOfCells(int cellBits) {
    return WithCellBits(cellBits, [](auto bits) -> CellFiller { return FillCells<bits>; });
}

Status ReadPlacedBand(GraphOp& op, MutableBand& band) {
    QV_TRY(ReadBand(op, band));
    const Point place = band.Place();
    band.x = place.x;
    band.firstRow = place.y;
    return Status::Ok;
}

Pixel PixGet(const Band& band, int x, int y) {
    if (!band.Holds(x, y))
        return 0;
    const auto column = static_cast<std::size_t>(x - band.x);
    if (band.form == BandForm::Packed)
        return GetRowCell(RowAt(band, y), CellBits(band.bits), column);
    // Each plane gives one bit: with planes 0 and 2 set at this column, the value is 1 + 4 = 5.
    Pixel value = 0;
    for (int plane = 0; plane < band.bits; ++plane)
        value |= GetCell<1>(RowAt(band, y, plane), column) << plane;
    return value;
}

void PixFill(const MutableBand& band, int x, int y, int count, Pixel value) {
    // The sum is taken in 64 bits so that a large count cannot overflow. With the band starting at
    // 10, x = 7 and count = 5 leave columns 10 and 11, which are cells [0, 2).
    const std::int64_t left = std::max(x, band.x);
    const std::int64_t right = std::min<std::int64_t>(std::int64_t{x} + count, band.EndColumn());
    // A count of zero or less ends here as well, which keeps an empty range from the fillers.
    if (y < band.firstRow || y >= band.EndRow() || left >= right)
        return;
    const auto first = static_cast<std::size_t>(left - band.x);
    const auto end = static_cast<std::size_t>(right - band.x);
    if (band.form == BandForm::Packed)
        return FillerOfCells(CellBits(band.bits))(RowAt(band, y), first, end, value);
    for (int plane = 0; plane < band.bits; ++plane)
        FillCells<1>(RowAt(band, y, plane), first, end, value >> plane);
}

void PixReadRow(const Band& band, int y, std::span<Pixel> values) {
    if (band.form == BandForm::Packed)
        return UnpackRow(RowAt(band, y), CellBits(band.bits), values);
    // AddPlane ORs its bits in, so the values must start at zero.
    std::ranges::fill(values, 0);
    for (int plane = 0; plane < band.bits; ++plane)
        AddPlane(RowAt(band, y, plane), Pixel{1} << plane, values.data(), values.size());
}

// Writes start at the band's left column and replace whole bytes. Five values in a 1-bit row also
// clear pixels 5 to 7, so a partial row loses the neighbours in its last byte.
void PixWriteRow(const MutableBand& band, int y, std::span<const Pixel> values) {
    if (band.form == BandForm::Packed)
        return PackRow(values, CellBits(band.bits), RowAt(band, y));
    for (int plane = 0; plane < band.bits; ++plane)
        PackPlane(values, plane, RowAt(band, y, plane));
}

void BandInvertBits(const MutableBand& band) {
    for (std::uint8_t& byte : band.pixels)
        byte = static_cast<std::uint8_t>(~byte);
}

void RunsOfRow(std::span<const Pixel> values, RunList& runs) {
    runs.clear();
    for (auto start = values.begin(); start != values.end();) {
        // The search may start at start + 1, as the loop has ruled out the end. The values 5, 5, 7
        // give the runs {2, 5} and {1, 7}.
        const auto end = std::find_if(start + 1, values.end(), [&](Pixel value) { return value != *start; });
        runs.push_back({static_cast<int>(end - start), *start});
        start = end;
    }
}

void PixReadRuns(const Band& band, RunList& runs, int x, int y, int count) {
    runs.clear();
    if (!band.Holds(x, y) || count <= 0)
        return;
    // PixReadRow starts at the band's left column, so the pixels before x are read as well and
    // dropped below. In a band of columns 0 to 19, x = 12 and count = 100 read 20 values and keep
    // 8.
    std::vector<Pixel> values(static_cast<std::size_t>(x - band.x + std::min(count, band.EndColumn() - x)));
    PixReadRow(band, y, values);
    RunsOfRow(std::span{values}.subspan(static_cast<std::size_t>(x - band.x)), runs);
}

int PixWriteRuns(const MutableBand& band, std::span<const Run> runs, int x, int y) {
    return WriteRuns(band, runs, x, y, [](Pixel) { return true; });
}

int PixWriteRunsMasked(const MutableBand& band, std::span<const Run> runs, int x, int y,
                       std::span<const std::uint8_t> transparent) {
    // A value past the end of the table counts as opaque, and the size test has to come first to
    // keep the lookup in bounds.
    return WriteRuns(band, runs, x, y, [&](Pixel value) { return value >= transparent.size() || !transparent[value]; });
}

}  // namespace qv
