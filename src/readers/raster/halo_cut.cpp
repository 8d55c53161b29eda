// Dr. Halo CUT pictures: run-length rows of 8-bit pixels, whose colours are in a palette file of their own.

#include "base/path.h"
#include "readers/raster/describe.h"
#include "readers/raster/formats.h"
#include "readers/raster/row_reader.h"

namespace qv {
namespace {

// CutOpen reads the size of the picture, takes colours from a separate palette file or falls back
// to greys, and leaves the stream at the first row. CutReader then reads row after row, each as a
// size word followed by a record of packets. The palette file has a stream of its own, so loading
// it does not move the picture's.
constexpr std::size_t kHeaderSize = 6;
constexpr std::size_t kColours = 256;
constexpr std::uint8_t kEmptyRun = 0x80;

constexpr Cap kCutCaps[] = {{Gop::PixmapBand}, {Gop::Palette}};

// A path given by the tag wins and is not looked for here. Otherwise the picture's own path is
// tried with another extension, whatever the case of its letters.
std::optional<std::string> CutPalettePath(const Device& source) {
    if (auto named = TagGet(*source.tags, "CUTIPAL"))
        return named;
    PathParts parts = PathSplit(source.path);
    parts.extension = "PAL";
    return FindFileInAnyCase(PathJoin(parts));
}

// Leaves `palette` alone when the file is of another kind.
Status CutReadPalette(Stream& file, Palette& palette) {
    constexpr std::size_t kPaletteHeaderSize = 40, kTypeAt = 6, kHighestIndexAt = 12;
    constexpr std::uint8_t kPaletteType = 0x0A;
    constexpr std::int64_t kBlockSize = 512, kEntrySize = 6;
    std::array<std::uint8_t, kPaletteHeaderSize> header{};
    QV_TRY(ReadBytes(file, header));
    if (header[kTypeAt] != kPaletteType)
        return Status::Ok;
    // Read as signed, so 0xFFFF means -1 and gives an empty palette, while 255 gives 256 entries
    // and 300 is cut to 256 as well.
    const int highest = static_cast<std::int16_t>(WordAt(header, kHighestIndexAt));
    palette.assign(std::clamp<int>(highest + 1, 0, kColours), kBlack);
    FieldReader in{file};
    for (Rgb& colour : palette) {
        // After the 40 header bytes the first block has room for 78 entries, which end at 508.
        // Another would reach 514, so reading goes on at 512.
        if (in.Position() % kBlockSize + kEntrySize > kBlockSize)  // No entry straddles two blocks.
            in.Seek(RoundUpTo(in.Position(), kBlockSize));
        for (std::uint8_t* component : {&colour.red, &colour.green, &colour.blue})
            *component = static_cast<std::uint8_t>(in.U16());
    }
    return Status::Ok;
}

// Neighbouring indices get opposite greys, which shows the shapes in a picture whatever its colours were.
Palette AlternatingGreys() {
    Palette palette;
    for (std::size_t i = 0; i < kColours; ++i) {
        // Indices 0, 1, 2, 3 become the levels 0, 254, 2, 252.
        const auto level = static_cast<std::uint8_t>(i % 2 == 0 ? i : kColours - 1 - i);
        palette.push_back({level, level, level});
    }
    return palette;
}

Status LoadColours(Device& source) {
    Palette palette = AlternatingGreys();
    std::unique_ptr<Stream> file;
    // A palette file that is absent or cannot be opened leaves the greys in place, but one that
    // ends within its header makes the whole opening fail.
    if (const auto path = CutPalettePath(source); path && StreamOpen(file, *path) == Status::Ok)
        QV_TRY(CutReadPalette(*file, palette));
    SetPalette(source, std::move(palette), {PaletteFlag::Indexed, PaletteFlag::Custom});
    return Status::Ok;
}

Status ReadPacket(Stream& stream, Packet& packet) {
    std::uint8_t control = 0;
    QV_TRY(ReadByte(stream, control));
    // Control 0x80 is passed on as 0, so both bytes have the same effect.
    return ReadCountedPacket(stream, control == kEmptyRun ? 0 : control, packet);
}

class CutReader final : public RowReader {
public:
    explicit CutReader(Stream& stream) : stream_{stream} {}

private:
    Status ReadRow(const MutableBand& band, int row) override {
        std::uint16_t size = 0;
        MutableBytes pixels = band.Row(row).first(band.width);
        QV_TRY(AsUnexpectedEnd(ReadWord(stream_, size)));
        // Packets are read within the size given for this row, and no packet is kept between
        // calls, so none carries over into the next row.
        return AsUnexpectedEnd(FillFromRecord(stream_, size, pixels, ReadPacket));
    }

    Stream& stream_;
};

}  // namespace

Status CutOpen(Device& source) {
    std::array<std::uint8_t, kHeaderSize> header{};
    QV_TRY(ReadBytes(*source.stream, header));
    FieldReader in{header};
    const int width = in.U16();
    const int height = in.U16();
    if (in.U16() != 0)
        return Status::WrongFlavour;
    QV_TRY(DescribeRaster(source, width, height, kMaxPaletteDepth));
    source.capList = kCutCaps;
    SetPitch(source, kPitch300Dpi, kPitch300Dpi);
    QV_TRY(LoadColours(source));
    source.driverState = std::make_unique<CutReader>(*source.stream);
    return Status::Ok;
}

}  // namespace qv
