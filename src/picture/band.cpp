// The layout of raster bands.

#include "picture/band.h"

#include <algorithm>
#include <cstring>

#include "picture/payload.h"

namespace qv {
namespace {

// Lays out raster bands as a 12-byte header followed by padded rows, and turns that layout into
// views of the pixels and back. A shape gives the row and band sizes, and both reading and
// allocating use them to place the pixel span straight in the operator's data, without a copy. The
// rest converts rows between 3-byte and 4-byte pixels, and checks a picture's size before bands
// are made for it.
struct BandHeader {
    std::int16_t x;
    std::uint16_t firstRow;
    std::uint16_t width;
    std::uint16_t rows;
    std::uint16_t bits;
    std::uint16_t planeSize;  // 0 in a packed band.

    static void Fields(auto& header, auto& io) {
        io(header.x, header.firstRow, header.width, header.rows, header.bits, header.planeSize);
    }
};

// The header is copied to the operator as raw memory, so its six 16-bit fields must have no
// padding between them.
static_assert(sizeof(BandHeader) == kBandHeaderSize);

bool IsPossibleDepth(int bits) {
    return bits >= 1 && bits <= kMaxBandDepth;
}

// Places are stored in 16 bits, which a picture reads as unsigned and a drawing as signed.
bool FitsHeader(const BandShape& shape) {
    const auto isPlace = [](int value) { return value >= INT16_MIN && value <= UINT16_MAX; };
    return isPlace(shape.x) && isPlace(shape.firstRow) && std::in_range<std::uint16_t>(shape.width) &&
           std::in_range<std::uint16_t>(shape.rows) && IsPossibleDepth(shape.bits);
}

template <class Byte>
Status ViewBand(OpWord word, std::span<Byte> data, BasicBand<Byte>& band) {
    BandHeader header{};
    QV_TRY(ReadOp({word, data}, header));
    band.form = word.Code() == Gop::BitmapBand ? BandForm::Planar : BandForm::Packed;
    // In a packed band only the low byte is the depth: a stored 0x0118 reads as 24.
    band.bits = band.form == BandForm::Planar ? header.bits : header.bits & UINT8_MAX;
    band.width = header.width;
    band.rows = header.rows;
    band.firstRow = header.firstRow;
    band.x = header.x;
    // The rows that the header claims must fit behind it. On failure the shape in `band` is
    // already overwritten, but rowBytes and pixels are not.
    if (!IsPossibleDepth(band.bits) || band.PixelBytes() > data.size() - kBandHeaderSize)
        return Status::Corrupt;
    band.rowBytes = band.RowBytes();
    band.pixels = data.subspan(kBandHeaderSize, band.PixelBytes());
    return Status::Ok;
}

}  // namespace

std::size_t BandShape::RowBytes() const {
    // Ten pixels of 5 bits take 8-bit cells when packed, so 80 bits or 10 bytes; a plane of them
    // has 10 bits, padded to 2 bytes.
    const std::size_t rowBits = static_cast<std::size_t>(width) * (form == BandForm::Planar ? 1 : CellBits(bits));
    return DivideRoundingUp(rowBits, 16) * 2;
}

int BandShape::RowsPerBand(std::size_t budget) const {
    // At least 1, so that a width of 0 does not divide by zero.
    const std::size_t bytesPerRow = std::max<std::size_t>(RowBytes() * Planes(), 1);
    return static_cast<int>(std::max<std::size_t>(std::min(budget, kMaxBandBytes) / bytesPerRow, 1));
}

Status ReadBand(OpView op, Band& band) {
    return ViewBand(op.word, op.data, band);
}

Status ReadBand(GraphOp& op, MutableBand& band) {
    return ViewBand(op.word, op.Data(), band);
}

Status BandAlloc(const BandShape& shape, GraphOp& op, MutableBand& band) {
    if (!FitsHeader(shape))
        return Status::OutOfBounds;
    const Gop code = shape.form == BandForm::Planar ? Gop::BitmapBand : Gop::PixmapBand;
    QV_TRY(op.Alloc(code, kBandHeaderSize + shape.PixelBytes()));
    // Comes after the allocation, because it checks the shape against the operator's size and
    // writes into its data.
    QV_TRY(BandSetHeader(op, shape));
    band = {shape, shape.RowBytes(), op.Data().subspan(kBandHeaderSize)};
    return Status::Ok;
}

Status BandSetHeader(GraphOp& op, const BandShape& shape) {
    // The ranges are tested first, since a negative width or row count would become a huge
    // unsigned size.
    if (!FitsHeader(shape) || kBandHeaderSize + shape.PixelBytes() > op.Data().size())
        return Status::OutOfBounds;
    const auto word = [](auto value) { return static_cast<std::uint16_t>(value); };
    const std::size_t planeSize = shape.form == BandForm::Planar ? shape.RowBytes() * shape.rows : 0;
    // Negative places keep their bit pattern: row -1 is stored as 65535, which Place() turns back
    // into -1.
    const BandHeader header{shape.Place().x,  word(shape.firstRow), word(shape.width),
                            word(shape.rows), word(shape.bits),     word(planeSize)};
    std::memcpy(op.Data().data(), &header, sizeof header);
    return Status::Ok;
}

// Both loops move pixels two at a time as 64-bit words, four in each step, and leave the last few, where such a word
// would overrun, to a loop that moves one pixel as a 32-bit word, and the very last pixel to the end.
namespace {

constexpr std::uint64_t kFirstPixel = 0xFFFFFF;
constexpr std::uint64_t kSecondCell = kFirstPixel << 32;
constexpr std::uint64_t kSecondTriple = kFirstPixel << 24;

std::uint64_t LoadPair(const std::uint8_t* bytes) {
    std::uint64_t word = 0;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

void StorePair(std::uint8_t* bytes, std::uint64_t word) {
    std::memcpy(bytes, &word, sizeof word);
}

}  // namespace

void WidenTriples(Bytes triples, MutableBytes cells, std::size_t count) {
    if (count == 0)
        return;
    const std::uint8_t* from = triples.first(3 * count).data();
    std::uint8_t* to = cells.first(kDirectCellBytes * count).data();
    // The masks take the first pixel from the low bytes of a word, which holds only in this byte
    // order. NarrowCells depends on it too.
    static_assert(std::endian::native == std::endian::little);
    // The second load reaches byte 13, while four triples end at byte 11, so a fifth pixel must
    // follow.
    for (; count > 4; count -= 4, from += 12, to += 4 * kDirectCellBytes) {
        const std::uint64_t first = LoadPair(from);
        const std::uint64_t second = LoadPair(from + 6);
        // The shift moves the second triple from bits 24-47 to bits 32-55. The masks clear each
        // cell's fourth byte and drop the two bytes that belong to the third pixel.
        StorePair(to, (first & kFirstPixel) | (first << 8 & kSecondCell));
        StorePair(to + 8, (second & kFirstPixel) | (second << 8 & kSecondCell));
    }
    constexpr std::uint32_t kColourBits = 0x00FFFFFF;
    for (; count > 1; --count, from += 3, to += kDirectCellBytes) {
        std::uint32_t cell;
        std::memcpy(&cell, from, sizeof cell);
        cell &= kColourBits;
        std::memcpy(to, &cell, sizeof cell);
    }
    std::memcpy(to, from, 3);
    to[3] = 0;
}

// The two bytes that each pair leaves spare behind its triples are overwritten by the next.
void NarrowCells(Bytes cells, MutableBytes triples, std::size_t count) {
    if (count == 0)
        return;
    const std::uint8_t* from = cells.first(kDirectCellBytes * count).data();
    std::uint8_t* to = triples.first(3 * count).data();
    // Here the stores set the limit: the second one writes up to byte 13 of the triples, though
    // the loads stay within the four cells.
    for (; count > 4; count -= 4, from += 4 * kDirectCellBytes, to += 12) {
        const std::uint64_t first = LoadPair(from);
        const std::uint64_t second = LoadPair(from + 8);
        // Shifting right by 8 closes the gap left by the first cell's fourth byte, so the two
        // triples lie together in the low six bytes.
        StorePair(to, (first & kFirstPixel) | (first >> 8 & kSecondTriple));
        StorePair(to + 6, (second & kFirstPixel) | (second >> 8 & kSecondTriple));
    }
    for (; count > 1; --count, from += kDirectCellBytes, to += 3)
        std::memcpy(to, from, kDirectCellBytes);
    std::memcpy(to, from, 3);
}

Status CheckRasterSize(std::int64_t width, std::int64_t height, int bits, BandForm form) {
    if (width <= 0 || height <= 0 || !IsPossibleDepth(bits))
        return Status::Corrupt;
    // This also makes the narrowing of the width to int below lossless.
    if (width > kMaxPictureSide || height > kMaxPictureSide)
        return Status::OutOfBounds;
    // Only a single row has to fit one band, since a picture can be split into as many bands as
    // its height needs.
    const BandShape row{form, bits, static_cast<int>(width), 1};
    return row.PixelBytes() <= kMaxBandBytes ? Status::Ok : Status::OutOfBounds;
}

}  // namespace qv
