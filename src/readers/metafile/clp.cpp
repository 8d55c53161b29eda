// Clipboard files: a directory of entries, one of which is handed to the reader of its format.

#include "readers/metafile/clp.h"

#include "readers/cad/cad_readers.h"
#include "readers/metafile/drawing.h"
#include "readers/metafile/embedded.h"
#include "readers/metafile/metafile_readers.h"
#include "readers/metafile/wmf/wmf.h"
#include "readers/raster/bmp.h"
#include "readers/raster/describe.h"
#include "readers/raster/raster_reader.h"
#include "readers/raster/tiff/tiff.h"

namespace qv {
namespace {

constexpr std::uint16_t kClpMagic = 0xC350;
constexpr int kEntryNameSize = 79;

enum class Format : std::uint16_t { Text = 1, Bitmap = 2, Metafile = 3, Tiff = 6, Dib = 8, Palette = 9 };

struct Entry {
    Format format;
    FilePart data;
};

// The clipboard's own form has no file header, but some programs store one all the same.
Status AnyDibOpen(Device& source) {
    std::array<std::uint8_t, 2> start{};
    QV_TRY(source.stream->ReadAt(0, start));
    return AsText(start) == "BM" ? BmpOpen(source) : DibOpen(source);
}

struct EntryReader {
    Format format;
    std::string_view preference;  // The value of CLPPREF that asks for it.
    std::string_view key;
    ReaderOpen* open;
    int headerSize = 0;
};

// A device-dependent bitmap cannot be preferred; it is only ever taken in its turn.
constexpr EntryReader kEntryReaders[] = {
    {Format::Text, "TXT", "TXT", TxtOpen},
    {Format::Metafile, "WMF", "WMF", WmfReadOpen, 8},
    {Format::Tiff, "TIF", "TIF", TiffOpenEmbedded},
    {Format::Dib, "DIB", "BMP", AnyDibOpen},
};

// The rows are stored as a band holds them.
class DdbReader final : public RasterReader {
    Status ReadBand(Device& source, MutableBand& band) override { return source.stream->ReadExactly(band.pixels); }
};

Status DdbOpen(Device& source, const Palette& palette) {
    FieldReader in{*source.stream};
    in.Skip(2);  // The type.
    const auto [width, height] = ReadPoint(in);
    in.Skip(2);  // The bytes in a row.
    const int planes = in.U8();
    const int bits = in.U8();
    in.Skip(4);  // The address of the rows.
    QV_TRY(in.Result());
    if (planes != 1 || (bits != 1 && bits != 4 && bits != 8))
        return Status::Corrupt;
    QV_TRY(DescribeRaster(source, width, height, bits));
    SetMatchedPalette(source, palette, {PaletteFlag::Indexed, PaletteFlag::Custom, PaletteFlag::Direct});
    source.driverState = std::make_unique<DdbReader>();
    return Status::Ok;
}

// Empty without a sound palette entry.
Palette ReadClipboardPalette(Stream& stream, std::span<const Entry> entries) {
    constexpr std::uint16_t kPaletteVersion = 0x300;
    const auto entry = std::ranges::find(entries, Format::Palette, &Entry::format);
    if (entry == entries.end())
        return {};
    FieldReader in{stream};
    in.Seek(entry->data.start);
    if (in.U16() != kPaletteVersion)
        return {};
    Palette palette(std::min(+in.U16(), 1 << kMaxPaletteDepth));
    for (Rgb& colour : palette) {
        colour = ReadRgb(in);
        in.U8();  // The flags.
    }
    return palette;
}

Status OpenEntry(Device& source, const Entry& entry, const Palette& palette) {
    if (entry.format == Format::Bitmap && !palette.empty())
        return OpenEmbedded(source, entry.data, "DDB", [&](Device& device) { return DdbOpen(device, palette); });
    const auto reader = std::ranges::find(kEntryReaders, entry.format, &EntryReader::format);
    if (reader == std::end(kEntryReaders) || entry.data.size < reader->headerSize)
        return Status::Corrupt;
    const FilePart content{entry.data.start + reader->headerSize, entry.data.size - reader->headerSize};
    return OpenEmbedded(source, content, reader->key, reader->open);
}

// Of a directory that is cut short, the entries that are whole.
std::vector<Entry> ReadDirectory(FieldReader& in, int count) {
    std::vector<Entry> entries;
    for (; count > 0; --count) {
        const Format format{in.U16()};
        const std::int64_t size = in.U32();
        const std::int64_t start = in.U32();
        in.Skip(kEntryNameSize);
        if (!in.Ok())
            break;
        entries.push_back({format, {start, size}});
    }
    return entries;
}

void PutPreferredFirst(std::vector<Entry>& entries, const TagList& tags) {
    const auto reader =
        std::ranges::find(kEntryReaders, TagGet(tags, "CLPPREF").value_or(""), &EntryReader::preference);
    if (reader == std::end(kEntryReaders))
        return;
    if (const auto entry = std::ranges::find(entries, reader->format, &Entry::format); entry != entries.end())
        std::rotate(entries.begin(), entry, entry + 1);
}

}  // namespace

void ClpPaletteToGrey(std::span<const Rgb> colours, Device& device) {
    device.palette.assign(colours.begin(), colours.end());
    device.palette.resize(std::size_t{1} << device.bits);
    for (Rgb& colour : device.palette)
        colour = GreyOf(GreyLevel(colour));
}

Status ClpOpen(Device& source) {
    FieldReader in{*source.stream};
    const std::uint16_t magic = in.U16();
    const int count = in.U16();
    if (magic != kClpMagic || count == 0)
        return Status::WrongFlavour;
    std::vector<Entry> entries = ReadDirectory(in, count);
    PutPreferredFirst(entries, *source.tags);
    const Palette palette = ReadClipboardPalette(*source.stream, entries);
    for (const Entry& entry : entries) {
        if (const Status status = OpenEntry(source, entry, palette); !IsWorthAnotherTry(status))
            return status;
    }
    return in.Ok() ? Status::Corrupt : Status::EndOfFile;
}

}  // namespace qv
