// Fax files that frame each row, or each page, in a way of their own.

#include "readers/raster/fax/fax_page.h"
#include "readers/raster/fax/formats.h"

namespace qv {
namespace {

// Opens fax files whose rows or pages are framed by marks, length words or a byte code. Most
// openers turn their header into a FaxLayout with a framing function, which the page decoder then
// calls once for each row. A framing starts at `rows.next`, leaves the runs in the decoder's row
// and moves `next` on for the following call. CanOpen instead makes a reader that decodes rows as
// the bands ask for them, since its page records give the height beforehand.
constexpr std::uint8_t kEscape = 27;
constexpr std::size_t kRecordsHeaderSize = 256;

// A row follows each escape and '+'.
Status MarkedRow(FaxRows& rows) {
    // Cleared first, so that a search that meets the end of the file leaves no runs and the page
    // ends.
    rows.decoder.Row().clear();
    QV_TRY(rows.stream.Seek(rows.next));
    for (std::uint8_t afterEscape = 0; afterEscape != '+';) {
        for (std::uint8_t byte = 0; byte != kEscape;)
            QV_TRY(ReadByte(rows.stream, byte));
        QV_TRY(ReadByte(rows.stream, afterEscape));
    }
    rows.decoder.Seek(rows.stream.Position());
    const Status status = rows.decoder.DecodeRow1D();
    // The decoder reads ahead in chunks, so the place comes from it and not from the stream. Going
    // one byte back lets the next search include the byte before that place.
    rows.next = rows.decoder.BytePosition() - 1;
    return status;
}

// A length word and that many bytes of codes.
Status RecordRow(FaxRows& rows) {
    rows.decoder.Row().clear();
    std::uint16_t size = 0;
    QV_TRY(rows.stream.Seek(rows.next));
    QV_TRY(AsEndOfFile(ReadWord(rows.stream, size)));
    const std::int64_t start = rows.stream.Position();
    // Set before decoding, so damaged codes cannot move the next record. A length word of 50 at
    // byte 256 puts the codes at 258 and the next record at 308.
    rows.next = start + size;
    rows.decoder.Seek(start, rows.next);
    const Status status = rows.decoder.DecodeRow1D();
    // The decoder stops at the record's end, so EndOfFile here only means that the record is used
    // up. An empty record leaves no runs and so ends the page.
    return status == Status::EndOfFile ? Status::Ok : status;
}

Status PrefixedRecordRow(FaxRows& rows) {
    ++rows.next;
    return RecordRow(rows);
}

// CPF has a byte code in place of the CCITT codes.
constexpr std::uint8_t kCpfLastTerminating = 64;
constexpr std::uint8_t kCpfEndOfRow = 105;
constexpr std::uint8_t kCpfWhiteRow = 127;
constexpr int kCpfMakeUpStep = 64;

// Seven pixels, 1 for white. The last of the runs is the open one; afterwards that is a new one of the same colour.
void AddCpfPixels(Runs& runs, std::uint8_t code) {
    for (int bit = 6; bit >= 0; --bit) {
        const bool inWhite = runs.size() % 2 == 1;
        if (inWhite != ((code >> bit & 1) != 0))
            runs.push_back(0);
        ++runs.back();
    }
    // CpfDecodeRow assigns the open run instead of adding to it, so the pixels must be closed off.
    // From {0}, the code 0xF3 makes {3, 2, 2}, and the two zeros leave a white run open again.
    runs.insert(runs.end(), 2, 0);
}

Status CpfDecodeRow(FaxRows& rows) {
    Runs& runs = rows.decoder.Row();
    runs = {0};
    QV_TRY(rows.stream.Seek(rows.next));
    int makeUp = 0;
    for (std::uint8_t code = 0; code != kCpfEndOfRow && code != kCpfWhiteRow; ++rows.next) {
        if (const Status status = ReadByte(rows.stream, code); status != Status::Ok || code == 0) {
            runs.clear();
            return FirstError(status, Status::Corrupt);
        }
        if (code > kCpfWhiteRow) {
            AddCpfPixels(runs, code);
            makeUp = 0;
        } else if (code == kCpfWhiteRow) {
            runs = {kFaxWidth, 0};
        } else if (code > kCpfLastTerminating && code < kCpfEndOfRow) {
            makeUp = (code - kCpfLastTerminating) * kCpfMakeUpStep;
        } else if (code != kCpfEndOfRow) {
            // Codes 1 to 64 add 0 to 63 pixels to a make-up: 66 and then 11 give 128 + 10 = 138.
            // Codes 106 to 126 end the run at the make-up length alone.
            runs.back() = std::exchange(makeUp, 0) + (code <= kCpfLastTerminating ? code - 1 : 0);
            runs.push_back(0);
        }
    }
    // Removes the open run. A row of nothing but the end code has no other, and so ends the page.
    runs.pop_back();
    return Status::Ok;
}

// Every page has a record that counts its rows; those that its data lacks are white. Only data that the file lacks
// was cut off.
class CanReader final : public RowReader {
public:
    static constexpr std::size_t kRecordSize = 14;

    CanReader(std::unique_ptr<G3Decoder> decoder, std::int64_t firstRecord)
        : RowReader{CutFile::Kept}, decoder_{std::move(decoder)}, nextRecord_{firstRecord} {}

    Status OpenPage(Device& source) {
        constexpr std::size_t kFineAt = 2, kRowsAt = 5, kLengthAt = 7;
        std::array<std::uint8_t, kRecordSize> record{};
        const std::int64_t start = nextRecord_ + std::ssize(record);
        QV_TRY(source.stream->ReadAt(std::exchange(nextRecord_, start), record));
        nextRecord_ = start + LongAt(record, kLengthAt);
        // Without a positive length there is no end to stop at, and decoding may run on to the end
        // of the file.
        decoder_->Seek(start, nextRecord_ > start ? nextRecord_ : G3Decoder::kNoEnd);
        pageHeld_ = nextRecord_ > start && nextRecord_ <= source.stream->Size();
        copies_ = record[kFineAt] != 0 ? 1 : 2;
        // A normal page of 1100 rows becomes 2200 high, to suit the 200 dpi that DescribeDocument
        // sets in both directions.
        QV_TRY(DescribeDocument(source, kFaxWidth, WordAt(record, kRowsAt) * copies_));
        source.capList = kFaxPagesCaps;
        return Status::Ok;
    }

private:
    Status ReadRow(const MutableBand& band, int row) override {
        // With two copies, page rows 0, 2 and 4 are decoded, and 1, 3 and 5 store the same runs
        // again. Counting by page row lets a pair straddle two bands.
        if (PageRow(row) % copies_ == 0) {
            const std::int64_t damagedBefore = decoder_->DamagedRows();
            const Status status = decoder_->DecodeRow1D();
            // EndOfFile is accepted with a last row, or when the record's data is all there and
            // merely used up.
            if (status != Status::EndOfFile || (decoder_->Row().empty() && !pageHeld_))
                QV_TRY(status);
            if (decoder_->DamagedRows() != damagedBefore)
                WarnWithBand(Warning::DamagedFaxCoding);
        }
        decoder_->StoreRow(band.Row(row), band.width);
        return Status::Ok;
    }

    Status NextPage(Device& source) override {
        if (std::cmp_greater(nextRecord_ + kRecordSize, source.stream->Size()))
            return Status::Ok;
        BeginPage();
        return OpenPage(source);
    }

    std::unique_ptr<G3Decoder> decoder_;
    std::int64_t nextRecord_;
    int copies_ = 1;         // Of each row: a normal page is stretched to the pitch of a fine one.
    bool pageHeld_ = false;  // The file holds all the data of the page's record.
};

}  // namespace

Status DxnOpen(Device& source) {
    const bool fine = source.stream->GetByte() == kEscape && source.stream->GetByte() == kEscape;
    return FaxOpenPages(source, {.order = BitOrder::HighFirst,
                                 .framing = MarkedRow,
                                 .skippedRows = 0,
                                 .pitchX = kPitch204Dpi,
                                 .pitchY = fine ? kPitch196Dpi : kPitch98Dpi});
}

Status TbfOpen(Device& source) {
    constexpr std::size_t kFlagsAt = 3;
    ByteVector header;
    QV_TRY(ReadFaxHeader(source, kRecordsHeaderSize, header));
    return FaxOpenPages(source, {.start = kRecordsHeaderSize,
                                 .order = BitOrder::HighFirst,
                                 .framing = PrefixedRecordRow,
                                 .skippedRows = 0,
                                 .width = std::nullopt,
                                 .pitchY = LinePitch((header[kFlagsAt] & 1) != 0)});
}

Status TgsOpen(Device& source) {
    constexpr std::size_t kFineAt = 3, kHeightAt = 5, kWidthAt = 7;
    ByteVector header;
    QV_TRY(ReadFaxHeader(source, kRecordsHeaderSize, header));
    // A height of 0 makes the largest picture side the row limit, so a longer page is cut there
    // and not refused, and no white rows are added.
    const int height = WordAt(header, kHeightAt);
    const int width = WordAt(header, kWidthAt);
    return FaxOpenPages(source, {.start = kRecordsHeaderSize,
                                 .order = BitOrder::HighFirst,
                                 .framing = PrefixedRecordRow,
                                 .skippedRows = 0,
                                 .width = width != 0 ? width : kFaxWidth,
                                 .mostRows = height != 0 ? height : kMaxPictureSide,
                                 .statedRows = height != 0 ? std::optional{height} : std::nullopt,
                                 .pitchY = LinePitch(header[kFineAt] == 1)});
}

// The records start two bytes after a marker that may stand anywhere.
Status JetOpen(Device& source) {
    constexpr int kAfterMarker = 2;
    std::array<std::uint8_t, 2> pair{};
    // The pair moves on by one byte, so a marker at an odd offset is found too. One at byte 10
    // leaves the stream at 12, and the records start at 14.
    while (AsText(pair) != "FF" && AsText(pair) != "FX" && AsText(pair) != "SF") {
        pair[0] = pair[1];
        QV_TRY(ReadByte(*source.stream, pair[1]));
    }
    return FaxOpenPages(source,
                        {.start = source.stream->Position() + kAfterMarker, .framing = RecordRow, .skippedRows = 0});
}

Status CpfOpen(Device& source) {
    constexpr std::size_t kSize = 100, kFineAt = 78;
    ByteVector header;
    QV_TRY(ReadFaxHeader(source, kSize, header));
    std::int64_t start = kSize;
    // Left in place, these end codes would decode as rows without runs and end the page at once.
    while (source.stream->GetByte() == kCpfEndOfRow)
        ++start;
    return FaxOpenPages(
        source, {.start = start, .framing = CpfDecodeRow, .skippedRows = 0, .pitchY = LinePitch(header[kFineAt] != 0)});
}

Status CanOpen(Device& source) {
    constexpr std::size_t kSize = 16, kFirstRecordAt = 18;
    ByteVector header;
    QV_TRY(ReadFaxHeader(source, kSize, header));
    // The first record stands at byte 18, two bytes behind the header that is read here.
    if (!HasTextAt(header, 0, "FC01") && !HasTextAt(header, 0, "FX01"))
        return Status::WrongFlavour;
    std::unique_ptr<G3Decoder> decoder;
    QV_TRY(G3DecoderCreate(decoder, source, *source.stream, BitOrder::LowFirst));
    auto reader = std::make_unique<CanReader>(std::move(decoder), kFirstRecordAt);
    QV_TRY(reader->OpenPage(source));
    source.driverState = std::move(reader);
    return Status::Ok;
}

}  // namespace qv
