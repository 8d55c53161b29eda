// Documents that are a header and then one page of group 4 data: CALS, AT&T, Kofax and EDMICS. Group 4 rows have no
// end-of-line codes, so below a bad code the rest of the page is white.

#include "readers/raster/fax/fax_page.h"
#include "readers/raster/fax/formats.h"

namespace qv {
namespace {

// Turns four kinds of header into one G4Layout, from which OpenPage sets up the document and a
// decoder placed at the first coded byte. The rows are decoded later, one for each ReadRow of the
// G4Reader left in driverState. Each is coded against the row above, which is held in the decoder
// and not in the band, so rows must be asked for once each, from the top down. The decoder keeps a
// reference to the source's Stream, which has to outlive the reader.
struct G4Layout {
    std::int64_t start = 0;
    BitOrder order = BitOrder::HighFirst;
    std::int64_t width = 0;
    std::int64_t height = 0;
    std::int64_t pitchX = 0;  // 0 for the usual 200 dpi.
    std::int64_t pitchY = 0;
};

class G4Reader final : public RowReader {
public:
    explicit G4Reader(std::unique_ptr<G3Decoder> decoder)
        : RowReader{CutFile::KeptInLastRow}, decoder_{std::move(decoder)} {}

private:
    Status ReadRow(const MutableBand& band, int row) override {
        // A Lost decoder has no place to read from, so the band's row is left as the caller gave
        // it. The row with the bad code itself is still stored, since this test comes before
        // decoding.
        if (decoder_->Lost())
            return Status::Ok;
        // The count grows when the row is damaged, which is no failure: the row is stored all the
        // same, and a warning goes with it.
        const std::int64_t damagedBefore = decoder_->DamagedRows();
        QV_TRY(decoder_->DecodeRow2D(band.width));
        decoder_->StoreRow(band.Row(row), band.width);
        if (decoder_->DamagedRows() != damagedBefore)
            WarnWithBand(Warning::DamagedFaxCoding);
        return Status::Ok;
    }

    std::unique_ptr<G3Decoder> decoder_;
};

Status OpenPage(Device& source, const G4Layout& layout) {
    QV_TRY(DescribeDocument(source, layout.width, layout.height));
    SetPitch(source, layout.pitchX, layout.pitchY);
    std::unique_ptr<G3Decoder> decoder;
    QV_TRY(G3DecoderCreate(decoder, source, *source.stream, layout.order));
    decoder->Seek(layout.start);
    source.driverState = std::make_unique<G4Reader>(std::move(decoder));
    return Status::Ok;
}

// A field that does not begin with a digit, such as a blank one, counts as 0. The offset must lie
// within the header.
std::int64_t DecimalAt(Bytes header, std::size_t offset) {
    return IsDigit(header[offset]) ? LeadingInteger(AsText(header.subspan(offset))) : 0;
}

}  // namespace

// Some writers end the header with its last text record, and do not fill its block.
Status CalsOpen(Device& source) {
    constexpr std::size_t kSize = 2048, kWidthAt = 1033, kHeightAt = 1040, kDensityAt = 1161, kRecordsEnd = 1408;
    source.key = "CAL";
    ByteVector header;
    QV_TRY(ReadFaxHeader(source, kSize, header));
    if (!HasTextAt(header, 0, "srcdocid"))
        return Status::WrongFlavour;
    const std::string_view rest = AsText(header).substr(kRecordsEnd);
    // The last 640 bytes of the block are filling if they begin with a blank or are all the same
    // byte, such as 640 zeros; the data then starts at 2048. Anything else is taken as coded data,
    // which starts at 1408.
    const bool filled = rest[0] == ' ' || rest.find_first_not_of(rest[0]) == std::string_view::npos;
    const std::int64_t pitch = PitchFromDpi(DecimalAt(header, kDensityAt));
    return OpenPage(source, {.start = static_cast<std::int64_t>(filled ? kSize : kRecordsEnd),
                             .width = DecimalAt(header, kWidthAt),
                             .height = DecimalAt(header, kHeightAt),
                             .pitchX = pitch,
                             .pitchY = pitch});
}

Status AttOpen(Device& source) {
    constexpr std::size_t kSize = 16, kHeightAt = 4, kWidthAt = 10, kStartAt = 12;
    constexpr std::uint32_t kUsualStart = 26;
    source.key = "ATT";
    ByteVector header;
    QV_TRY(ReadFaxHeader(source, kSize, header));
    const std::uint32_t start = LongAt(header, kStartAt);
    // A start of 0 stands for byte 26.
    return OpenPage(source, {.start = start != 0 ? start : kUsualStart,
                             .order = BitOrder::LowFirst,
                             .width = WordAt(header, kWidthAt),
                             .height = WordAt(header, kHeightAt)});
}

Status KfxOpen(Device& source) {
    constexpr std::size_t kSize = 128, kKindAt = 6, kRowBytesAt = 12, kHeightAt = 14, kCodingAt = 16, kOrderAt = 18,
                          kSenseAt = 19, kDpiXAt = 20, kDpiYAt = 22, kStartAt = 88;
    constexpr std::uint16_t kGroup4 = 3, kKindWithoutResolution = 1;
    ByteVector header;
    QV_TRY(ReadFaxHeader(source, kSize, header));
    if (WordAt(header, kCodingAt) != kGroup4)
        return Status::Corrupt;
    const auto pitchAt = [&](std::size_t offset) {
        return WordAt(header, kKindAt) == kKindWithoutResolution ? kDefaultPitch : PitchFromDpi(WordAt(header, offset));
    };
    // The width is given in whole bytes: 216 of them make 1728 pixels.
    QV_TRY(OpenPage(source, {.start = LongAt(header, kStartAt),
                             .order = header[kOrderAt] == 0 ? BitOrder::LowFirst : BitOrder::HighFirst,
                             .width = 8 * WordAt(header, kRowBytesAt),
                             .height = WordAt(header, kHeightAt),
                             .pitchX = pitchAt(kDpiXAt),
                             .pitchY = pitchAt(kDpiYAt)}));
    // StoreRow packs black runs as 1 bits, so with ZeroIsBlack the runs coded as black are shown
    // white.
    SetBilevelPalette(source, header[kSenseAt] == 0 ? Bilevel::ZeroIsBlack : Bilevel::ZeroIsWhite);
    return Status::Ok;
}

Status Ed5Open(Device& source) {
    constexpr std::size_t kSize = 512, kWidthAt = 24, kHeightAt = 28, kDpiAt = 34;
    ByteVector header;
    QV_TRY(ReadFaxHeader(source, kSize, header));
    const std::int64_t pitch = PitchFromDpi(WordAt(header, kDpiAt, std::endian::big));
    return OpenPage(source, {.start = kSize,
                             .width = LongAt(header, kWidthAt, std::endian::big),
                             .height = LongAt(header, kHeightAt, std::endian::big),
                             .pitchX = pitch,
                             .pitchY = pitch});
}

}  // namespace qv
