// The parts of a device-independent bitmap.

#include "writers/bitmap_parts.h"

#include <algorithm>
#include <array>

#include "raster/palette.h"

namespace qv {
namespace {

// Sets up a destination for packed bands and turns their rows into the parts of a bitmap: header,
// colour table and padded rows. The depth is settled first, because palette, row length and header
// follow from it. Bands then pass through RowWriter, which hands single rows to a derived writer.
// BottomUpRows places such rows from the end of the pixel data towards its start, and needs a last
// Flush for a block that is not full.
constexpr std::size_t kRowBlockBytes = std::size_t{256} * 1024;
constexpr std::size_t kRowAlignmentBits = 32;
constexpr std::size_t kTripleSize = 3;

}  // namespace

// Zero, negative depths and those above 8 fall through to 24; 2 gives 4, and 5 gives 8.
int BitmapDepth(int bits) {
    for (const int depth : {1, 4, kMaxPaletteDepth}) {
        if (bits > 0 && bits <= depth)
            return depth;
    }
    return kDirectColourDepth;
}

Status SetUpBitmapDevice(const Device& source, Device& destination, std::string_view key, int bits) {
    destination.key = key;
    destination.capList = kPackedBandCaps;
    destination.flags = {DeviceFlag::Raster, DeviceFlag::PackedBands, DeviceFlag::YDown};
    destination.end = false;
    // Set before the call below, which sizes the palette by it.
    destination.bits = bits;
    return SetUpDestPalette(source, destination);
}

Status SetUpDestPalette(const Device& source, Device& destination) {
    destination.paletteInfo = {};
    destination.palette.clear();
    if (destination.bits > kMaxPaletteDepth)
        return Status::Ok;
    destination.paletteInfo = {.componentBits = 8,
                               .flags = PaletteFlag::Indexed,
                               .highestIndex = static_cast<std::uint16_t>((1 << destination.bits) - 1)};
    return PaletteBuildDest(source, destination);
}

std::size_t BitmapRowLength(BitmapShape shape) {
    // Widened before the product, which could overflow an int. Five pixels of 4 bits are 20 bits,
    // padded to 32, so 4 bytes.
    return RoundUpTo(static_cast<std::size_t>(shape.width) * shape.bits, kRowAlignmentBits) / 8;
}

void StoreBitmapRow(Bytes row, BitmapShape shape, MutableBytes stored) {
    std::size_t filled = 0;
    if (shape.bits == kDirectColourDepth) {
        // Bounded by the row too, so a short one is not read past its end.
        const std::size_t pixels = std::min(static_cast<std::size_t>(shape.width), row.size() / kDirectCellBytes);
        NarrowCells(row, stored, pixels);
        filled = pixels * kTripleSize;
    } else {
        filled = std::min(row.size(), stored.size());
        std::copy_n(row.begin(), filled, stored.begin());
    }
    std::ranges::fill(stored.subspan(filled), 0);
}

void WriteInfoHeader(FieldWriter& out, BitmapShape shape, const InfoHeaderExtras& extras) {
    out.U32(kInfoHeaderSize).I32(shape.width).I32(shape.height).U16(1).U16(shape.bits);
    out.U32(extras.compression).U32(extras.imageSize).U32(extras.pixelsPerMetreX).U32(extras.pixelsPerMetreY);
    out.U32(static_cast<std::int64_t>(extras.coloursUsed)).U32(0);
}

// Put together first and written at once, since a table has up to a thousand bytes.
void WriteColourTable(FieldWriter& out, const Palette& palette, std::size_t entrySize) {
    ByteVector table(palette.size() * entrySize);
    for (std::size_t entry = 0; entry < palette.size(); ++entry) {
        const Rgb colour = palette[entry];
        const std::array<std::uint8_t, kTripleSize> triple{colour.blue, colour.green, colour.red};
        std::ranges::copy(triple, table.begin() + static_cast<std::ptrdiff_t>(entry * entrySize));
    }
    out.Write(table);
}

Status RowWriter::Next(Device& destination) {
    while (destination.opStream->Read(op_)) {
        if (op_.Code() != Gop::PixmapBand)
            continue;
        Band band;
        QV_TRY(ReadBand(op_, band));
        // The count lives in the object, so it runs on from band to band.
        for (int row = 0; row < band.rows && rowCount_ < destination.height; ++row, ++rowCount_)
            QV_TRY(PutRow(destination, band.Row(row)));
        QV_TRY(CheckCancel(destination));
    }
    return destination.opStream->Error();
}

// A block is whole rows, at least 256 KiB unless the picture is smaller: rows of 1000 bytes give
// 263 to a block. The row length is a divisor here, so it must not be zero.
BottomUpRows::BottomUpRows(const Device& destination, std::int64_t start)
    : stream_{*destination.stream},
      shape_{BitmapShapeOf(destination)},
      rowLength_{BitmapRowLength(shape_)},
      blockSize_{std::min<std::size_t>(DivideRoundingUp(kRowBlockBytes, rowLength_), destination.height) * rowLength_},
      end_{start + static_cast<std::int64_t>(rowLength_) * destination.height} {}

Status BottomUpRows::Put(Bytes row) {
    block_.resize(blockSize_);
    waiting_ += rowLength_;
    // Each new row goes just before the earlier ones, so the block is already in file order.
    StoreBitmapRow(row, shape_, MutableBytes{block_}.last(waiting_).first(rowLength_));
    return waiting_ == blockSize_ ? Flush() : Status::Ok;
}

Status BottomUpRows::Flush() {
    if (waiting_ == 0)
        return Status::Ok;
    // With 300 rows of 1000 bytes from 54, the first block goes to 37054 and the last 37 rows to
    // 54.
    end_ -= static_cast<std::int64_t>(waiting_);
    return stream_.WriteAt(end_, Bytes{block_}.last(std::exchange(waiting_, 0)));
}

}  // namespace qv
