// DataBeam DBX images: big-endian records, each with some rows of one plane. As they may come in any order, the whole
// picture is put together before its first band.

#include "base/memory_stream.h"
#include "readers/raster/describe.h"
#include "readers/raster/fax/formats.h"
#include "readers/raster/fax/g3_decoder.h"
#include "readers/raster/row_reader.h"

namespace qv {
namespace {

// Opens a DBX picture in three steps: DbxOpen checks the file header, ReadImageHeader sets the
// size, planes and palette, and DbxReader walks the records. Each record names its plane and first
// row, and its rows are copied or fax-decoded into row_, then written to their place in image_.
// Bands are served from image_ afterwards, through ReadRow. The reader takes its dimensions from
// the Device when it is built, so the image header must be read first.
constexpr auto kOrder = std::endian::big;

// Decoded rows keep their first pixel in the lowest bit, up to this width.
constexpr int kWidestReversedRow = 32760;

enum class DbxCoding : std::uint8_t { Plain = 1, OneDimensional = 2, TwoDimensional = 5 };

// Built from a start position alone, it acts as a record that ends there, so that the first real
// header is read at that place.
struct DbxRecord {
    std::int64_t end = 0;
    DbxCoding coding{};
    int row = 0;
    int plane = 0;
};

// Only the first byte of a component counts.
Status ReadColours(Device& source, std::int64_t start, std::size_t count, int componentBits, int componentBytes) {
    FieldReader in{*source.stream};
    in.Seek(start);
    // Colours that the planes cannot reach are not read: 256 colours in a picture of 4 planes give
    // 16 entries.
    Palette palette(std::min(count, std::size_t{1} << source.bits));
    for (Rgb& colour : palette) {
        // Components narrower than 8 bits are moved to the top of the byte: at 6 bits, 63 becomes
        // 63 << 2 = 252. The skip then passes over the component's other bytes.
        for (std::uint8_t* component : {&colour.red, &colour.green, &colour.blue}) {
            *component = static_cast<std::uint8_t>(in.U8() << (8 - std::min(componentBits, 8)));
            in.Skip(std::max(componentBytes - 1, 0));
        }
    }
    SetMatchedPalette(source, std::move(palette), kDocumentPalette);
    source.paletteInfo.highestIndex = static_cast<std::uint16_t>(count);
    return in.Result();
}

Status ReadImageHeader(Device& source, std::int64_t start) {
    constexpr std::size_t kSize = 78, kPlanesAt = 7, kTopAt = 10, kLeftAt = 12, kWidthAt = 14, kHeightAt = 16,
                          kColoursAt = 29, kComponentBitsAt = 64, kComponentBytesAt = 65, kPaletteAt = 66;
    std::array<std::uint8_t, kSize> header{};
    QV_TRY(source.stream->Seek(start));
    QV_TRY(ReadBytes(*source.stream, header));
    const auto word = [&](std::size_t offset) { return WordAt(header, offset, kOrder); };
    if (header[kPlanesAt] > kMaxPaletteDepth)
        return Status::Corrupt;
    QV_TRY(DescribeRaster(source, word(kWidthAt), word(kHeightAt), header[kPlanesAt], BandForm::Planar));
    // The casts make the offsets signed: 0xFFFF is -1.
    source.x = static_cast<std::int16_t>(word(kLeftAt));
    source.y = static_cast<std::int16_t>(word(kTopAt));
    // The palette's position counts from the image header, while that of the records in DbxOpen
    // counts from the start of the file.
    return ReadColours(source, start + LongAt(header, kPaletteAt, kOrder), word(kColoursAt), header[kComponentBitsAt],
                       header[kComponentBytesAt]);
}

class DbxReader final : public RowReader {
public:
    DbxReader(const Device& source, std::unique_ptr<G3Decoder> decoder)
        : stream_{*source.stream},
          decoder_{std::move(decoder)},
          width_{source.width},
          height_{source.height},
          planes_{source.bits},
          row_(DivideRoundingUp(source.width, 8)) {}

    Status ReadRecords(const Device& source, std::int64_t start) {
        // A header that cannot be read in full ends the walk without an error; what is missing is
        // judged below.
        for (DbxRecord record{start}; ReadRecordHeader(record);) {
            QV_TRY(CheckCancel(source));
            QV_TRY(record.coding == DbxCoding::Plain ? CopyRows(record) : DecodeRows(record));
        }
        if (decoder_->DamagedRows() != 0)
            DeviceWarn(source, Warning::DamagedFaxCoding);
        // Rows are counted per plane. With 4 planes of 100 rows and 380 stored, 20 are missing; at
        // a width of 800 that is 20 * 800 / 4 = 4000 pixels of 4 bits.
        const std::int64_t missingRows = std::int64_t{planes_} * height_ - rowsStored_;
        return rowsStored_ == 0 ? Status::UnexpectedEnd
                                : CheckMissingBits(MissingBits(missingRows * width_ / planes_, planes_));
    }

private:
    // Of the record that follows the given one.
    bool ReadRecordHeader(DbxRecord& record) {
        FieldReader in{stream_, kOrder};
        in.Seek(record.end);
        const int length = in.U16();
        // The braces evaluate from left to right, so the position is taken right after the length
        // field and before the other reads. A record at 100 with length 50 ends at 102 + 50 = 152,
        // and its data begin at 106.
        record = {in.Position() + length, DbxCoding{in.U8()}, in.U16(), in.U8()};
        return in.Ok();
    }

    Status CopyRows(DbxRecord record) {
        // A row that begins before the end is read whole; the next header seeks to the record's
        // end in any case.
        for (; stream_.Position() < record.end; ++record.row) {
            QV_TRY(ReadBytes(stream_, row_));
            QV_TRY(StoreRow(record));
        }
        return Status::Ok;
    }

    Status DecodeRows(DbxRecord record) {
        if (record.coding != DbxCoding::OneDimensional && record.coding != DbxCoding::TwoDimensional)
            return Status::Corrupt;
        // Relies on ReadRecordHeader having left the stream at the first byte of the data.
        decoder_->Resume(stream_.Position(), record.end);
        // Each record begins with a row coded on its own, so it needs no row from another record.
        for (bool againstRowAbove = false; decoder_->BytePosition() < record.end; ++record.row) {
            QV_TRY(againstRowAbove ? DecodeRow2D() : decoder_->DecodeRow1D());
            decoder_->StoreRow(row_, width_);
            if (width_ <= kWidestReversedRow)
                decoder_->ReverseBits(row_);
            QV_TRY(StoreRow(record));
            // After each row of a two-dimensional record one bit tells how the next is coded, 0
            // meaning against the row above. One-dimensional records have no such bit, and the
            // order of the test keeps it from being read.
            againstRowAbove = record.coding == DbxCoding::TwoDimensional && decoder_->ReadBit() == 0;
        }
        return Status::Ok;
    }

    Status DecodeRow2D() {
        // A row counts as whole only if an end-of-line code follows: the next code when the
        // decoder kept its place, or one found by skipping ahead when it got lost.
        const bool whole = decoder_->DecodeRow2D(width_) == Status::Ok &&
                           (decoder_->Lost() ? decoder_->SkipToEndOfLine() == Status::Ok
                                             : decoder_->DecodeRun(0) == G3Decoder::kEndOfLine);
        return whole ? Status::Ok : Status::WrongFlavour;
    }

    // With 13 bytes a row and 50 rows, row 2 of plane 1 lies at (50 + 2) * 13 = 676.
    std::int64_t PlaceOf(int plane, int row) const { return (std::int64_t{plane} * height_ + row) * std::ssize(row_); }

    // Rows outside the picture are dropped.
    Status StoreRow(const DbxRecord& record) {
        if (record.plane >= planes_ || PlaceOf(record.plane, record.row) >= PlaceOf(planes_, 0))
            return Status::Ok;
        ++rowsStored_;
        return image_.WriteAt(PlaceOf(record.plane, record.row), row_) == Status::Ok ? Status::Ok : Status::NoTempSpace;
    }

    Status ReadRow(const MutableBand& band, int row) override {
        for (int plane = 0; plane < planes_; ++plane) {
            // Places past the end of the image were never written, so the band keeps what it holds
            // there.
            if (const std::int64_t place = PlaceOf(plane, PageRow(row)); place < image_.Size())
                QV_TRY(image_.ReadAt(place, band.Row(row, plane).first(row_.size())));
        }
        return Status::Ok;
    }

    Stream& stream_;
    std::unique_ptr<G3Decoder> decoder_;
    int width_;
    int height_;
    int planes_;
    ByteVector row_;
    VirtualStream image_;  // Plane after plane.
    std::int64_t rowsStored_ = 0;
};

}  // namespace

Status DbxOpen(Device& source) {
    constexpr std::size_t kSize = 41, kDotAt = 2, kImageHeaderAt = 29, kRecordsAt = 37;
    constexpr std::uint32_t kEarliestImageHeader = 85;
    std::array<std::uint8_t, kSize> header{};
    QV_TRY(ReadBytes(*source.stream, header));
    const std::uint32_t imageHeader = LongAt(header, kImageHeaderAt, kOrder);
    if (header[kDotAt] != '.' || imageHeader < kEarliestImageHeader)
        return Status::WrongFlavour;
    QV_TRY(ReadImageHeader(source, imageHeader));

    std::unique_ptr<G3Decoder> decoder;
    QV_TRY(G3DecoderCreate(decoder, source, *source.stream, BitOrder::LowFirst));
    auto reader = std::make_unique<DbxReader>(source, std::move(decoder));
    QV_TRY(reader->ReadRecords(source, LongAt(header, kRecordsAt, kOrder)));
    // Handed over only once the records are read, so a failure before this leaves driverState
    // untouched.
    source.driverState = std::move(reader);
    return Status::Ok;
}

}  // namespace qv
