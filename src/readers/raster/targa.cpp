// Targa files. Most store their bottom row first, so the reader first finds where every row starts, which for
// run-length rows takes one quick pass over the packets, and then decodes the rows in the picture's order.

#include "platform/levels.h"
#include "readers/raster/cells.h"
#include "readers/raster/describe.h"
#include "readers/raster/formats.h"
#include "readers/raster/row_reader.h"

namespace qv {
namespace {

// Opens a Targa picture and delivers its rows as band cells. TgaOpen checks the header, describes
// the Device with its palette, and has TgaReader::FindRows fill rowStarts_ before the reader
// becomes the Device's driverState. From then on ReadRow picks a start, FetchRow gets the stored
// pixels, StoreRow turns them into cells, and Mirror flips rows stored from right to left. WalkRow
// serves both the search for row starts and the decoding of run-length rows, so the two agree on
// where a row ends. The reader's FileWindow holds a reference to the Stream, which must outlive
// it.
constexpr std::size_t kHeaderSize = 18;
constexpr std::uint8_t kEncodedType = 0x08;
constexpr std::uint8_t kRightToLeft = 0x10;
constexpr std::uint8_t kTopDown = 0x20;
constexpr std::uint8_t kRunPacket = 0x80;
constexpr std::size_t kLongestPacket = 128;
constexpr int kFiveBitColourDepth = 15;
constexpr int kFiveBitChannel = 5;
constexpr int kProgressWeight = 20;

enum class TgaKind : std::uint8_t { Mapped = 1, TrueColour = 2, Grey = 3 };

struct TgaHeader {
    std::uint8_t idLength = 0;
    TgaKind kind{};
    bool encoded = false;
    std::size_t firstIndex = 0;
    std::size_t mapLength = 0;
    std::size_t entryBits = 0;
    std::size_t width = 0;
    std::size_t height = 0;
    std::size_t depth = 0;
    std::uint8_t descriptor = 0;

    // Rounds up, so 15-bit pixels take 2 bytes just as 16-bit ones do.
    std::size_t PixelBytes() const { return DivideRoundingUp(depth, 8); }
    std::size_t EntryBytes() const { return DivideRoundingUp(entryBits, 8); }
    std::int64_t MapStart() const { return kHeaderSize + idLength; }
    // Counts the colour map whatever the kind, since a true-colour or grey file may carry one that
    // is not used, and its pixels still lie behind it.
    std::int64_t PixelStart() const { return MapStart() + static_cast<std::int64_t>(mapLength * EntryBytes()); }
};

// A row starts at a pixel, or within the packet at `offset`, of which the rows before have used some pixels.
struct RowStart {
    std::int64_t offset = 0;
    std::size_t usedPixels = 0;
};

bool IsColourDepth(std::size_t bits) {
    return bits == 15 || bits == 16 || bits == 24 || bits == 32;
}

// Later code leans on these limits: ColourAt needs pixels and map entries of at least two bytes,
// and FetchRow and StoreRow are written for pixels of one to four. A type of 0, a file without a
// picture, matches no case and is refused.
bool IsKnownKind(const TgaHeader& header) {
    switch (header.kind) {
    case TgaKind::Mapped: return header.depth == kMaxPaletteDepth && IsColourDepth(header.entryBits);
    case TgaKind::TrueColour: return IsColourDepth(header.depth);
    case TgaKind::Grey: return header.depth == kMaxPaletteDepth;
    }
    return false;
}

Status ReadHeader(Stream& stream, TgaHeader& header) {
    std::array<std::uint8_t, kHeaderSize> bytes{};
    QV_TRY(ReadBytes(stream, bytes));
    FieldReader in{bytes};
    header.idLength = in.U8();
    in.Skip(1);  // Whether there is a colour map, which its length says too.
    const std::uint8_t type = in.U8();
    // Type 10 is 0x0A: without the 0x08 bit it leaves 2, TrueColour, and the bit itself marks the
    // rows as run-length coded.
    header.kind = static_cast<TgaKind>(type & ~kEncodedType);
    header.encoded = (type & kEncodedType) != 0;
    header.firstIndex = in.U16();
    header.mapLength = in.U16();
    header.entryBits = in.U8();
    in.Skip(4);  // The place on a screen.
    header.width = in.U16();
    header.height = in.U16();
    header.depth = in.U8();
    header.descriptor = in.U8();
    return IsKnownKind(header) ? Status::Ok : Status::Corrupt;
}

// Of a pixel or colour map entry of two bytes or more.
Rgb ColourAt(const std::uint8_t* bytes, std::size_t size) {
    // Stored as blue, green, red; a fourth byte is ignored.
    if (size > 2)
        return {bytes[2], bytes[1], bytes[0]};
    // Two bytes form a little-endian word with blue in the lowest five bits, then green, then red.
    // Bytes 0x00 0x7C give 0x7C00, which shifted by 10 is 31, full red.
    const auto field = [value = bytes[0] | bytes[1] << 8](int shift) {
        return WidenLevel(value >> shift, kFiveBitChannel);
    };
    return {field(2 * kFiveBitChannel), field(kFiveBitChannel), field(0)};
}

Status ReadColourMap(Device& source, const TgaHeader& header) {
    ByteVector entries(header.mapLength * header.EntryBytes());
    QV_TRY(source.stream->Seek(header.MapStart()));
    QV_TRY(ReadBytes(*source.stream, entries));
    Palette palette(std::size_t{1} << kMaxPaletteDepth);
    const std::size_t first = std::min(header.firstIndex, palette.size() - 1);
    // Entries that would land past the palette's end are read but dropped: with firstIndex 16 and
    // 256 entries, end is 256 and the last 16 go unused. Slots before firstIndex keep their
    // default colour.
    const std::size_t end = std::min(header.firstIndex + header.mapLength, palette.size());
    for (std::size_t i = header.firstIndex; i < end; ++i)
        palette[i] = ColourAt(&entries[(i - first) * header.EntryBytes()], header.EntryBytes());
    SetPalette(source, std::move(palette));
    source.paletteInfo.lowestIndex = static_cast<std::uint16_t>(first);
    source.paletteInfo.highestIndex = static_cast<std::uint16_t>(end);
    return Status::Ok;
}

Status Describe(Device& source, const TgaHeader& header) {
    int bits = kMaxPaletteDepth;
    // Plain two-byte pixels keep their 15-bit form and StoreRow copies them unchanged, while
    // run-length ones are widened to direct colour. StoreRow chooses its path by the depth set
    // here.
    if (header.kind == TgaKind::TrueColour)
        bits = header.PixelBytes() == 2 && !header.encoded ? kFiveBitColourDepth : kDirectColourDepth;
    QV_TRY(DescribeRaster(source, header.width, header.height, bits));
    source.flags.Clear(DeviceFlag::YDown);
    if (header.kind == TgaKind::Grey)
        SetPalette(source, GreyRamp(bits));
    return header.kind == TgaKind::Mapped ? ReadColourMap(source, header) : Status::Ok;
}

// 0 unless the file has the footer of version 2, an extension area, and a table named there.
std::int64_t FindScanLineTable(Stream& stream) {
    constexpr std::int64_t kFooterSize = 26, kSignatureAt = 8, kTableFieldAt = 490;
    constexpr char kSignature[] = "TRUEVISION-XFILE.";
    std::array<std::uint8_t, kFooterSize> footer{};
    // The signature is compared together with its closing zero: sizeof gives 18 bytes, which from
    // offset 8 reach exactly to the footer's end at 26.
    if (stream.Size() < kFooterSize || stream.ReadAt(stream.Size() - kFooterSize, footer) != Status::Ok ||
        !HasTextAt(footer, kSignatureAt, {kSignature, sizeof kSignature}) || LongAt(footer, 0) == 0)
        return 0;
    FieldReader in{stream};
    in.Seek(LongAt(footer, 0) + kTableFieldAt);
    return in.U32();
}

Status FindPlainRows(Stream& stream, const TgaHeader& header, std::vector<RowStart>& starts) {
    const std::int64_t table = FindScanLineTable(stream);
    FieldReader in{stream};
    in.Seek(table);
    // With a table, one offset is read per row, so the loop must run in the file's order. Without
    // one, nothing is read and the start is computed: for 100 pixels of 3 bytes, row 2 lies 600
    // bytes behind PixelStart.
    for (std::size_t row = 0; row < header.height; ++row) {
        const auto inOrder = header.PixelStart() + static_cast<std::int64_t>(row * header.width * header.PixelBytes());
        starts.push_back({table != 0 ? in.U32() : inOrder});
    }
    return in.Result();
}

// The low seven bits hold the pixel count less one. With 3-byte pixels, control 0x83 is a run of 4
// pixels in 1 + 3 = 4 bytes, and 0x03 is 4 separate pixels in 1 + 12 = 13 bytes. The members must
// stay declared in this order, because bytes is initialised from the two before it.
struct TgaPacket {
    TgaPacket(std::uint8_t control, std::size_t pixelBytes)
        : isRun{control >= kRunPacket},
          pixels{control % kRunPacket + 1U},
          bytes{1 + pixelBytes * (isRun ? 1 : pixels)} {}

    bool isRun;
    std::size_t pixels;
    std::size_t bytes;  // With the control byte.
};

// Parts of the file, read in large pieces that lie ahead in the direction of travel.
class FileWindow {
public:
    explicit FileWindow(Stream& stream) : stream_{stream}, fileSize_{stream.Size()} {}

    // At least `size` bytes from `offset` on, unless the file ends before.
    Status Fetch(std::int64_t offset, std::size_t size, Bytes& bytes) {
        if (offset >= fileSize_)
            return Status::EndOfFile;
        const std::int64_t end = std::min(offset + static_cast<std::int64_t>(size), fileSize_);
        if (offset < start_ || end > start_ + std::ssize(held_)) {
            // A step back means the rows are being read bottom up, so the piece ends with this
            // request and reaches kReadAhead bytes before it. Otherwise it begins at the request
            // and reaches as far beyond it.
            const bool backward = offset < start_;
            start_ = backward ? std::max<std::int64_t>(offset - kReadAhead, 0) : offset;
            held_.resize((backward ? end : std::min(end + kReadAhead, fileSize_)) - start_);
            QV_TRY(stream_.ReadAt(start_, held_));
        }
        // The view runs to the end of what is held, often further than asked, and is valid only
        // until the next Fetch, which may refill held_.
        bytes = Bytes{held_}.subspan(offset - start_);
        return Status::Ok;
    }

private:
    static constexpr std::int64_t kReadAhead = 128 << 10;

    Stream& stream_;
    std::int64_t fileSize_;
    std::int64_t start_ = 0;
    ByteVector held_;
};

class TgaReader final : public RowReader {
public:
    // A row may begin up to 127 pixels into its first packet and end up to 127 pixels before the
    // end of its last, so two longest packets on top of the width give room for decoding both
    // whole.
    TgaReader(Stream& stream, const TgaHeader& header)
        : header_{header}, window_{stream}, pixels_((header.width + 2 * kLongestPacket) * header.PixelBytes()) {}

    Status FindRows(Device& source) {
        if (!header_.encoded)
            return FindPlainRows(*source.stream, header_, rowStarts_);
        // WalkRow moves `next` on, so each pass starts where the last row ended, even in the
        // middle of a packet.
        for (RowStart next{header_.PixelStart()}; rowStarts_.size() < header_.height;) {
            QV_TRY(CheckCancel(source));
            rowStarts_.push_back(next);
            QV_TRY(WalkRow(next, [](const TgaPacket&, const std::uint8_t*) {}));
        }
        return Status::Ok;
    }

private:
    // Visits each packet of the row at `start`, with its pixel data, and moves `start` on to the next row.
    template <class Visit>
    Status WalkRow(RowStart& start, Visit visit) {
        const std::size_t pixelBytes = header_.PixelBytes();
        const std::size_t wanted = start.usedPixels + header_.width;
        Bytes data;
        // Enough for the worst case, in which each pixel is a packet of its own with a control
        // byte, plus one longest packet at the end.
        QV_TRY(window_.Fetch(start.offset, (wanted + kLongestPacket) * (1 + pixelBytes), data));
        for (std::size_t at = 0, pixels = 0; at < data.size();) {
            const TgaPacket packet{data[at], pixelBytes};
            // Since the fetch covers the longest possible row, a packet that does not fit means
            // the file has ended. It is not visited, as its data is incomplete.
            if (packet.bytes > data.size() - at)
                break;
            visit(packet, &data[at + 1]);
            if (pixels + packet.pixels >= wanted) {
                // With a width of 10 and two packets of 8, the second one passes the row's end, so
                // the next row starts at that same packet with 10 - 8 = 2 pixels used. The count
                // is from the packet's start, so one long packet can span several rows.
                const bool usedUp = pixels + packet.pixels == wanted;
                start.offset += static_cast<std::int64_t>(usedUp ? at + packet.bytes : at);
                start.usedPixels = usedUp ? 0 : wanted - pixels;
                return Status::Ok;
            }
            pixels += packet.pixels;
            at += packet.bytes;
        }
        return Status::EndOfFile;
    }

    // Takes the start by value, because WalkRow changes it and rowStarts_ must keep the original.
    // The result points into the window or into pixels_, so it has to be stored before the next
    // row is fetched.
    Status FetchRow(RowStart start, Bytes& stored) {
        const std::size_t pixelBytes = header_.PixelBytes();
        if (!header_.encoded) {
            QV_TRY(window_.Fetch(start.offset, header_.width * pixelBytes, stored));
            return stored.size() >= header_.width * pixelBytes ? Status::Ok : Status::ShortRead;
        }
        // The first packet is decoded from its beginning, and this view skips the pixels that
        // belong to earlier rows. It can be taken before decoding because pixels_ is never
        // resized.
        stored = Bytes{pixels_}.subspan(start.usedPixels * pixelBytes);
        return WalkRow(start, [pixelBytes, out = pixels_.data()](const TgaPacket& packet, const auto* data) mutable {
            // In a run of wider pixels the first is copied from the file and each later byte
            // repeats the one a pixel back, which has just been written.
            const std::size_t size = packet.pixels * pixelBytes;
            if (!packet.isRun)
                std::memcpy(out, data, size);
            else if (pixelBytes == 1)
                std::memset(out, *data, size);
            else
                for (std::size_t at = 0; at < size; ++at)
                    out[at] = at < pixelBytes ? data[at] : out[at - pixelBytes];
            out += size;
        });
    }

    void StoreRow(Bytes stored, int bits, MutableBytes row) const {
        const std::size_t pixelBytes = header_.PixelBytes();
        if (bits != kDirectColourDepth) {
            std::memcpy(row.data(), stored.data(), header_.width * pixelBytes);
        } else if (pixelBytes == 3) {
            WidenTriples(stored, row, header_.width);
        } else {
            for (std::size_t x = 0; x < header_.width; ++x) {
                const Rgb colour = ColourAt(&stored[x * pixelBytes], pixelBytes);
                StoreCell(&row[x * kDirectCellBytes], colour.red, colour.green, colour.blue);
            }
        }
    }

    // Reversing all the bytes turns the cells round too, so each is turned back.
    void Mirror(MutableBytes row, std::size_t cellBytes) const {
        std::uint8_t* const end = row.data() + header_.width * cellBytes;
        std::reverse(row.data(), end);
        // For two-byte cells, A1 A2 B1 B2 first becomes B2 B1 A2 A1 and then B1 B2 A1 A2.
        for (std::uint8_t* cell = row.data(); cell < end; cell += cellBytes)
            std::reverse(cell, cell + cellBytes);
    }

    Status ReadRow(const MutableBand& band, int row) override {
        const std::size_t fromTop = PageRow(row);
        Bytes stored;
        // In a bottom-up file of 100 rows, the picture's top row is the file's row 99.
        QV_TRY(FetchRow(rowStarts_[header_.descriptor & kTopDown ? fromTop : header_.height - 1 - fromTop], stored));
        StoreRow(stored, band.bits, band.Row(row));
        if ((header_.descriptor & kRightToLeft) != 0)
            Mirror(band.Row(row), CellBits(band.bits) / 8);
        return Status::Ok;
    }

    // The Stream's position tells nothing of how far this reader has got.
    Status ReadBand(Device& source, MutableBand& band) override {
        // The callback shares ownership of the number, so it can still be called after this reader
        // is gone.
        if (RowsDelivered() == 0 && source.jobStatus)
            JobAddProgress(*source.jobStatus, ProgressId::SourceStream, kProgressWeight, [p = percent_] { return *p; });
        *percent_ = PageRow(band.rows) * 100 / source.height;
        return RowReader::ReadBand(source, band);
    }

    TgaHeader header_;
    FileWindow window_;
    std::vector<RowStart> rowStarts_;  // In the file's order.
    ByteVector pixels_;                // A run-length row, with the whole of its first and last packets.
    std::shared_ptr<int> percent_ = std::make_shared<int>();
};

}  // namespace

Status TgaOpen(Device& source) {
    TgaHeader header;
    QV_TRY(ReadHeader(*source.stream, header));
    QV_TRY(Describe(source, header));
    auto reader = std::make_unique<TgaReader>(*source.stream, header);
    QV_TRY(reader->FindRows(source));
    // Set last, so a file that fails on the way leaves driverState as it was.
    source.driverState = std::move(reader);
    return Status::Ok;
}

}  // namespace qv
