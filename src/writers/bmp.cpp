// BMP files: a file header, the Windows or the OS/2 bitmap header, a colour table, then plain or run-length coded rows.

#include "writers/bmp.h"

#include "base/memory_stream.h"
#include "raster/colour.h"
#include "writers/bitmap_parts.h"
#include "writers/bmp_rle.h"

namespace qv {
namespace {

// Writes a BMP file in one of two ways, chosen once the destination's depth and palette are
// settled. Plain rows have a known size, so the headers go out at the start and each row is put
// straight into its place. Coded rows have no known size until the last one is coded, so they are
// kept aside, and Close writes headers, rows and end mark together. Both ways share the header
// code and take their rows through RowWriter.
constexpr std::size_t kFileHeaderSize = 14;
constexpr std::size_t kCoreHeaderSize = 12;
constexpr std::size_t kCoreColourSize = 3;
constexpr std::int64_t kPitchUnitsPerMetre = 10'000'000;
constexpr std::int64_t kCodedSizeUnit = 16;
constexpr std::uint8_t kEndOfBitmap[] = {0, 1};

enum class Flavour { Windows, Os2 };
// The values are those that the Windows header stores.
enum class Compression : std::uint32_t { None = 0, Rle8 = 1, Rle4 = 2 };

struct BmpFormat {
    Flavour flavour = Flavour::Windows;
    Compression compression = Compression::None;
    bool statesResolution = false;

    std::size_t ColourSize() const { return flavour == Flavour::Os2 ? kCoreColourSize : kColourQuadSize; }

    std::int64_t PixelOffset(const Device& device) const {
        const std::size_t headerSize = flavour == Flavour::Os2 ? kCoreHeaderSize : kInfoHeaderSize;
        // Counts the palette, so it holds only once that is built: 256 colours give 14 + 40 + 1024
        // = 1078 for Windows, and 14 + 12 + 768 = 794 for OS/2.
        return static_cast<std::int64_t>(kFileHeaderSize + headerSize + device.palette.size() * ColourSize());
    }
};

BmpFormat ChooseFormat(const Device& source, const Device& destination) {
    const std::string name = TagGet(*destination.tags, "BMPFLAV").value_or("");
    BmpFormat format{.statesResolution = source.IsRaster() || source.flags.Has(DeviceFlag::PitchFromFile)};
    // OS/2 is tried first and is always plain. A name with RLE counts only at 8 or 4 bits; at
    // other depths the file is a plain Windows one.
    if (EqualsIgnoringCase(name, "OS/2"))
        format.flavour = Flavour::Os2;
    else if (name.find("RLE") != std::string::npos && destination.bits == 8)
        format.compression = Compression::Rle8;
    else if (name.find("RLE") != std::string::npos && destination.bits == 4)
        format.compression = Compression::Rle4;
    return format;
}

std::int64_t PixelsPerMetre(std::int64_t pitch) {
    // Adding half the divisor rounds to the nearest: a pitch of 847 gives 11806. A pitch of zero
    // or less gives 0, which states no resolution.
    return pitch > 0 ? (2 * kPitchUnitsPerMetre + pitch) / (2 * pitch) : 0;
}

InfoHeaderExtras ExtrasOf(const Device& device, const BmpFormat& format, std::int64_t pixelBytes) {
    InfoHeaderExtras extras{.compression = static_cast<std::uint32_t>(format.compression)};
    if (format.compression != Compression::None) {
        // Only this field is rounded up, 100 bytes to 112; the file size in WriteHeaders counts
        // the bytes as they are. Plain bitmaps leave both fields 0, as the format allows.
        extras.imageSize = RoundUpTo(pixelBytes, kCodedSizeUnit);
        extras.coloursUsed = device.palette.size();
    }
    if (format.statesResolution) {
        extras.pixelsPerMetreX = PixelsPerMetre(device.pitchX);
        extras.pixelsPerMetreY = PixelsPerMetre(device.pitchY);
    }
    return extras;
}

Status WriteHeaders(const Device& device, const BmpFormat& format, std::int64_t pixelBytes) {
    ByteVector headers;
    FieldWriter out{headers};
    out.Text("BM").U32(format.PixelOffset(device) + pixelBytes).U16(0).U16(0).U32(format.PixelOffset(device));
    if (format.flavour == Flavour::Os2)
        out.U32(kCoreHeaderSize).U16(device.width).U16(device.height).U16(1).U16(device.bits);
    else
        WriteInfoHeader(out, BitmapShapeOf(device), ExtrasOf(device, format, pixelBytes));
    WriteColourTable(out, device.palette, format.ColourSize());
    // Checked before the stream is touched, so a failure here writes no part of the headers.
    QV_TRY(out.Result());
    QV_TRY(device.stream->Seek(0));
    return device.stream->Write(headers);
}

class PlainBmpWriter final : public RowWriter {
public:
    PlainBmpWriter(const Device& destination, std::int64_t pixelOffset) : rows_{destination, pixelOffset} {}

    // The rows still waiting are the lowest of the picture, which belong right after the colour
    // table.
    Status Close(Device&) override { return rows_.Flush(); }

private:
    Status PutRow(Device&, Bytes row) override { return rows_.Put(row); }

    BottomUpRows rows_;
};

// The place of a coded row is known only when all those below it are coded, so the rows wait in swapped memory.
class CodedBmpWriter final : public RowWriter {
public:
    explicit CodedBmpWriter(const BmpFormat& format) : format_{format} {}

    Status Close(Device& destination) override {
        Stream& file = *destination.stream;
        // The end mark is part of the pixel data, so its two bytes are counted.
        QV_TRY(WriteHeaders(destination, format_, rows_.Size() + std::ssize(kEndOfBitmap)));
        QV_TRY(file.Seek(format_.PixelOffset(destination)));
        // Goes from the last row to the first, each ending where the one after it starts: starts
        // of 0, 10 and 25 in 40 bytes are read as 25 to 40, 10 to 25, then 0 to 10.
        for (std::int64_t end = rows_.Size(); !rowStarts_.empty(); rowStarts_.pop_back()) {
            coded_.resize(static_cast<std::size_t>(end - rowStarts_.back()));
            end = rowStarts_.back();
            QV_TRY(rows_.ReadAt(end, coded_));
            QV_TRY(file.Write(coded_));
        }
        return file.Write(kEndOfBitmap);
    }

private:
    Status PutRow(Device& destination, Bytes row) override {
        // Padding pixels are left out, and a short row is coded only as far as it goes.
        const std::size_t width = std::min<std::size_t>(destination.width, row.size() * 8 / destination.bits);
        // The encoders append, so the previous row must go first.
        coded_.clear();
        (format_.compression == Compression::Rle8 ? BmpEncodeRle8 : BmpEncodeRle4)(row, width, coded_);
        rowStarts_.push_back(rows_.Position());
        return rows_.Write(coded_);
    }

    BmpFormat format_;
    VirtualStream rows_;
    std::vector<std::int64_t> rowStarts_;
    ByteVector coded_;
};

}  // namespace

Status BmpBegin(Device& source, Device& destination) {
    QV_TRY(SetUpBitmapDevice(source, destination, "BMP", BitmapDepth(destination.bits)));
    QV_TRY(CheckRasterSize(destination.width, destination.height, destination.bits, BandForm::Packed));
    if (destination.IsIndexed()) {
        // The set-up leaves these two unknown, and they can be looked up only in the finished
        // palette.
        destination.paletteInfo.blackIndex = static_cast<std::uint16_t>(PaletteNearest(kBlack, destination));
        destination.paletteInfo.whiteIndex = static_cast<std::uint16_t>(PaletteNearest(kWhite, destination));
    }
    const BmpFormat format = ChooseFormat(source, destination);
    // No headers yet for coded rows: CodedBmpWriter writes them in Close.
    if (format.compression != Compression::None) {
        destination.driverState = std::make_unique<CodedBmpWriter>(format);
        return Status::Ok;
    }
    QV_TRY(WriteHeaders(destination, format,
                        static_cast<std::int64_t>(BitmapRowLength(BitmapShapeOf(destination))) * destination.height));
    destination.driverState = std::make_unique<PlainBmpWriter>(destination, format.PixelOffset(destination));
    return Status::Ok;
}

}  // namespace qv
