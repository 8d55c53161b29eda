// Windows icons: the colours of the first image, without its mask.

#include "readers/raster/describe.h"
#include "readers/raster/formats.h"
#include "readers/raster/row_reader.h"

namespace qv {
namespace {

// IcoOpen checks the first directory entry and the bitmap header it points to, then reads colours
// and pixels in one pass. The pixels are held in memory because they are stored from the bottom
// up, and IcoReader hands them out from the end. The stream is not used after opening.
constexpr std::uint16_t kIconType = 1;
constexpr std::uint32_t kBitmapHeaderSize = 40;
constexpr int kRowAlignmentBits = 32;

struct IconEntry {
    int width = 0;
    int height = 0;
    int bits = 0;
    std::uint32_t offset = 0;
};

// Width and height are tested separately, so an icon of 16 by 32 passes.
bool IsIconSide(int pixels) {
    return pixels == 16 || pixels == 32 || pixels == 64;
}

// Eight colours are stored in 4 bits like sixteen. The result 0 marks a count that cannot be read.
int DepthOf(int colourCount) {
    switch (colourCount) {
    case 2: return 1;
    case 8:
    case 16: return 4;
    case 256: return 8;
    default: return 0;
    }
}

Status ReadFirstEntry(FieldReader& in, IconEntry& entry) {
    if (in.U16() != 0 || in.U16() != kIconType)
        return Status::WrongFlavour;
    in.Skip(2);  // The number of images.
    entry.width = in.U8();
    entry.height = in.U8();
    entry.bits = DepthOf(in.U16());
    in.Skip(8);  // Planes, depth and size, which many writers leave 0.
    entry.offset = in.U32();
    return IsIconSide(entry.width) && IsIconSide(entry.height) && entry.bits != 0 ? Status::Ok : Status::WrongFlavour;
}

Status CheckBitmapHeader(FieldReader& in, const IconEntry& entry) {
    in.Seek(entry.offset);
    if (in.U32() != kBitmapHeaderSize)
        return Status::WrongFlavour;
    in.Skip(8);                                                    // The size, whose height includes the mask.
    // The operands are evaluated from left to right, so the fields are read in file order.
    if (in.U16() != 1 || in.U16() != entry.bits || in.U32() != 0)  // Planes, depth, compression.
        return Status::WrongFlavour;
    // The checks stop 20 bytes into the header, so the colour table behind it is reached by an
    // absolute position. The sum is made in 64 bits because a large offset could wrap in 32.
    in.Seek(std::int64_t{entry.offset} + kBitmapHeaderSize);
    return in.Result();
}

class IcoReader final : public RowReader {
public:
    IcoReader(ByteVector pixels, std::size_t storedRowBytes)
        : pixels_{std::move(pixels)}, storedRowBytes_{storedRowBytes} {}

private:
    Status ReadRow(const MutableBand& band, int row) override {
        // For 32 rows of 4 bytes, row 0 takes the last 4 of the 128 bytes and row 31 starts at
        // byte 0.
        const Bytes stored = Bytes{pixels_}.last((PageRow(row) + 1) * storedRowBytes_);
        std::copy_n(stored.begin(), band.rowBytes, band.Row(row).begin());
        return Status::Ok;
    }

    ByteVector pixels_;  // The bottom row first.
    std::size_t storedRowBytes_;
};

}  // namespace

Status IcoOpen(Device& source) {
    FieldReader in{*source.stream};
    IconEntry entry;
    QV_TRY(ReadFirstEntry(in, entry));
    QV_TRY(CheckBitmapHeader(in, entry));
    QV_TRY(DescribeRaster(source, entry.width, entry.height, entry.bits));
    SetMatchedPalette(source, ReadPalette(in, std::size_t{1} << entry.bits, ColourLayout::BgrPadded), kPlainPalette);
    // Stored rows are padded to 32 bits: 16 pixels of 1 bit take 4 bytes, of which 2 hold pixels.
    const std::size_t storedRowBytes = RoundUpTo(entry.width * entry.bits, kRowAlignmentBits) / 8;
    ByteVector pixels(storedRowBytes * entry.height);
    // Confirms that the colours were read before the stream is used directly, which must stand
    // right behind them.
    QV_TRY(in.Result());
    QV_TRY(ReadBytes(*source.stream, pixels));
    source.driverState = std::make_unique<IcoReader>(std::move(pixels), storedRowBytes);
    return Status::Ok;
}

}  // namespace qv
