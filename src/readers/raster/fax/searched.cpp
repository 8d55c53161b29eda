// Fax files in which the page has to be found: raw group 3 data, and files with a directory in the manner of TIFF.

#include "readers/raster/fax/fax_page.h"
#include "readers/raster/fax/formats.h"
#include "readers/raster/tiff/directory.h"
#include "readers/raster/tiff/tiff.h"

namespace qv {
namespace {

constexpr std::int64_t kFurthestRawStart = 10000;
constexpr std::int64_t kNotFound = INT64_MAX;

constexpr std::int64_t kDirectoryOffsetAt = 4;
constexpr std::int64_t kAfterHeader = 8;

// Bit positions.
struct RawSearch {
    std::int64_t pair = kNotFound;  // Of the first two rows of a fax's width.
    std::int64_t page = 0;
};

bool NextRowIsWhole(G3Decoder& decoder, Status& status) {
    status = decoder.DecodeRow1D();
    return RunTotal(decoder.Row()) == kFaxWidth;
}

// The first row may be anything, so it is no evidence; but when it is whole and the pair follows, it is the page's.
Status SearchRaw(const Device& source, BitOrder order, RawSearch& search) {
    std::unique_ptr<G3Decoder> decoder;
    QV_TRY(G3DecoderCreate(decoder, source, *source.stream, order));
    Status status = Status::Ok;
    bool followsWholeFirstRow = NextRowIsWhole(*decoder, status);
    for (; status == Status::Ok && decoder->BytePosition() <= kFurthestRawStart; followsWholeFirstRow = false) {
        const std::int64_t start = decoder->BitPosition();
        if (NextRowIsWhole(*decoder, status) && NextRowIsWhole(*decoder, status)) {
            search = {start, followsWholeFirstRow ? 0 : start};
            break;
        }
    }
    return Status::Ok;
}

// Keeps `pitch` unless the fraction at `offset` gives one.
void ReadPitch(Stream& stream, std::int64_t offset, std::int64_t& pitch) {
    std::array<std::uint8_t, 8> fraction{};
    if (stream.ReadAt(offset, fraction) != Status::Ok)
        return;
    FieldReader in{fraction};
    const std::uint32_t numerator = in.U32();
    if (const std::uint32_t denominator = in.U32(); denominator != 0 && numerator >= denominator)
        pitch = PitchFromDpi(numerator / denominator);
}

// Little-endian whatever the file's first bytes say, and every value a long one. Without an offset the start stays 0.
Status ReadDirectory(Stream& stream, FaxLayout& layout) {
    FieldReader in{stream};
    in.Seek(kDirectoryOffsetAt);
    in.Seek(in.U32());
    for (int left = in.U16(); left > 0 && in.Ok(); --left) {
        const TiffTag tag{in.U16()};
        in.Skip(6);  // The type and the count.
        const std::uint32_t value = in.U32();
        switch (tag) {
        case TiffTag::ImageWidth: layout.width = value; break;
        case TiffTag::FillOrder: layout.order = value == kLowBitFirst ? BitOrder::LowFirst : BitOrder::HighFirst; break;
        case TiffTag::StripOffsets: layout.start = value; break;
        case TiffTag::XResolution: ReadPitch(stream, value, layout.pitchX); break;
        case TiffTag::YResolution: ReadPitch(stream, value, layout.pitchY); break;
        default: break;
        }
    }
    return in.Result();
}

// Moves the start on to the first row that is as wide as the page.
Status FindFirstRow(const Device& source, FaxLayout& layout) {
    std::unique_ptr<G3Decoder> decoder;
    QV_TRY(G3DecoderCreate(decoder, source, *source.stream, layout.order));
    decoder->Seek(layout.start != 0 ? layout.start : kAfterHeader);
    for (;;) {
        layout.StartAtBit(decoder->BitPosition());
        const Status status = decoder->DecodeRow1D();
        if (RunTotal(decoder->Row()) == layout.width)
            return Status::Ok;
        QV_TRY(AsUnexpectedEnd(status));
    }
}

Status OpenWithDirectory(Device& source, int skippedRows) {
    FaxLayout layout{.order = BitOrder::HighFirst, .skippedRows = skippedRows, .pitchY = kPitch100Dpi};
    QV_TRY(ReadDirectory(*source.stream, layout));
    if (layout.start == 0)
        QV_TRY(FindFirstRow(source, layout));
    return FaxOpenPages(source, layout);
}

}  // namespace

// Of the two bit orders, that one holds in which a pair of whole rows comes sooner.
Status RawG3Open(Device& source) {
    RawSearch low;
    RawSearch high;
    QV_TRY(SearchRaw(source, BitOrder::LowFirst, low));
    QV_TRY(SearchRaw(source, BitOrder::HighFirst, high));
    if (low.pair == high.pair)
        return Status::WrongFlavour;
    const bool lowFirst = low.pair < high.pair;
    FaxLayout layout{.order = lowFirst ? BitOrder::LowFirst : BitOrder::HighFirst, .skippedRows = 0};
    layout.StartAtBit(lowFirst ? low.page : high.page);
    return FaxOpenPages(source, layout);
}

Status MifOpen(Device& source) {
    return OpenWithDirectory(source, 0);
}

Status CfpOpen(Device& source) {
    return OpenWithDirectory(source, 1);
}

Status GamOpen(Device& source) {
    if (TiffOpenEmbedded(source) == Status::Ok)
        return Status::Ok;
    FaxLayout layout{.skippedRows = 0, .pitchY = kPitch100Dpi};
    QV_TRY(ReadDirectory(*source.stream, layout));
    QV_TRY(FindFirstRow(source, layout));
    return FaxOpenPages(source, layout);
}

}  // namespace qv
