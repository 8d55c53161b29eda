// Windows and OS/2 bitmaps: a header, a colour table, then rows from the bottom up, plain or run-length coded.

#include "readers/raster/bmp.h"

#include <algorithm>
#include <optional>

#include "readers/raster/raster_reader.h"

namespace qv {
namespace {

constexpr std::uint16_t kBmpMagic = 0x4D42;  // "BM"
constexpr std::uint32_t kOs2HeaderSize = 12;
constexpr std::int64_t kShortestFile = 54;
constexpr std::int64_t kPitchUnitsPerMetre = 10'000'000;

enum class BmpCompression : std::uint32_t { None = 0, Rle8 = 1, Rle4 = 2 };

// What follows a zero count in run data; any higher value counts literal pixels.
enum class RleEscape : std::uint8_t { EndOfRow = 0, EndOfPicture = 1, Delta = 2 };

struct BmpHeader {
    std::uint32_t size = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    int planes = 0;
    int bits = 0;
    BmpCompression compression = BmpCompression::None;
    std::int32_t pixelsPerMetreX = 0;
    std::int32_t pixelsPerMetreY = 0;
    std::uint32_t coloursUsed = 0;
    std::int64_t colourTable = 0;  // Its position.

    bool IsOs2() const { return size == kOs2HeaderSize; }
    std::size_t ColourCount() const { return bits <= kMaxPaletteDepth ? std::size_t{1} << bits : 0; }

    // The colours used, where the depth can reach them all, count the entries that the table holds.
    std::size_t StoredColours() const {
        return coloursUsed >= 1 && coloursUsed <= ColourCount() ? coloursUsed : ColourCount();
    }

    std::int64_t EntryBytes() const { return IsOs2() ? 3 : 4; }
    std::int64_t TableBytes() const { return static_cast<std::int64_t>(StoredColours()) * EntryBytes(); }

    // Some writers state the end of the info header as the pixels' start, and mean that the rows follow the table.
    std::int64_t PixelsStart(std::int64_t stated) const {
        return stated == colourTable && ColourCount() > 0 ? colourTable + TableBytes() : stated;
    }

    // Tables that stop where the pixels start, short of what the header implies, are common: an OS/2 header cannot
    // state a count, and many writers leave it 0. Pixels that start inside the headers or inside an entry are not.
    bool PixelsCanStartAt(std::int64_t pixelsStart) const {
        const std::int64_t room = pixelsStart - colourTable;
        return room >= TableBytes() || (room >= 0 && room % EntryBytes() == 0);
    }
    std::size_t ColoursBefore(std::int64_t pixelsStart) const {
        return std::min(StoredColours(), static_cast<std::size_t>((pixelsStart - colourTable) / EntryBytes()));
    }
};

Status ReadInfoHeader(FieldReader& in, BmpHeader& header) {
    const std::int64_t start = in.Position();
    header.size = in.U32();
    header.colourTable = start + header.size;
    header.width = header.IsOs2() ? in.I16() : in.I32();
    header.height = header.IsOs2() ? in.I16() : in.I32();
    header.planes = in.U16();
    header.bits = in.U16();
    if (header.IsOs2())
        return in.Result();
    header.compression = BmpCompression{in.U32()};
    in.Skip(4);  // The size of the pixel data; many writers leave it 0.
    header.pixelsPerMetreX = in.I32();
    header.pixelsPerMetreY = in.I32();
    header.coloursUsed = in.U32();
    return in.Result();
}

bool IsSupported(const BmpHeader& header) {
    constexpr int kDepths[] = {1, 2, 4, 8, 16, 24, 32};
    if (header.planes > 1)
        return false;
    switch (header.compression) {
    case BmpCompression::None: return std::ranges::count(kDepths, header.bits) > 0;
    case BmpCompression::Rle8: return header.bits == 8;
    case BmpCompression::Rle4: return header.bits == 4;
    }
    return false;
}

void SetResolution(Device& source, const BmpHeader& header) {
    const auto pitch = [](std::int64_t perMetre) {
        return perMetre > 0 ? (kPitchUnitsPerMetre + perMetre / 2) / perMetre : 0;
    };
    const std::int32_t perMetreY = header.pixelsPerMetreY != 0 ? header.pixelsPerMetreY : header.pixelsPerMetreX;
    SetPitchFromFile(source, pitch(header.pixelsPerMetreX), pitch(perMetreY));
}

// A table that is cut short is no error; its missing colours are black.
void ReadColourTable(Device& source, const BmpHeader& header, std::size_t count) {
    FieldReader in{*source.stream};
    in.Seek(header.colourTable);
    SetPalette(source, ReadPalette(in, count, header.IsOs2() ? ColourLayout::Bgr : ColourLayout::BgrPadded));
}

class PlainBmpReader final : public RasterReader {
public:
    PlainBmpReader(const BmpHeader& header, std::int64_t pixelsStart)
        : pixelsStart_{pixelsStart},
          storedRowBytes_{DivideRoundingUp(static_cast<std::size_t>(header.width) * header.bits, 32) * 4} {}

    std::int64_t StoredSize(int rows) const { return static_cast<std::int64_t>(storedRowBytes_) * rows; }

private:
    static constexpr std::size_t kWindowBytes = std::size_t{128} * 1024;

    Status ReadBand(Device& source, MutableBand& band) override {
        for (int row = 0; row < band.rows; ++row) {
            if (rowsInWindow_ == 0)
                QV_TRY(LoadWindow(source, source.height - RowsDelivered() - row));
            const Bytes stored = Bytes{window_}.subspan(--rowsInWindow_ * storedRowBytes_, storedRowBytes_);
            if (band.bits == kDirectColourDepth)
                WidenTriples(stored, band.Row(row), static_cast<std::size_t>(band.width));
            else
                std::ranges::copy(stored.first(band.rowBytes), band.Row(row).begin());
        }
        return Status::Ok;
    }

    // The file is read backwards, many rows at a time.
    Status LoadWindow(Device& source, int rowsLeft) {
        rowsInWindow_ = std::min(static_cast<std::size_t>(rowsLeft), kWindowBytes / storedRowBytes_);
        window_.resize(rowsInWindow_ * storedRowBytes_);
        return source.stream->ReadAt(pixelsStart_ + StoredSize(rowsLeft) - std::ssize(window_), window_);
    }

    std::int64_t pixelsStart_;
    std::size_t storedRowBytes_;
    ByteVector window_;
    std::size_t rowsInWindow_ = 0;  // Not yet delivered.
};

// Walks the run data of one row, from pixel `x` on. Pixels beyond the row's end are dropped, as some writers code their
// padding.
class RleRow {
public:
    RleRow(Stream& stream, int bits, MutableBytes row, std::size_t x = 0)
        : in_{stream}, bits_{bits}, row_{row}, x_{x} {}

    // Stops at the end of the row or of the picture, or at a delta that moves down; one along the row moves on in it.
    Status Decode(RleEscape& ending) {
        ending = RleEscape::EndOfRow;
        for (;;) {
            const std::uint8_t count = in_.U8();
            const std::uint8_t value = in_.U8();
            QV_TRY(in_.Result());
            if (count > 0) {
                Put(count, [&](std::size_t) { return value; });
                continue;
            }
            ending = RleEscape{value};
            if (ending > RleEscape::Delta) {
                CopyLiteral(value);
            } else if (ending == RleEscape::Delta) {
                QV_TRY(Move());
                if (rowsDown_ > 0)
                    return Status::Ok;
            } else {
                return Status::Ok;
            }
        }
    }

    std::size_t PixelsCoded() const { return x_; }
    int RowsDown() const { return rowsDown_; }

private:
    // The pixels that a delta passes over keep index 0.
    Status Move() {
        x_ += in_.U8();
        rowsDown_ = in_.U8();
        return in_.Result();
    }

    void CopyLiteral(std::size_t count) {
        std::array<std::uint8_t, UINT8_MAX + 1> literal;
        in_.Read(std::span{literal}.first(DivideRoundingUp(count * bits_, 16) * 2));
        Put(count, [&](std::size_t i) { return literal[i]; });
    }

    // `byteAt` gives the coded bytes, which hold one pixel each or two.
    void Put(std::size_t count, auto byteAt) {
        const std::size_t room = row_.size() * 8 / bits_;
        const std::size_t first = std::exchange(x_, x_ + count);
        for (std::size_t i = 0, x = first; x < std::min(x_, room); ++i, ++x) {
            if (bits_ == 8)
                row_[x] = byteAt(i);
            else
                row_[x / 2] |= (byteAt(i / 2) >> NibbleShift(i) & 0x0F) << NibbleShift(x);
        }
    }

    static int NibbleShift(std::size_t pixel) { return pixel % 2 == 0 ? 4 : 0; }

    FieldReader in_;
    int bits_;
    MutableBytes row_;
    std::size_t x_;
    int rowsDown_ = 0;
};

class RleBmpReader final : public RasterReader {
public:
    // Rows have no fixed size, so one pass finds where each starts. Those after the end of the picture, and those that
    // a delta passes over, stay blank; a delta past the top ends the picture.
    Status FindRows(Device& source, std::int64_t pixelsStart) {
        QV_TRY(source.stream->Seek(pixelsStart));
        RowStart next{pixelsStart, 0};
        for (auto ending = RleEscape::EndOfRow;
             ending != RleEscape::EndOfPicture && std::ssize(starts_) < source.height;) {
            starts_.emplace_back(next);
            RleRow row{*source.stream, source.bits, {}, next.x};
            QV_TRY(Tolerate(row.Decode(ending), row, source, std::ssize(starts_) - 1));
            const bool down = ending == RleEscape::Delta;
            next = {source.stream->Position(), down ? row.PixelsCoded() : 0};
            if (down)
                starts_.resize(std::min<std::int64_t>(std::ssize(starts_) + row.RowsDown() - 1, source.height));
        }
        return Status::Ok;
    }

private:
    // Where the run data of a stored row starts, and at which pixel.
    struct RowStart {
        std::int64_t position;
        std::size_t x;
    };

    // Some writers leave out the codes that end the last row.
    static Status Tolerate(Status status, const RleRow& row, const Device& source, std::int64_t storedRow) {
        const bool lastRowIsWhole =
            storedRow == source.height - 1 && std::cmp_greater_equal(row.PixelsCoded(), source.width);
        return status == Status::UnexpectedEnd && lastRowIsWhole ? Status::Ok : status;
    }

    Status ReadBand(Device& source, MutableBand& band) override {
        for (int i = 0; i < band.rows; ++i) {
            const int storedRow = source.height - 1 - RowsDelivered() - i;
            if (storedRow >= std::ssize(starts_) || !starts_[storedRow])
                continue;
            const auto [position, x] = *starts_[storedRow];
            QV_TRY(source.stream->Seek(position));
            RleRow row{*source.stream, band.bits, band.Row(i), x};
            RleEscape ending;
            QV_TRY(Tolerate(row.Decode(ending), row, source, storedRow));
        }
        return Status::Ok;
    }

    std::vector<std::optional<RowStart>> starts_;  // Bottom row first.
};

Status OpenPixels(Device& source, const BmpHeader& header, std::int64_t statedStart) {
    const std::int64_t pixelsStart = header.PixelsStart(statedStart);
    if (!IsSupported(header) || !header.PixelsCanStartAt(pixelsStart))
        return Status::Corrupt;
    QV_TRY(DescribeRaster(source, header.width, header.height, header.bits));
    SetResolution(source, header);
    if (header.ColourCount() > 0)
        ReadColourTable(source, header, header.ColoursBefore(pixelsStart));

    if (header.compression == BmpCompression::None) {
        auto reader = std::make_unique<PlainBmpReader>(header, pixelsStart);
        QV_TRY(CheckFileCanHold(source, pixelsStart + reader->StoredSize(header.height)));
        source.driverState = std::move(reader);
    } else {
        auto reader = std::make_unique<RleBmpReader>();
        QV_TRY(reader->FindRows(source, pixelsStart));
        source.driverState = std::move(reader);
    }
    return Status::Ok;
}

}  // namespace

Status BmpOpen(Device& source) {
    QV_TRY(CheckFileCanHold(source, kShortestFile));
    FieldReader in{*source.stream};
    if (in.U16() != kBmpMagic)
        return FirstError(in.Result(), Status::WrongFlavour);
    in.Skip(8);  // The file's size and two reserved words.
    const std::int64_t pixelsStart = in.U32();
    BmpHeader header;
    QV_TRY(ReadInfoHeader(in, header));
    return OpenPixels(source, header, pixelsStart);
}

Status DibOpen(Device& source) {
    FieldReader in{*source.stream};
    BmpHeader header;
    QV_TRY(ReadInfoHeader(in, header));
    const auto colours = static_cast<std::int64_t>(header.coloursUsed != 0 ? header.coloursUsed : header.ColourCount());
    return OpenPixels(source, header, header.colourTable + colours * header.EntryBytes());
}

}  // namespace qv
