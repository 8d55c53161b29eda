// Fax files that are a fixed header and then plain group 3 data. Each reader only says how its page lies.

#include "readers/raster/fax/fax_page.h"
#include "readers/raster/fax/formats.h"

namespace qv {
namespace {

// Turns the header of each fax container into a FaxLayout and hands that to FaxOpenPages, which
// opens the page data. Layout fields that a reader does not name keep the defaults of FaxLayout.
// Files without a header go through BarePage, which decodes one row to learn where measuring can
// begin. Only the OAZ reader passes on the starts of further pages, summed up from a table in the
// file.
constexpr std::uint16_t kFineFlag = 1;

// A file without a header: a page of any width at a fax machine's normal resolution. Its first row may be a fragment.
Status BarePage(Device& source, BitOrder order, FaxLayout& layout) {
    std::unique_ptr<G3Decoder> decoder;
    QV_TRY(G3DecoderCreate(decoder, source, *source.stream, order));
    // This row is decoded only to move the decoder past it; the bit position taken below is where
    // it ended.
    QV_TRY(AsUnexpectedEnd(decoder->DecodeRow1D()));
    layout = {.order = order,
              .width = std::nullopt,
              .measureFromBit = decoder->BitPosition(),
              .pitchX = kPitch204Dpi,
              .pitchY = kPitch98Dpi};
    return Status::Ok;
}

// Each page's entry gives its length, from which the start of the next follows.
Status ReadOazPageTable(Stream& stream, int pageCount, std::int64_t start, std::vector<std::int64_t>& laterStarts) {
    constexpr std::int64_t kTableAt = 61;
    FieldReader in{stream};
    in.Seek(kTableAt);
    for (int page = 1; page < pageCount; ++page) {
        // A running sum: with the first page at 1024 and lengths of 5000 and 3000, the second
        // starts at 6024 and the third at 9024. The last page's length is not needed, so the loop
        // reads one entry fewer than there are pages, and none for a count of 0 or 1.
        laterStarts.push_back(start += in.U32());
        in.Skip(2);
    }
    return in.Result();
}

}  // namespace

Status SmfOpen(Device& source) {
    constexpr std::size_t kSize = 16, kRowBytesAt = 5, kFineAt = 9;
    ByteVector header(kSize);
    source.stream->Read(header);
    if (!HasTextAt(header, 0, "FAX1D"))
        return Status::WrongFlavour;
    // The header gives the row in bytes: 216 of them make 8 * 216 = 1728 pixels.
    return FaxOpenPages(
        source, {.start = kSize, .width = 8 * WordAt(header, kRowBytesAt), .pitchY = LinePitch(header[kFineAt] != 0)});
}

// The page starts after the first row, so that two are skipped.
Status AdtOpen(Device& source) {
    source.key = "ADT";
    FaxLayout layout;
    QV_TRY(BarePage(source, BitOrder::LowFirst, layout));
    // BarePage has set the bit position whenever it returns Ok, so it can be dereferenced here.
    // EzfOpen uses the same position for measuring alone and leaves the start of the page as it
    // was.
    layout.StartAtBit(*layout.measureFromBit);
    return FaxOpenPages(source, layout);
}

Status EzfOpen(Device& source) {
    FaxLayout layout;
    QV_TRY(BarePage(source, BitOrder::HighFirst, layout));
    return FaxOpenPages(source, layout);
}

Status WpfOpen(Device& source) {
    constexpr std::size_t kSize = 54, kFineAt = 14;
    ByteVector header;
    QV_TRY(ReadFaxHeader(source, kSize, header));
    return FaxOpenPages(
        source,
        {.start = kSize, .order = BitOrder::HighFirst, .pitchY = LinePitch(WordAt(header, kFineAt) == kFineFlag)});
}

Status RicOpen(Device& source) {
    constexpr std::size_t kSize = 256, kOrderAt = 129, kInvertedAt = 140;
    ByteVector header;
    QV_TRY(ReadFaxHeader(source, kSize, header));
    // Fields are taken in file order from here on: the bit order at 129, the resolutions at 130
    // and 132, then two factors of the width at 134 and 136. Moving one read shifts all that
    // follow.
    FieldReader in{Bytes{header}.subspan(kOrderAt)};
    FaxLayout layout{.start = kSize, .order = (in.U8() & 1) != 0 ? BitOrder::LowFirst : BitOrder::HighFirst};
    layout.pitchX = PitchFromDpi(in.U16());
    layout.pitchY = PitchFromDpi(in.U16());
    // Which factor is read first does not matter, and the product of two 16-bit values fits an
    // int.
    layout.width = in.I16() * in.I16();
    QV_TRY(FaxOpenPages(source, layout));
    // Swapped only after FaxOpenPages has succeeded, so that the exchange acts on the indices it
    // leaves behind.
    if (header[kInvertedAt] != 0)
        std::swap(source.paletteInfo.blackIndex, source.paletteInfo.whiteIndex);
    return Status::Ok;
}

Status SciOpen(Device& source) {
    constexpr std::string_view kMagic = "DT=";
    ByteVector header(kMagic.size());
    // A file shorter than the mark returns the status of the read, not WrongFlavour.
    QV_TRY(ReadBytes(*source.stream, header));
    return AsText(header) == kMagic ? FaxOpenPages(source, {.start = kMagic.size()}) : Status::WrongFlavour;
}

Status JtfOpen(Device& source) {
    constexpr std::size_t kSize = 8, kFineAt = 1;
    ByteVector header;
    QV_TRY(ReadFaxHeader(source, kSize, header));
    return FaxOpenPages(source, {.start = kSize, .width = std::nullopt, .pitchY = LinePitch(header[kFineAt] != 0)});
}

Status F96Open(Device& source) {
    constexpr std::size_t kSize = 1024, kFineAt = 92;
    ByteVector header;
    QV_TRY(ReadFaxHeader(source, kSize, header));
    return FaxOpenPages(source, {.start = kSize, .pitchY = LinePitch(WordAt(header, kFineAt) == kFineFlag)});
}

Status BrkOpen(Device& source) {
    constexpr std::size_t kSize = 128, kDpiXAt = 4, kDpiYAt = 6;
    source.key = "BRK";
    ByteVector header;
    QV_TRY(ReadFaxHeader(source, kSize, header));
    return FaxOpenPages(source, {.start = kSize,
                                 .order = BitOrder::HighFirst,
                                 .pitchX = PitchFromDpi(WordAt(header, kDpiXAt)),
                                 .pitchY = PitchFromDpi(WordAt(header, kDpiYAt))});
}

Status TefOpen(Device& source) {
    constexpr std::size_t kSize = 16;
    constexpr std::uint8_t kFine = 6, kNormal = 7;
    ByteVector header;
    QV_TRY(ReadFaxHeader(source, kSize, header));
    // The first byte is both the mark of the format and its resolution, so a value other than
    // these two is refused.
    if (header[0] != kFine && header[0] != kNormal)
        return Status::UnsupportedSource;
    return FaxOpenPages(source, {.start = kSize, .width = std::nullopt, .pitchY = LinePitch(header[0] == kFine)});
}

Status PrdOpen(Device& source) {
    constexpr std::size_t kSize = 128;
    return FaxOpenPages(source, {.start = kSize, .pitchY = kPitch100Dpi});
}

Status OazOpen(Device& source) {
    constexpr std::size_t kSize = 10, kPageCountAt = 8, kResolutionAt = 9;
    constexpr std::uint8_t kNormal = 0, kFine = 255;
    constexpr std::int64_t kFirstPageAt = 1024;
    ByteVector header;
    QV_TRY(ReadFaxHeader(source, kSize, header));
    const std::uint8_t resolution = header[kResolutionAt];
    // The resolution byte backs up the signature: a value that is neither 0 nor 255 means another
    // format, not a default resolution.
    if (!HasTextAt(header, 0, "\x0F\x0F\x0F\x0F\x01") || (resolution != kNormal && resolution != kFine))
        return Status::WrongFlavour;
    std::vector<std::int64_t> laterStarts;
    QV_TRY(ReadOazPageTable(*source.stream, header[kPageCountAt], kFirstPageAt, laterStarts));
    return FaxOpenPages(source, {.start = kFirstPageAt, .pitchY = LinePitch(resolution == kFine)},
                        std::move(laterStarts));
}

}  // namespace qv
