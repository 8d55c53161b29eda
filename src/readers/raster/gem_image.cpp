// GEM bit images: scan lines of up to four planes, coded as solid runs, patterns and literal strings.

#include "readers/raster/describe.h"
#include "readers/raster/formats.h"
#include "readers/raster/row_reader.h"

namespace qv {
namespace {

// GemImgOpen reads a big-endian header, describes a planar raster with fixed colours and moves the
// stream to the first item. GemImgReader then decodes one scan line, all planes after one another,
// into a buffer and copies it to as many rows as the line stands for. Items are read until a
// plane's part of the buffer is full, and each must end within that part.
constexpr std::size_t kHeaderSize = 16;
constexpr int kMostPlanes = 4;
constexpr int kPitchUnitsPerMicrometre = 10;

constexpr std::uint8_t kPatternItem = 0x00;
constexpr std::uint8_t kStringItem = 0x80;
constexpr std::uint8_t kReplicationMarker = 0xFF;

constexpr Rgb kColours[] = {kWhite,        {255, 0, 0},     {0, 255, 0},   {255, 255, 0}, {0, 0, 255}, {255, 0, 255},
                            {0, 255, 255}, {170, 170, 170}, {85, 85, 85},  {170, 0, 0},   {0, 170, 0}, {170, 170, 0},
                            {0, 0, 170},   {170, 0, 170},   {0, 170, 170}, kBlack};

// Takes `count` bytes from the front of `row`; an item may not pass the end of its row.
Status Claim(MutableBytes& row, std::size_t count, MutableBytes& part) {
    // The test comes before the spans are cut, since taking more than a span holds is undefined.
    // On failure both spans stay as they were.
    if (count > row.size())
        return Status::WrongFlavour;
    part = row.first(count);
    row = row.subspan(count);
    return Status::Ok;
}

class GemImgReader final : public RowReader {
public:
    // The buffer's size uses planeBytes_, so that member must stay declared before line_. The
    // raster must be described first, as width and plane count come from it.
    GemImgReader(const Device& source, std::size_t patternBytes)
        : stream_{*source.stream},
          patternBytes_{patternBytes},
          planeBytes_{DivideRoundingUp<std::size_t>(source.width, 8)},
          line_(planeBytes_ * source.bits) {}

private:
    Status ReadRow(const MutableBand& band, int row) override {
        // A loop, because a replication count of 0 leaves no copies: that scan line is dropped and
        // the next one read.
        while (copiesLeft_ == 0)
            QV_TRY(ReadScanLine());
        --copiesLeft_;
        for (int plane = 0; plane < band.Planes(); ++plane)
            std::memcpy(band.Row(row, plane).data(), &line_[plane * planeBytes_], planeBytes_);
        return Status::Ok;
    }

    Status ReadScanLine() {
        // Set before the items are read, so that a replication item can replace it.
        copiesLeft_ = 1;
        for (std::size_t start = 0; start < line_.size(); start += planeBytes_) {
            // ReadItem shortens `row` by what it fills, and the plane is complete when nothing
            // remains.
            for (MutableBytes row{&line_[start], planeBytes_}; !row.empty();)
                QV_TRY(ReadItem(row));
        }
        return Status::Ok;
    }

    Status ReadItem(MutableBytes& row) {
        std::uint8_t item = 0;
        QV_TRY(ReadByte(stream_, item));
        MutableBytes part;
        if (item != kPatternItem && item != kStringItem) {
            // The low seven bits are the count and the top bit the value: 0x05 gives five bytes of
            // 0x00, 0x83 three of 0xFF. The two items without a count were ruled out above.
            QV_TRY(Claim(row, item % kStringItem, part));
            std::fill(part.begin(), part.end(), item > kStringItem ? 0xFF : 0x00);
            return Status::Ok;
        }
        std::uint8_t count = 0;
        QV_TRY(ReadByte(stream_, count));
        // A pattern that is to appear 0 times announces a replication count instead.
        if (item == kPatternItem)
            return count > 0 ? ReadPattern(count, row) : ReadReplication(row);
        QV_TRY(Claim(row, count, part));
        return ReadBytes(stream_, part);
    }

    Status ReadPattern(std::size_t times, MutableBytes& row) {
        MutableBytes part;
        QV_TRY(Claim(row, times * patternBytes_, part));
        QV_TRY(ReadBytes(stream_, part.first(patternBytes_)));
        // Each byte is copied from one pattern length before it, so the copy has to run forwards
        // over bytes it has just written. With 2 pattern bytes and 3 times, bytes 2 to 5 repeat
        // bytes 0 and 1.
        for (std::size_t at = patternBytes_; at < part.size(); ++at)
            part[at] = part[at - patternBytes_];
        return Status::Ok;
    }

    // Says how many lines the scan line stands for, and so belongs at its start.
    Status ReadReplication(Bytes row) {
        std::uint8_t marker = 0;
        QV_TRY(ReadByte(stream_, marker));
        // The remaining part starts where the buffer does only in the first plane and while no
        // byte has been filled.
        if (marker != kReplicationMarker || row.data() != line_.data())
            return Status::WrongFlavour;
        return ReadByte(stream_, copiesLeft_);
    }

    Stream& stream_;
    std::size_t patternBytes_;
    std::size_t planeBytes_;
    ByteVector line_;
    std::uint8_t copiesLeft_ = 0;
};

void SetFixedPalette(Device& source) {
    if (source.bits == 1)
        return SetBilevelPalette(source, Bilevel::ZeroIsWhite);
    SetPalette(source, Palette(std::begin(kColours), std::end(kColours)));
    source.paletteInfo.whiteIndex = 0;
    source.paletteInfo.blackIndex = source.paletteInfo.highestIndex;
}

}  // namespace

Status GemImgOpen(Device& source) {
    std::array<std::uint8_t, kHeaderSize> header{};
    QV_TRY(ReadBytes(*source.stream, header));
    FieldReader in{header, std::endian::big};
    in.Skip(2);  // The version.
    const int headerWords = in.U16();
    const int planes = in.U16();
    const std::size_t patternBytes = in.U16();
    const int pixelWidth = in.U16();
    const int pixelHeight = in.U16();
    const int width = in.U16();
    if (planes > kMostPlanes)
        return Status::WrongFlavour;
    // The height is read inside the call, directly after the width, so no other field may be read
    // in between.
    QV_TRY(DescribeRaster(source, width, in.U16(), planes, BandForm::Planar));
    SetPitch(source, pixelWidth * kPitchUnitsPerMicrometre, pixelHeight * kPitchUnitsPerMicrometre);
    SetFixedPalette(source);
    source.driverState = std::make_unique<GemImgReader>(source, patternBytes);
    // The header gives its own length in 16-bit words: 8 words put the stream at byte 16, and a
    // longer header has its additional words passed over.
    return source.stream->Seek(2 * headerWords);
}

}  // namespace qv
