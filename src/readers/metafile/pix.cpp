// PIX files: indexed files that hold a text screen, or a planar picture cut into tiles.

#include "base/indexed_file.h"
#include "readers/metafile/drawing.h"
#include "readers/metafile/metafile_readers.h"
#include "readers/raster/describe.h"
#include "readers/raster/raster_reader.h"

namespace qv {
namespace {

// Opens an indexed file and turns it either into one text-screen operator or into a planar raster
// that is read band by band. PixOpen loads the fixed entries, parses the header and branches on
// isRaster. A text screen is decoded at once and sets source.end, so its file is done with when
// PixOpen returns. A raster hands the file to a PixReader, which decodes one row of tiles at a
// time as the bands reach it. Both paths unpack their data with DecodeRows and number their
// entries from kFirstTileId.
constexpr Cap kTextScreenCaps[] = {
    {Gop::BitmapBand}, {Gop::CellText}, {Gop::LineColorIndex}, {Gop::FillColorIndex}, {Gop::FillStyle},
    {Gop::Text},       {Gop::MoveTo},   {Gop::Polygon},        {Gop::CharSize},       {Gop::SelectFont},
};

constexpr std::uint16_t kHeaderId = 0;
constexpr std::uint16_t kPaletteId = 1;
constexpr std::uint16_t kTileLayoutId = 2;
constexpr std::uint16_t kPrintOptionsId = 17;  // Required, but of no use here.
constexpr std::uint16_t kFirstTileId = 0x8000;

constexpr Flags<PaletteFlag> kPixPalette{PaletteFlag::Indexed, PaletteFlag::Custom, PaletteFlag::Direct};

struct PixHeader {
    bool isRaster;
    int bits;
    int width;  // In pixels or characters.
    int height;
    bool hasIntensity;  // The first byte of a palette entry brightens the others.
    int colourLevels;
};

PixHeader ParseHeader(ByteVector bytes) {
    constexpr std::size_t kHeaderSize = 32;
    constexpr int kMonochromeText = 7;
    // A short header is filled up with zeros, so that the fixed offsets below stay inside the
    // vector.
    bytes.resize(kHeaderSize);
    // Low byte first: the bytes 0x80, 0x02 give 640.
    const auto word = [&](std::size_t offset) { return bytes[offset] | bytes[offset + 1] << 8; };
    if ((bytes[1] & 1) != 0)
        return {true, bytes[22], word(18), word(20), bytes[25] != 0, bytes[26]};
    // Text sizes are single bytes, so at most 255 columns and rows. A first byte of 7 means one
    // bit, whatever the depth byte says.
    return {false, bytes[0] == kMonochromeText ? 1 : bytes[2], bytes[5], bytes[6], bytes[25] != 0, bytes[26]};
}

// Works out one colour component from the intensity byte of its entry and its own value. The order
// of the tests matters: without colour levels the intensity alone decides, even if hasIntensity is
// set.
std::uint8_t ComponentLevel(const PixHeader& header, int intensity, int value) {
    constexpr std::uint8_t kEgaLevels[] = {0, 170, 85, 255};
    if (header.colourLevels == 0)
        return header.hasIntensity && intensity != 0 ? 0xFF : 0;
    // A bright colour never falls below 0x55 in a component: 0x55 | 0xAA gives 0xFF where the
    // value is set, and 0x55 where it is not.
    if (header.hasIntensity)
        return (intensity != 0 ? 0x55 : 0) | (value != 0 ? 0xAA : 0);
    if (header.colourLevels == std::ssize(kEgaLevels))
        return ElementOr<std::uint8_t>(kEgaLevels, value, 0xFF);
    // Spreads six bits over eight by repeating the top two at the bottom: 63 becomes 252 | 3 =
    // 255, and 32 becomes 128 | 2 = 130.
    return static_cast<std::uint8_t>(value << 2 | value >> 4);
}

void SetPixPalette(Device& source, const PixHeader& header, Bytes entries) {
    Palette palette;
    for (FieldReader in{entries}; in.Remaining() >= 4;) {
        const int intensity = in.U8();
        const auto level = [&] { return ComponentLevel(header, intensity, in.U8()); };
        // The braces make the three calls run from left to right, which matters because each takes
        // the next byte of the entry.
        palette.push_back({level(), level(), level()});
    }
    SetMatchedPalette(source, std::move(palette), kPixPalette);
}

// The first row is stored whole; each later one as a mask of the bytes that differ from the row above, then those.
void DecodeRows(FieldReader& in, MutableBytes rows, std::size_t rowBytes) {
    CopyBytes(in.Take(rowBytes), rows);
    for (std::size_t start = rowBytes; start < rows.size(); start += rowBytes) {
        // One bit stands for one byte, the highest bit first. A row of 10 bytes has a mask of 2,
        // and 0x81 in the first of them marks bytes 0 and 7.
        const Bytes mask = in.Take(DivideRoundingUp(rowBytes, 8));
        for (std::size_t i = 0; i < rowBytes; ++i) {
            // With an empty mask the row repeats the one above it.
            const bool changed = !mask.empty() && (mask[i / 8] << i % 8 & 0x80) != 0;
            rows[start + i] = changed ? in.U8() : rows[start + i - rowBytes];
        }
    }
}

void DescribeTextScreen(Device& source, const PixHeader& header, Bytes palette) {
    constexpr std::uint16_t kMonochromeInk = 7;
    DescribeDrawing(source, kTextScreenCaps, YAxis::Down, kDefaultPitch);
    source.flags.Set(DeviceFlag::MediumCellFace);
    source.bits = header.bits;
    if (header.bits > 1)
        return SetPixPalette(source, header, palette);
    source.palette.assign(16, kBlack);
    source.palette[kMonochromeInk] = kWhite;
    source.paletteInfo = {.flags = PaletteFlag::Indexed, .blackIndex = kMonochromeInk, .highestIndex = 15};
}

Status ReadTextScreen(Device& source, IFile& file, const PixHeader& header) {
    constexpr int kCellWidth = 160;
    constexpr int kCellHeight = 320;
    QV_TRY(SetDrawingArea(source, 0, 0, header.width * kCellWidth, header.height * kCellHeight));
    const std::optional<ByteVector> coded = IFileLoadEntry(file, kFirstTileId);
    if (!coded)
        return Status::UnreadableItem;

    // All the characters come first, then all the attributes.
    const std::size_t count = static_cast<std::size_t>(header.width) * header.height;
    ByteVector decoded(2 * count);
    FieldReader in{*coded};
    // The coded rows are two screen rows wide and ignore the border between characters and
    // attributes. For 80 by 25 cells, 4000 bytes are decoded as 25 rows of 160, and the thirteenth
    // holds the last characters and the first attributes.
    DecodeRows(in, decoded, std::size_t{2} * header.width);
    op::CellText screen{.rows = static_cast<std::uint16_t>(header.height),
                        .columns = static_cast<std::uint16_t>(header.width),
                        .mode = header.bits == 1 ? op::CellText::kMonochrome : std::int16_t{0}};
    // Brings the two halves together again: cell 0 of an 80 by 25 screen takes bytes 0 and 2000.
    for (std::size_t cell = 0; cell < count; ++cell)
        screen.cells.insert(screen.cells.end(), {decoded[cell], decoded[count + cell]});

    Emitter out{source};
    out.Emit(op::FillStyle{FillStyle::Solid});
    out.Emit(screen);
    source.end = true;
    return out.Finish();
}

struct TileLayout {
    std::size_t rows;
    std::size_t rowBytes;  // Of one plane.
    std::size_t across;

    std::size_t PlaneBytes() const { return rows * rowBytes; }
};

// Owns the file for as long as bands are read, since tiles are loaded on demand. Rows have to be
// delivered in order from the top, because a row of tiles is loaded just when its first pixel row
// comes up.
class PixReader final : public RasterReader {
public:
    PixReader(std::unique_ptr<IFile> file, TileLayout layout) : file_{std::move(file)}, layout_{layout} {}

private:
    Status ReadBand(Device& source, MutableBand& band) override;
    bool LoadTiles(const Device& source, std::size_t tileRow);

    std::unique_ptr<IFile> file_;
    TileLayout layout_;
    std::vector<ByteVector> tiles_;  // The present row of them, each plane after plane.
};

// Keeps the first rows of each plane, which then follow one another.
void KeepRows(MutableBand& band, int rows) {
    MutableBand kept = band;
    kept.rows = rows;
    // Plane 0 is already in place. The others move toward the front in ascending order, so no row
    // is overwritten before it is copied: cutting 8 rows to 3 moves row 0 of plane 1 from place 8
    // to place 3.
    for (int plane = 1; plane < band.Planes(); ++plane) {
        for (int row = 0; row < rows; ++row)
            std::ranges::copy(band.Row(row, plane), kept.Row(row, plane).begin());
    }
    band = kept;
}

// A missing tile ends the picture before its rows.
Status PixReader::ReadBand(Device& source, MutableBand& band) {
    for (int row = 0; row < band.rows; ++row) {
        const std::size_t y = RowsDelivered() + row;
        // With tiles of 64 rows, y = 128 loads tile row 2, and the rows up to 191 reuse it. After
        // a failed load the status is still Ok and the band is shortened, perhaps to no rows.
        if (y % layout_.rows == 0 && !LoadTiles(source, y / layout_.rows)) {
            KeepRows(band, row);
            break;
        }
        for (std::size_t column = 0; column < tiles_.size(); ++column) {
            for (int plane = 0; plane < band.bits; ++plane) {
                // Passes over the earlier planes, then over the rows above y in this one. With 64
                // rows of 16 bytes, plane 2 at y = 70 starts at 2 * 1024 + 6 * 16 = 2144.
                const std::size_t offset = plane * layout_.PlaneBytes() + y % layout_.rows * layout_.rowBytes;
                CopyBytes(Bytes{tiles_[column]}.subspan(offset, layout_.rowBytes),
                          band.Row(row, plane).subspan(column * layout_.rowBytes));
            }
        }
    }
    return Status::Ok;
}

// False when a tile of the row is missing.
bool PixReader::LoadTiles(const Device& source, std::size_t tileRow) {
    // Tiles wholly to the right of the picture are not loaded: a width of 600 needs 5 columns of
    // 128 pixels, even if the layout has more.
    const std::size_t visible = DivideRoundingUp<std::size_t>(source.width, 8 * layout_.rowBytes);
    tiles_.clear();
    for (std::size_t column = 0; column < std::min(layout_.across, visible); ++column) {
        // The step from one tile row to the next is the full `across`, however few tiles are
        // visible. The limit is tested before the id is narrowed to 16 bits, where a larger one
        // would wrap round to another entry.
        const std::size_t id = kFirstTileId + tileRow * layout_.across + column;
        const auto coded = id < kFreeEntryId ? IFileLoadEntry(*file_, static_cast<std::uint16_t>(id)) : std::nullopt;
        if (!coded)
            return false;
        // One reader serves all the planes, as they follow one another in the entry; each starts
        // afresh with a whole row.
        FieldReader in{*coded};
        const MutableBytes tile = tiles_.emplace_back(source.bits * layout_.PlaneBytes());
        for (int plane = 0; plane < source.bits; ++plane)
            DecodeRows(in, tile.subspan(plane * layout_.PlaneBytes(), layout_.PlaneBytes()), layout_.rowBytes);
    }
    return true;
}

Status ReadTileLayout(const Device& source, Bytes entry, TileLayout& layout) {
    constexpr int kBestRatio = 64;  // The coding reaches 8; the rest is leeway for files that were cut short.
    FieldReader in{entry};
    layout.rows = in.U16();
    // Stored in pixels. A width under 8 becomes 0 and is refused below.
    layout.rowBytes = in.U16() / 8;
    in.Skip(2);  // The number of tiles down.
    layout.across = in.U16();
    // ReadBand and LoadTiles divide by these sizes, so a zero must not get past this point.
    if (layout.PlaneBytes() == 0 || layout.across == 0)
        return Status::Corrupt;
    // Counts whole tiles, as that is how they are decoded: 600 by 350 pixels in 4 planes, with
    // tiles of 128 by 64, claim 80 * 384 * 4 = 122880 bytes.
    const std::size_t rowBytes = RoundUpTo(DivideRoundingUp<std::size_t>(source.width, 8), layout.rowBytes);
    const std::size_t rows = RoundUpTo<std::size_t>(source.height, layout.rows);
    return CheckFileCanHold(source, static_cast<std::int64_t>(rowBytes * rows * source.bits), kBestRatio);
}

}  // namespace

Status PixOpen(Device& source) {
    std::unique_ptr<IFile> file;
    if (IFileOpen(file, *source.stream, kIFileAnyType) != Status::Ok)
        return Status::CreateFailed;
    const auto headerEntry = IFileLoadEntry(*file, kHeaderId);
    const auto palette = IFileLoadEntry(*file, kPaletteId);
    const auto layoutEntry = IFileLoadEntry(*file, kTileLayoutId);
    if (!headerEntry || !palette || !layoutEntry || !IFileLoadEntry(*file, kPrintOptionsId))
        return Status::UnreadableItem;

    const PixHeader header = ParseHeader(*headerEntry);
    if (header.bits < 1 || header.bits > kMaxPaletteDepth)
        return Status::Corrupt;
    if (!header.isRaster) {
        DescribeTextScreen(source, header, *palette);
        return ReadTextScreen(source, *file, header);
    }
    // Has to come before ReadTileLayout, which takes the width, height and depth from source.
    QV_TRY(DescribeRaster(source, header.width, header.height, header.bits, BandForm::Planar));
    SetPixPalette(source, header, *palette);
    TileLayout layout;
    QV_TRY(ReadTileLayout(source, *layoutEntry, layout));
    source.driverState = std::make_unique<PixReader>(std::move(file), layout);
    return Status::Ok;
}

}  // namespace qv
