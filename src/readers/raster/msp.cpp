// Monochrome MSP paint files: plain rows in version 1, and run-length rows behind a table of their sizes in version 2.

#include "readers/raster/describe.h"
#include "readers/raster/formats.h"
#include "readers/raster/row_reader.h"

namespace qv {
namespace {

constexpr std::size_t kHeaderSize = 32;
constexpr std::size_t kCheckedWords = 13;
constexpr std::string_view kPlainKey = "DanM";
constexpr std::string_view kEncodedKey = "LinS";
constexpr std::uint8_t kWhitePixels = 0xFF;

constexpr Cap kMspCaps[] = {{Gop::BitmapBand}, {Gop::Palette}};

// XORs the first 13 words, 26 of the 32 bytes, which must cancel out: 5, 3, 6 and ten zeros hold,
// as 5 ^ 3 is 6. A header of zeros holds too, so MspOpen still has to compare the key.
bool ChecksumHolds(Bytes header) {
    FieldReader in{header};
    unsigned sum = 0;
    for (std::size_t i = 0; i < kCheckedWords; ++i)
        sum ^= in.U16();
    return sum == 0;
}

// A count of literal bytes, or 0 and then a count and a byte to repeat.
Status ReadPacket(Stream& stream, Packet& packet) {
    // The bytes 3, a, b, c give three literals; 0, 5, v give five copies of v.
    std::uint8_t count = 0;
    QV_TRY(ReadByte(stream, count));
    packet = {PacketKind::Literal, count};
    if (count != 0)
        return Status::Ok;
    QV_TRY(ReadByte(stream, count));
    return ReadRepeat(stream, count, packet);
}

class MspReader final : public RowReader {
public:
    MspReader(Stream& stream, ByteVector rowSizes) : stream_{stream}, rowSizes_{std::move(rowSizes)} {}

private:
    Status ReadRow(const MutableBand& band, int row) override {
        // Only the bytes that hold pixels are filled: a width of 100 takes 13.
        MutableBytes pixels = band.Row(row).first(DivideRoundingUp(band.width, 8));
        if (rowSizes_.empty())
            return ReadBytes(stream_, pixels);
        const std::size_t size = WordAt(rowSizes_, 2 * static_cast<std::size_t>(PageRow(row)));
        // An empty record stands for a white row and has no bytes in the Stream.
        if (size == 0) {
            std::fill(pixels.begin(), pixels.end(), kWhitePixels);
            return Status::Ok;
        }
        // FillFromRecord shortens `pixels` as it goes, so anything left in it means that the
        // record was too small for the row.
        QV_TRY(FillFromRecord(stream_, size, pixels, ReadPacket));
        return pixels.empty() ? Status::Ok : Status::UnexpectedEnd;
    }

    Stream& stream_;
    ByteVector rowSizes_;  // A word for each row; none in version 1.
};

}  // namespace

Status MspOpen(Device& source) {
    std::array<std::uint8_t, kHeaderSize> header{};
    if (source.stream->Read(header) != header.size() || !ChecksumHolds(header))
        return Status::WrongFlavour;
    FieldReader in{header};
    const std::string_view key = AsText(in.Take(kPlainKey.size()));
    if (key != kPlainKey && key != kEncodedKey)
        return Status::WrongFlavour;
    // The width is read in a statement of its own, since C++ does not fix the order in which two
    // reads among one call's arguments would run.
    const int width = in.I16();
    QV_TRY(DescribeRaster(source, width, in.I16(), 1, BandForm::Planar));
    source.capList = kMspCaps;
    // A zero cannot be divided by, so it sets no pitch here. Words of 1 and 2 make the second
    // pitch twice the default.
    if (const int aspectX = in.U16(); aspectX != 0)
        SetPitch(source, kDefaultPitch, kDefaultPitch * in.U16() / aspectX);
    SetBilevelPalette(source, Bilevel::ZeroIsBlack, kPaintPalette);

    // For the plain key the table is empty, the read takes nothing, and the rows follow the header
    // directly.
    ByteVector rowSizes(key == kEncodedKey ? 2 * source.height : 0);
    QV_TRY(ReadBytes(*source.stream, rowSizes));
    source.driverState = std::make_unique<MspReader>(*source.stream, std::move(rowSizes));
    return Status::Ok;
}

}  // namespace qv
