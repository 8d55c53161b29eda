// The image that a TWAIN source has ready, taken over in blocks of whole rows.

#include <algorithm>

#include "raster/band_access.h"
#include "readers/raster/acquire/formats.h"
#include "readers/raster/acquire/twain.h"
#include "readers/raster/describe.h"

namespace qv {
namespace {

using namespace twain;

// A source that cannot tell, and reports no error, has the usual sense: zero is black.
Status TwainGetPixelFlavor(Bilevel& sense) {
    std::uint32_t flavor = 0;
    QV_TRY(TwainCheck(TwainCapGetOne(CapId::PixelFlavor, Verb::Get, flavor)));
    sense = flavor == kZeroIsWhiteFlavor ? Bilevel::ZeroIsWhite : Bilevel::ZeroIsBlack;
    return Status::Ok;
}

std::optional<Palette> TwainGetPalette8() {
    Palette8 answer{};
    // The failure does not go through TwainCheck, so a source without a palette causes no message
    // and TwainGetPalette falls back on a grey ramp.
    if (TwainCallSource(Group::Image, Data::Palette8, Verb::Get, &answer) == Result::Failure)
        return std::nullopt;
    Palette palette;
    // The count comes from the source and is held to the 256 elements that exist.
    for (const auto& element : std::span{answer.elements, std::min(std::size_t{answer.count}, kPaletteSize)})
        palette.push_back({element.red, element.green, element.blue});
    return palette;
}

Status TwainGetPalette(PixelType type, int bits, Palette& palette) {
    Bilevel sense = Bilevel::ZeroIsBlack;
    // Two-colour images skip the palette query and depend on the flavour alone; here a failure to
    // get it ends the opening, while for grey images it does not.
    if (type == PixelType::BlackAndWhite) {
        QV_TRY(TwainGetPixelFlavor(sense));
        palette = GreyRamp(1, sense);
        return Status::Ok;
    }
    if (auto given = TwainGetPalette8()) {
        palette = *given;
        return Status::Ok;
    }
    // A grey ramp runs from black to white unless the source says otherwise.
    if (type == PixelType::Grey && TwainGetPixelFlavor(sense) != Status::Ok)
        sense = Bilevel::ZeroIsBlack;
    palette = GreyRamp(bits, sense);
    return Status::Ok;
}

bool IsReadable(const ImageInfo& info) {
    // With a single sample per pixel there is just one plane, so the planar flag does not matter.
    return (info.samplesPerPixel <= 1 || info.planar == 0) && info.compression == kNoCompression &&
           info.pixelType <= PixelType::Palette;
}

Status TwainImageBegin(Device& source) {
    ImageInfo info{};
    QV_TRY(TwainCheck(TwainCallSource(Group::Image, Data::ImageInfo, Verb::Get, &info)));
    const int bits = info.pixelType == PixelType::Rgb ? kDirectColourDepth : info.bitsPerPixel;
    // The first comparison of depths can fail only for Rgb, which must come in exactly the direct
    // colour depth; other types keep the depth that the source reports.
    if (!IsReadable(info) || bits != info.bitsPerPixel || (bits > kMaxPaletteDepth && bits != kDirectColourDepth) ||
        DescribeRaster(source, info.width, info.length, bits) != Status::Ok)
        return Status::TwainFailed;
    SetPitch(source, PitchFromDpi(info.xResolution.whole), PitchFromDpi(info.yResolution.whole));
    if (bits <= kMaxPaletteDepth) {
        Palette palette;
        QV_TRY(TwainGetPalette(info.pixelType, bits, palette));
        SetMatchedPalette(source, std::move(palette), kPlainPalette);
    }
    return Status::Ok;
}

// The pixels of a transferred row follow one another without a gap, high bits first, and red before blue.
Pixel PixelAt(Bytes row, std::size_t column, int bits) {
    // Gathers the bytes that the pixel touches and shifts away the bits after it. For column 10 at
    // 1 bit, end is 11, so byte 1 is read and shifted by 5. For column 1 at 24 bits, end is 48, so
    // bytes 3 to 5 are joined and the outer remainder turns a shift of 8 into 0.
    const std::size_t end = (column + 1) * bits;
    std::uint32_t window = 0;
    for (std::size_t index = column * bits / 8; index < (end + 7) / 8; ++index)
        window = window << 8 | row[index];
    return window >> (8 - end % 8) % 8 & ((Pixel{1} << bits) - 1);
}

class TwnReader final : public RasterReader {
public:
    explicit TwnReader(const Device& source)
        : byHandle_{EqualsIgnoringCase(TagGet(*source.tags, "TWAINXFER").value_or(""), "HANDLE")},
          rowBits_{static_cast<std::size_t>(source.width) * source.bits},
          stride_{(rowBits_ + 31) / 32 * 4},
          buffer_(TwainXferSizeGet()),
          values_(static_cast<std::size_t>(source.width)) {}

    using RasterReader::RowsDelivered;

private:
    Status ReadBand(Device& source, MutableBand& band) override {
        int row = 0;
        for (; row < band.rows; ++row) {
            // A new transfer overwrites the buffer, so it is fetched only once less than a whole
            // row is left. The test is repeated afterwards because the last transfer may bring no
            // full row, and because stride_ may have changed.
            if (waiting_.size() < stride_ && !done_)
                QV_TRY(TwainMemXfer(source));
            if (waiting_.size() < stride_)
                break;
            for (std::size_t column = 0; column < values_.size(); ++column)
                values_[column] = PixelAt(waiting_, column, source.bits);
            PixWriteRow(band, band.firstRow + row, values_);
            waiting_ = waiting_.subspan(stride_);
        }
        // The band is cut to the rows that really came, which may be none.
        band.rows = row;
        return Status::Ok;
    }

    Status TwainMemXfer(const Device& source) {
        const auto size = static_cast<std::uint32_t>(buffer_.size());
        // bytesWritten starts at the full size, so a source that leaves it alone is taken to have
        // filled the buffer.
        ImageMemXfer transfer{.bytesPerRow = static_cast<std::uint32_t>(stride_),
                              .columns = static_cast<std::uint32_t>(source.width),
                              .rows = static_cast<std::uint32_t>(source.height),
                              .bytesWritten = size,
                              .memoryFlags = byHandle_ ? MemoryFlags::OwnHandle : MemoryFlags::OwnPointer,
                              .memoryLength = size,
                              .memory = buffer_.data()};
        const Result result = TwainCallSource(Group::Image, Data::ImageMemXfer, Verb::Get, &transfer);
        if (result == Result::Failure) {
            TwainEndTransfer();
            TwainReportError();
        }
        // Cancelling in the source becomes UserAbort, which TwainProcessMessage does not report as
        // a failure.
        if (result != Result::Success && result != Result::XferDone)
            return result == Result::Cancel ? Status::UserAbort : Status::TwainFailed;
        done_ = result == Result::XferDone;
        // The source's own row length replaces the guess. It must still hold a full row, as
        // checked below, or PixelAt would read into the next one: for 10 pixels of 1 bit, 2 bytes
        // will do and 1 will not.
        stride_ = transfer.bytesPerRow != 0 ? transfer.bytesPerRow : stride_;
        // The length is copied because std::min takes references and a packed field may not be
        // aligned for one. The limit keeps the view inside the buffer.
        waiting_ = Bytes{buffer_}.first(std::min(std::uint32_t{transfer.bytesWritten}, size));
        // A source that neither ends nor delivers would be asked for ever.
        return stride_ * 8 >= rowBits_ && (done_ || waiting_.size() >= stride_) ? Status::Ok : Status::TwainFailed;
    }

    const bool byHandle_;
    const std::size_t rowBits_;
    std::size_t stride_;  // Of the rows in the buffer, in bytes.
    ByteVector buffer_;
    // A view into buffer_, which must therefore keep its size while the reader lives.
    Bytes waiting_;  // What is left of the last transfer.
    std::vector<Pixel> values_;
    bool done_ = false;
};

}  // namespace

Status TwnOpen(Device& source) {
    // A size of 0 means that no source is open, and the reader would have no buffer.
    if (TwainXferSizeGet() == 0)
        return Status::TwainFailed;
    QV_TRY(TwainImageBegin(source));
    TwnReader reader{source};
    // The whole image is read here, as the reader is a local that does not outlive the call.
    while (!source.end)
        QV_TRY(reader.Next(source));
    // The end mark served the loop above and is taken back. The height becomes the number of rows
    // delivered, which can differ from what the source announced.
    source.end = false;
    source.height = reader.RowsDelivered();
    return Status::Ok;
}

}  // namespace qv
