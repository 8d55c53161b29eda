// IFF pictures: interleaved planes (ILBM) or packed pixels (PBM), in big-endian chunks.

#include <algorithm>

#include "readers/raster/describe.h"
#include "readers/raster/formats.h"
#include "readers/raster/packbits.h"
#include "readers/raster/row_reader.h"

namespace qv {
namespace {

// IlbmOpen walks the chunks up to the pixels and gathers what they say in an IlbmHeader, from
// which Describe chooses depth, band form and palette. Plain pictures go to IlbmReader, which
// delivers stored planes or packed rows. Pictures with hold-and-modify or colour tables go to
// ColourModeReader, which lets its base class read a row into private planes and turns that into
// direct colour. Rows come from the stream in sequence, so every stored row has to be read, even a
// mask that is not delivered.
constexpr std::size_t kIdSize = 4;
constexpr std::uint8_t kMaskPlane = 1;
constexpr std::uint8_t kByteRun1 = 1;
constexpr std::uint32_t kHoldAndModify = 0x800;
constexpr std::size_t kMostMapEntries = 256;

// Hold-and-modify pictures and those with a colour table for each row have colours of 4 bits a channel.
constexpr int kMostColourModePlanes = 6;
constexpr std::size_t kTableColours = 16;
constexpr std::uint32_t kTableBytes = 2 * kTableColours;
constexpr std::uint32_t kShamVersionBytes = 2;
constexpr int kChannels = 3;

constexpr Cap kIlbmCaps[] = {{Gop::BitmapBand}, {Gop::PixmapBand}, {Gop::Page}, {Gop::Palette}};

// Filled chunk by chunk, in file order. Defaults stand for chunks that are absent: without a
// bitmap header there are 0 planes, which IsReadable rejects.
struct IlbmHeader {
    bool chunky = false;
    int width = 0;
    int height = 0;
    Point origin;
    int planes = 0;
    bool masked = false;
    std::uint8_t compression = 0;
    std::uint8_t transparent = 0;
    int aspectX = 0;
    int aspectY = 0;
    Palette colours;
    bool holdAndModify = false;
    // An absolute position in the stream, as tables are read apart from the rows.
    std::int64_t tableStart = 0;
    int rowsPerTable = 0;  // 0 without tables.

    bool HasColourMode() const { return holdAndModify || rowsPerTable > 0; }
};

std::string ReadId(FieldReader& in) {
    return std::string{AsText(in.ReadVector(kIdSize))};
}

void ReadBitmapHeader(FieldReader& in, IlbmHeader& header) {
    header.width = in.U16();
    header.height = in.U16();
    header.origin = {in.I16(), in.I16()};
    header.planes = in.U8();
    // Only this value means that a further plane follows the planes of each row.
    header.masked = in.U8() == kMaskPlane;
    header.compression = in.U8();
    in.Skip(2);  // Padding, and the high byte of the transparent colour.
    header.transparent = in.U8();
    header.aspectX = in.U8();
    header.aspectY = in.U8();
}

// May read less than the whole chunk, or nothing for an unknown one, since ReadHeader moves to the
// next chunk by itself.
void ReadChunk(FieldReader& in, std::string_view id, std::uint32_t size, IlbmHeader& header) {
    if (id == "BMHD") {
        ReadBitmapHeader(in, header);
    } else if (id == "CMAP") {
        // An entry takes 3 bytes, and anything after 256 entries is ignored.
        header.colours = ReadPalette(in, std::min<std::size_t>(size / 3, kMostMapEntries), ColourLayout::Rgb);
    } else if (id == "CAMG") {
        header.holdAndModify = (in.U32() & kHoldAndModify) != 0;
    } else if (id == "CTBL") {
        header.tableStart = in.Position();
        header.rowsPerTable = 1;
    } else if (id == "SHAM" && size >= kShamVersionBytes) {
        header.tableStart = in.Position() + kShamVersionBytes;
        // Enough tables for all rows means one for each, otherwise one for two. With 200 rows,
        // 6402 bytes hold 200 tables and give 1, while 3202 bytes hold 100 and give 2. The height
        // must be known by then, so this depends on the bitmap header coming first.
        header.rowsPerTable = (size - kShamVersionBytes) / kTableBytes >= std::uint32_t(header.height) ? 1 : 2;
    }
}

// Leaves the Stream at the pixels.
Status ReadHeader(Stream& stream, IlbmHeader& header) {
    FieldReader in{stream, std::endian::big};
    if (const std::string id = ReadId(in); id != "FORM" && id != "LIST" && id != "CAT ")
        return Status::WrongFlavour;
    in.Skip(4);  // The size.
    const std::string type = ReadId(in);
    header.chunky = type == "PBM ";
    if (!header.chunky && type != "ILBM")
        return Status::Corrupt;
    for (;;) {
        const std::string id = ReadId(in);
        const std::uint32_t size = in.U32();
        // Returning before the seek leaves the stream at the first byte of the pixels. A file that
        // ends without them leaves the loop here with its error.
        if (id == "BODY" || !in.Ok())
            return in.Result();
        // Chunks start at even positions: 5 bytes from position 20 end at 25, and the next chunk
        // is at 26. It is worked out first because ReadChunk moves the position.
        const std::int64_t next = RoundUpTo(in.Position() + size, 2);
        ReadChunk(in, id, size, header);
        in.Seek(next);
    }
}

bool IsIndexed(const IlbmHeader& header) {
    return !header.colours.empty() && header.planes <= kMaxPaletteDepth;
}

bool IsReadable(const IlbmHeader& header) {
    if (header.compression > kByteRun1 || header.planes < 1 || header.planes > kDirectColourDepth)
        return false;
    // Comes before the tests for a colour map, which these pictures may lack when they bring
    // tables.
    if (header.HasColourMode())
        return header.planes <= kMostColourModePlanes;
    if (header.chunky)
        return IsIndexed(header) && CellBits(header.planes) == header.planes;
    // Without a colour map the planes are shared out equally among three channels, so 12 planes
    // mean 4 for each.
    return IsIndexed(header) || header.planes % kChannels == 0;
}

// Direct colour is delivered with 8 bits a channel, whatever the file stores.
int BandDepth(const IlbmHeader& header) {
    return IsIndexed(header) && !header.HasColourMode() ? header.planes : kDirectColourDepth;
}

// Planes that the colour map does not reach select its colours at half their brightness.
Palette WithHalfBrightColours(Palette colours, int planes) {
    // With 32 colours and 6 planes, entries 32 to 63 are made from 0 to 31, so a red of 240 in
    // entry 1 becomes 120 in entry 33. With two planes too many, the second doubling halves
    // colours already halved. A map larger than the planes can select is cut.
    const std::size_t given = std::size_t{1} << PaletteDepth(colours.size());
    colours.resize(std::size_t{1} << planes);
    for (std::size_t i = given; i < colours.size(); ++i) {
        const auto [red, green, blue] = colours[i - given];
        colours[i] = {std::uint8_t(red / 2), std::uint8_t(green / 2), std::uint8_t(blue / 2)};
    }
    return colours;
}

Status Describe(Device& source, const IlbmHeader& header) {
    if (!IsReadable(header))
        return Status::Corrupt;
    // Colour modes are stored as planes but delivered as packed cells, which is what
    // ColourModeReader writes.
    const bool packed = header.chunky || header.HasColourMode();
    QV_TRY(DescribeRaster(source, header.width, header.height, BandDepth(header),
                          packed ? BandForm::Packed : BandForm::Planar));
    source.x = header.origin.x;
    source.y = header.origin.y;
    source.capList = kIlbmCaps;
    SetPitch(source, kPitch300Dpi, kPitch300Dpi);
    // Replaces the equal pitch just set. An aspect of 10 to 11 makes the vertical pitch 1.1 times
    // the horizontal one; multiplying before dividing keeps the fraction from being lost early.
    if (header.aspectX != 0)
        SetPitch(source, kPitch300Dpi, kPitch300Dpi * header.aspectY / header.aspectX);
    if (source.bits <= kMaxPaletteDepth && !header.colours.empty()) {
        SetMatchedPalette(source, WithHalfBrightColours(header.colours, header.planes), kPlainPalette);
        SetPaperIndex(source, header.transparent);
        source.paletteInfo.highestIndex = static_cast<std::uint16_t>(header.colours.size());
    }
    return Status::Ok;
}

class IlbmReader : public RowReader {
public:
    IlbmReader(Stream& stream, IlbmHeader header)
        : RowReader{CutFile::Kept}, stream_{stream}, header_{std::move(header)} {}

protected:
    Status ReadRow(const MutableBand& band, int row) override {
        // The counts differ when direct colour is stored with fewer than 8 planes a channel, as
        // with 12 planes in the file for 24 in the band.
        if (band.form == BandForm::Planar && band.Planes() != header_.planes) {
            QV_TRY(ReadNarrowChannels(band, row));
        } else {
            for (int plane = 0; plane < band.Planes(); ++plane)
                QV_TRY(ReadStoredRow(band.Row(row, plane)));
        }
        // The mask is read only to bring the stream to the next row, and its bits are dropped.
        // Without one the buffer is empty.
        mask_.resize(header_.masked && band.form == BandForm::Planar ? band.rowBytes : 0);
        return ReadStoredRow(mask_);
    }

    Stream& stream_;
    IlbmHeader header_;

private:
    // The stored planes of a channel, lowest bit first, become its top planes, and the planes below repeat them, so
    // that the brightest value stored is 255.
    Status ReadNarrowChannels(const MutableBand& band, int row) {
        const int stored = header_.planes / kChannels;
        const int full = band.Planes() / kChannels;
        for (int channel = 0; channel < kChannels; ++channel) {
            // With 4 of 8 planes stored, channel 1 covers planes 8 to 15 and its stored planes go
            // to 12 to 15.
            const int top = channel * full + full - stored;
            for (int plane = 0; plane < stored; ++plane)
                QV_TRY(ReadStoredRow(band.Row(row, top + plane)));
            // Goes downwards because a copy may itself be the source of a later one: with 2 planes
            // stored, plane 5 copies 7, and plane 3 then copies 5.
            for (int plane = top - 1; plane >= channel * full; --plane)
                std::ranges::copy(band.Row(row, plane + stored), band.Row(row, plane).begin());
        }
        return Status::Ok;
    }

    Status ReadStoredRow(MutableBytes row) {
        return header_.compression == kByteRun1 ? UnpackBits(stream_, row) : AsEndOfFile(ReadBytes(stream_, row));
    }

    ByteVector mask_;
};

class ColourModeReader final : public IlbmReader {
public:
    ColourModeReader(Stream& stream, const IlbmHeader& header) : IlbmReader{stream, header} {
        // The shape comes first, since both sizes are computed from it, and the buffer gets its
        // final size before `pixels` refers to it, as resizing could move it.
        static_cast<BandShape&>(planes_) = {BandForm::Planar, header.planes, header.width, 1};
        planeBytes_.resize(planes_.PixelBytes());
        planes_.rowBytes = planes_.RowBytes();
        planes_.pixels = planeBytes_;
        for (std::size_t i = 0; i < std::min(table_.size(), header.colours.size()); ++i) {
            const auto [red, green, blue] = header.colours[i];
            // Packs the top four bits of each channel as red, green, blue from high to low: {240,
            // 128, 16} becomes 0xF81.
            table_[i] = static_cast<std::uint16_t>((red & 0xF0) << 4 | (green & 0xF0) | blue >> 4);
        }
    }

private:
    Status ReadRow(const MutableBand& band, int row) override {
        // The private band has as many planes as the file, so the base class takes its direct
        // path, and it also reads past a mask.
        QV_TRY(IlbmReader::ReadRow(planes_, 0));
        // With one table for two rows, row 6 loads table 3 and row 7 keeps it. The row is counted
        // within the page because tables run through the whole picture, and the table must be in
        // place before its first entry is taken below.
        if (header_.rowsPerTable > 0 && PageRow(row) % header_.rowsPerTable == 0)
            QV_TRY(ReadTable(PageRow(row) / header_.rowsPerTable));
        const MutableBytes cells = band.Row(row);
        // The held colour starts afresh from entry 0 in each row and is not carried over from the
        // row above.
        unsigned colour = table_[0];
        for (int x = 0; x < band.width; ++x) {
            colour = NextColour(colour, ValueAt(x));
            StoreColour(colour, cells.subspan(std::size_t{4} * x, 3));
        }
        return Status::Ok;
    }

    Status ReadTable(std::int64_t number) {
        constexpr std::uint16_t kColourBits = 0x0FFF;
        std::array<std::uint8_t, kTableBytes> bytes{};
        // Rows are read in sequence from this same stream, so this relies on ReadAt leaving the
        // stream's own position alone.
        QV_TRY(stream_.ReadAt(header_.tableStart + number * kTableBytes, bytes));
        FieldReader in{bytes, std::endian::big};
        for (std::uint16_t& colour : table_)
            colour = in.U16() & kColourBits;
        return Status::Ok;
    }

    unsigned ValueAt(int x) const {
        unsigned value = 0;
        // Plane 0 gives the lowest bit, and the leftmost pixel is the top bit of its byte: x = 10
        // is bit 5 of byte 1.
        for (int plane = 0; plane < planes_.bits; ++plane)
            value |= (planeBytes_[plane * planes_.rowBytes + x / 8] >> (7 - x % 8) & 1U) << plane;
        return value;
    }

    // Blue, green and red, each channel's 4 bits repeated below themselves so that the brightest is 255.
    static void StoreColour(unsigned colour, MutableBytes cell) {
        constexpr unsigned kRepeated = 0x11;
        // The lowest four bits go to the first byte, so 0xF81 is stored as 17, 136, 255.
        for (std::size_t channel = 0; channel < cell.size(); ++channel)
            cell[channel] = static_cast<std::uint8_t>((colour >> (4 * channel) & 0xFU) * kRepeated);
    }

    // The two high bits choose between an entry of the table and a new blue, red or green for the held colour.
    unsigned NextColour(unsigned held, unsigned value) const {
        // Value 37 is 2 * 16 + 5, so it picks shift 8 and sets red to 5, keeping green and blue.
        // The limit of six planes keeps values below 64 and so the index within these three.
        constexpr int kComponentShifts[] = {0, 8, 4};
        if (value < kTableColours)
            return table_[value];
        const int shift = kComponentShifts[value / kTableColours - 1];
        return (held & ~(0xFU << shift)) | value % kTableColours << shift;
    }

    ByteVector planeBytes_;
    MutableBand planes_;  // One stored row.
    std::array<std::uint16_t, kTableColours> table_{};
};

}  // namespace

Status IlbmOpen(Device& source) {
    IlbmHeader header;
    QV_TRY(ReadHeader(*source.stream, header));
    QV_TRY(Describe(source, header));
    // Must agree with Describe, which asks the same question to choose the band form:
    // ColourModeReader writes packed cells, the plain reader whatever form is stored.
    if (header.HasColourMode())
        source.driverState = std::make_unique<ColourModeReader>(*source.stream, header);
    else
        source.driverState = std::make_unique<IlbmReader>(*source.stream, std::move(header));
    return Status::Ok;
}

}  // namespace qv
