// GIF files. Every image is a page of its own; extensions, and with them transparency, are passed over.

#include "base/lzw.h"
#include "base/memory_stream.h"
#include "raster/band_access.h"
#include "raster/colour.h"
#include "readers/raster/describe.h"
#include "readers/raster/formats.h"
#include "readers/raster/row_reader.h"

namespace qv {
namespace {

constexpr std::uint8_t kImageBlock = ',';
constexpr std::uint8_t kExtensionBlock = '!';
constexpr std::uint8_t kTrailer = ';';

constexpr std::uint8_t kHasColourTable = 0x80;
constexpr std::uint8_t kInterlaced = 0x40;
constexpr std::uint8_t kDepthMask = 0x07;

// Codes end at 12 bits, so 2^11 literals still leave room for the clear and end codes. Writers may use more literals
// than the colour table has.
constexpr unsigned kWidestCodeSize = kLzwMaxWidth - 1;

constexpr Cap kGifCaps[] = {{Gop::PixmapBand}, {Gop::Page}, {Gop::Palette}};

struct GifScreen {
    Palette colours;
    std::uint8_t background = 0;
};

int DepthOf(std::uint8_t flags) {
    return (flags & kDepthMask) + 1;
}

// Leaves `colours` alone when the flags announce no table.
Status ReadColourTable(Stream& stream, std::uint8_t flags, Palette& colours) {
    if ((flags & kHasColourTable) == 0)
        return Status::Ok;
    ByteVector triples(std::size_t{3} << DepthOf(flags));
    QV_TRY(ReadBytes(stream, triples));
    colours = PaletteFromBytes(triples);
    return Status::Ok;
}

Status ReadScreen(Device& source, GifScreen& screen) {
    constexpr std::size_t kHeaderSize = 13, kVersionAt = 4, kFlagsAt = 10, kBackgroundAt = 11;
    std::array<std::uint8_t, kHeaderSize> header{};
    QV_TRY(ReadBytes(*source.stream, header));
    if (!HasTextAt(header, 0, "GIF8") || header[kVersionAt + 1] != 'a')
        return Status::WrongFlavour;
    if (header[kVersionAt] != '7')
        DeviceWarn(source, Warning::GifText);
    screen = {GreyRamp(DepthOf(header[kFlagsAt])), header[kBackgroundAt]};
    return ReadColourTable(*source.stream, header[kFlagsAt], screen.colours);
}

Status SkipSubBlocks(Stream& stream) {
    for (std::uint8_t size = 0;;) {
        QV_TRY(ReadByte(stream, size));
        if (size == 0)
            return Status::Ok;
        QV_TRY(stream.Skip(size));
    }
}

// Gives the first byte of the next block that is no extension.
Status NextBlock(Stream& stream, std::uint8_t& block) {
    for (;;) {
        QV_TRY(ReadByte(stream, block));
        if (block != kExtensionBlock)
            return Status::Ok;
        QV_TRY(stream.Skip(1));  // The label.
        QV_TRY(SkipSubBlocks(stream));
    }
}

// The pixels of one image, from the LZW codes in its sub-blocks.
class GifPixels {
public:
    GifPixels(Stream& stream, unsigned codeSize) : stream_{stream}, decoder_{1U << codeSize} {}

    // When the codes end first, the rest of `pixels` becomes 0 and Exhausted() true.
    Status Read(MutableBytes pixels) {
        while (!pixels.empty() && !exhausted_) {
            const LzwResult result = decoder_.Decode(input_, pixels);
            if (result == LzwResult::Corrupt)
                return Status::Corrupt;
            exhausted_ = !pixels.empty() && (result == LzwResult::Ended || lastBlockRead_);
            if (!pixels.empty() && !exhausted_)
                QV_TRY(ReadSubBlock());
        }
        std::fill(pixels.begin(), pixels.end(), 0);
        return Status::Ok;
    }

    bool Exhausted() const { return exhausted_; }

    Status SkipRest() {
        if (!lastBlockRead_)
            QV_TRY(SkipSubBlocks(stream_));
        lastBlockRead_ = true;
        return Status::Ok;
    }

private:
    Status ReadSubBlock() {
        std::uint8_t size = 0;
        QV_TRY(ReadByte(stream_, size));
        lastBlockRead_ = size == 0;
        input_ = {block_.data(), size};
        return AsEndOfFile(ReadBytes(stream_, {block_.data(), size}));
    }

    Stream& stream_;
    LzwDecoder decoder_;
    std::array<std::uint8_t, 255> block_{};
    Bytes input_;
    bool lastBlockRead_ = false;
    bool exhausted_ = false;
};

// Where a row of an interlaced image is stored: first come the rows 0, 8..., then 4, 12..., 2, 6... and the odd ones.
int StoredRow(int row, int height) {
    for (int step = 2; step <= 8; step *= 2) {
        if (row % step != 0)
            return DivideRoundingUp(height, step) + row / step;
    }
    return row / 8;
}

class GifReader final : public RowReader {
public:
    GifReader(Stream& stream, GifScreen screen) : stream_{stream}, screen_{std::move(screen)} {}

    // Reads on from behind the byte that announces an image.
    Status OpenImage(Device& source) {
        constexpr std::size_t kDescriptorSize = 9;
        std::array<std::uint8_t, kDescriptorSize> descriptor{};
        pixels_.reset();
        dataStart_ = -1;
        QV_TRY(ReadBytes(stream_, descriptor));
        Palette colours = screen_.colours;
        QV_TRY(ReadColourTable(stream_, descriptor.back(), colours));
        dataStart_ = stream_.Position();
        QV_TRY(Describe(source, descriptor, std::move(colours)));
        std::uint8_t codeSize = 0;
        QV_TRY(ReadByte(stream_, codeSize));
        if (codeSize < 1 || codeSize > kWidestCodeSize)
            return Status::Corrupt;
        pixels_ = std::make_unique<GifPixels>(stream_, codeSize);
        shape_ = {.bits = source.bits, .width = source.width, .rows = source.height};
        storedRows_.reset();
        return (descriptor.back() & kInterlaced) != 0 ? DecodeInterlaced(source) : Status::Ok;
    }

private:
    Status Describe(Device& source, Bytes descriptor, Palette colours) {
        FieldReader in{descriptor};
        const int left = in.U16();
        const int top = in.U16();
        const int width = in.U16();
        const int height = in.U16();
        const std::uint8_t flags = in.U8();
        QV_TRY(DescribeRaster(source, width, height, PaletteDepth(colours.size())));
        source.x = left;
        source.y = top;
        source.capList = kGifCaps;
        SetPitch(source, kPitch300Dpi, kPitch300Dpi);
        SetMatchedPalette(source, std::move(colours), kPlainPalette);
        std::size_t paper = screen_.background;
        if ((flags & kHasColourTable) != 0 && paper < screen_.colours.size())
            paper = PaletteNearest(screen_.colours[paper], source);
        SetPaperIndex(source, paper);
        return Status::Ok;
    }

    // Writers may use more bits for a code than the colour table needs, so each index is cut to the depth.
    Status DecodeAndPack(MutableBytes row) {
        indices_.resize(shape_.width);
        values_.resize(shape_.width);
        QV_TRY(pixels_->Read(indices_));
        const Pixel mask = (1U << shape_.bits) - 1;
        std::ranges::transform(indices_, values_.begin(), [mask](Pixel index) { return index & mask; });
        PackRow(values_, CellBits(shape_.bits), row.data());
        return Status::Ok;
    }

    // An image whose codes end early is kept, unless the file has no row or lacks too many.
    Status DecodeRow(MutableBytes row) {
        QV_TRY(shape_.bits == kMaxPaletteDepth ? pixels_->Read(row.first(shape_.width)) : DecodeAndPack(row));
        if (!pixels_->Exhausted()) {
            anyRow_ = true;
            return Status::Ok;
        }
        missingBits_ += std::ssize(row) * 8;
        return anyRow_ ? CheckMissingBits(missingBits_) : Status::UnexpectedEnd;
    }

    Status DecodeInterlaced(const Device& source) {
        storedRows_ = std::make_unique<VirtualStream>();
        ByteVector row(shape_.RowBytes());
        for (int stored = 0; stored < shape_.rows; ++stored) {
            QV_TRY(CheckCancel(source));
            QV_TRY(DecodeRow(row));
            if (storedRows_->Write(row) != Status::Ok)
                return Status::NoTempSpace;
        }
        return storedRows_->Flush() == Status::Ok ? Status::Ok : Status::NoTempSpace;
    }

    Status ReadRow(const MutableBand& band, int row) override {
        if (!storedRows_)
            return DecodeRow(band.Row(row));
        const MutableBytes pixels = band.Row(row);
        return storedRows_->ReadAt(StoredRow(PageRow(row), shape_.rows) * std::ssize(pixels), pixels);
    }

    // Of the image before, whether or not it could be read.
    Status SkipImage() {
        if (pixels_)
            return pixels_->SkipRest();
        if (dataStart_ < 0)
            return Status::Corrupt;
        QV_TRY(stream_.Seek(dataStart_ + 1));  // Behind the code size.
        return SkipSubBlocks(stream_);
    }

    // Anything but a further image ends the file.
    Status NextPage(Device& source) override {
        std::uint8_t block = 0;
        QV_TRY(SkipImage());
        QV_TRY(NextBlock(stream_, block));
        if (block != kImageBlock)
            return Status::Ok;
        BeginPage();
        return OpenImage(source);
    }

    Stream& stream_;
    GifScreen screen_;
    BandShape shape_;              // Of the whole image.
    std::int64_t dataStart_ = -1;  // Of the present image, once its descriptor has been read: its code size.
    std::unique_ptr<GifPixels> pixels_;
    ByteVector indices_;
    std::vector<Pixel> values_;
    bool anyRow_ = false;
    std::int64_t missingBits_ = 0;        // Of all images.
    std::unique_ptr<Stream> storedRows_;  // Of an interlaced image, in the file's order.
};

}  // namespace

Status GifOpen(Device& source) {
    GifScreen screen;
    QV_TRY(ReadScreen(source, screen));
    std::uint8_t block = 0;
    QV_TRY(NextBlock(*source.stream, block));
    if (block != kImageBlock)
        return block == kTrailer ? Status::UnexpectedEnd : Status::WrongFlavour;
    auto reader = std::make_unique<GifReader>(*source.stream, std::move(screen));
    QV_TRY(reader->OpenImage(source));
    source.driverState = std::move(reader);
    return Status::Ok;
}

}  // namespace qv
