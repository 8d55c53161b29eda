// Describes the layout of a sample TIFF file.

#include <algorithm>
#include <bit>
#include <map>
#include <numeric>

#include "app/dialogs/tiff_flavour.h"
#include "base/fields.h"
#include "readers/raster/tiff/tags.h"

namespace qv {
namespace {

using enum TiffTag;

struct TagRange {
    std::uint16_t first;
    std::uint16_t last;
};

// The tags of TIFF 5.0. A flavour has no others.
constexpr TagRange kKnownTags[] = {{254, 259}, {262, 266}, {269, 274}, {277, 293},
                                   {296, 297}, {301, 301}, {305, 306}, {315, 320}};

// These belong to one image, or are told in another way.
constexpr TiffTag kUnlistedTags[] = {ImageWidth,      ImageLength, Compression, Photometric, RowsPerStrip,
                                     StripByteCounts, XResolution, YResolution, ColorMap};

constexpr TiffTag kMarkedWhenAbsent[] = {BitsPerSample, Compression, Photometric,         SamplesPerPixel,
                                         XResolution,   YResolution, PlanarConfiguration, ResolutionUnit};
constexpr TiffTag kMarkedWhenAbsentFromFax[] = {FillOrder, T4Options, PageNumber};

enum class FieldType : std::uint16_t { Byte = 1, Ascii, Short, Long, Rational };

constexpr std::uint16_t kTiffVersion = 42;
constexpr std::uint32_t kGroup3 = 3;
constexpr std::uint64_t kValueFieldSize = 4;
constexpr std::uint64_t kMostCells = 16379;
constexpr std::uint64_t kDeepestPalette = 8;
constexpr std::uint64_t kTrueColourDepth = 24;
constexpr char kTextTerminator = '\xFF';

struct Entry {
    FieldType type;
    std::uint32_t count;
    std::vector<std::uint32_t> cells{};  // A rational takes two.
};

using Entries = std::map<TiffTag, Entry>;

std::uint64_t CellSize(FieldType type) {
    switch (type) {
    case FieldType::Byte:
    case FieldType::Ascii: return 1;
    case FieldType::Short: return 2;
    case FieldType::Long:
    case FieldType::Rational: return 4;
    default: return 0;
    }
}

// Starts at the entry's value field.
Status TiffReadEntry(FieldReader& in, Entry& entry) {
    const std::uint64_t cellSize = CellSize(entry.type);
    const std::uint64_t cells = cellSize == 0 ? 0 : std::uint64_t{entry.count} << (entry.type == FieldType::Rational);
    if (cells > kMostCells)
        return Status::OutOfBounds;
    if (cells * cellSize > kValueFieldSize)
        in.Seek(in.U32());
    entry.cells.resize(cells);
    for (std::uint32_t& cell : entry.cells)
        cell = cellSize == 1 ? in.U8() : cellSize == 2 ? in.U16() : in.U32();
    return in.Result();
}

// Of entries with the same tag the last one counts, so only that one's values are read.
Status ReadDirectory(FieldReader& in, Entries& entries) {
    std::map<TiffTag, std::int64_t> valueFields;
    for (int left = in.U16(); left > 0 && in.Ok(); --left) {
        const std::uint16_t number = in.U16();
        const Entry entry{FieldType{in.U16()}, in.U32()};
        if (std::ranges::any_of(kKnownTags,
                                [number](TagRange known) { return number >= known.first && number <= known.last; })) {
            entries.insert_or_assign(TiffTag{number}, entry);
            valueFields[TiffTag{number}] = in.Position();
        }
        in.Skip(kValueFieldSize);
    }
    for (auto& [tag, entry] : entries) {
        in.Seek(valueFields[tag]);
        QV_TRY(TiffReadEntry(in, entry));
    }
    return in.Result();
}

std::string NumberOf(TiffTag tag) {
    return std::to_string(static_cast<int>(tag));
}

std::uint64_t FirstValue(const Entries& entries, TiffTag tag, std::uint32_t fallback) {
    const auto found = entries.find(tag);
    return found != entries.end() && !found->second.cells.empty() ? found->second.cells.front() : fallback;
}

std::uint64_t DepthOf(const Entries& entries) {
    const std::uint64_t samples = FirstValue(entries, SamplesPerPixel, 1);
    std::uint64_t depth = samples * FirstValue(entries, BitsPerSample, 1);
    if (const auto bits = entries.find(BitsPerSample); bits != entries.end() && bits->second.count == samples)
        depth = std::accumulate(bits->second.cells.begin(), bits->second.cells.end(), std::uint64_t{0});
    const std::uint64_t lowest = FirstValue(entries, MinSampleValue, 0);
    if (const std::uint64_t highest = FirstValue(entries, MaxSampleValue, 0); highest > lowest)
        depth = std::max<std::uint64_t>(depth, std::bit_width(highest - lowest - 1));
    return depth > kDeepestPalette ? kTrueColourDepth : std::bit_ceil(depth);
}

char ClassLetter(const Entries& entries, std::uint64_t depth) {
    if (entries.contains(ColorMap))
        return 'P';
    if (depth == 1)
        return FirstValue(entries, Compression, 1) == kGroup3 ? 'F' : 'B';
    return depth <= kDeepestPalette ? 'G' : 'R';
}

void AppendMarkers(std::string& text, const Entries& entries, std::span<const TiffTag> tags) {
    for (const TiffTag tag : tags) {
        if (!entries.contains(tag))
            text += '-' + NumberOf(tag);
    }
}

void TiffAppendEntry(std::string& text, TiffTag tag, const Entry& entry) {
    text +=
        Concat('+', NumberOf(tag), ',', std::to_string(static_cast<int>(entry.type)), ',', std::to_string(entry.count));
    if (entry.type == FieldType::Ascii)
        text += ',';
    for (const std::uint32_t cell : entry.cells) {
        if (entry.type == FieldType::Ascii)
            text += cell != 0 ? static_cast<char>(cell) : kTextTerminator;
        else
            text += ',' + std::to_string(cell);
    }
}

std::string FlavourText(char byteOrder, const Entries& entries) {
    const std::uint64_t depth = DepthOf(entries);
    const char letter = ClassLetter(entries, depth);
    std::string text =
        Concat(byteOrder, std::to_string(depth), letter, std::to_string(FirstValue(entries, Compression, 1)));
    if (entries.contains(SubfileType) || !entries.contains(NewSubfileType))
        text += '-' + NumberOf(NewSubfileType);
    AppendMarkers(text, entries, kMarkedWhenAbsent);
    if (letter == 'F')
        AppendMarkers(text, entries, kMarkedWhenAbsentFromFax);
    for (const auto& [tag, entry] : entries) {
        if (std::ranges::count(kUnlistedTags, tag) == 0 && (tag != StripOffsets || entry.count == 1))
            TiffAppendEntry(text, tag, entry);
    }
    return text;
}

}  // namespace

Status AnalyzeTiffFile(const std::string& path, std::string& flavour) {
    std::unique_ptr<Stream> file;
    QV_TRY(StreamOpen(file, path));
    FieldReader in{*file};
    const char byteOrder = static_cast<char>(in.U8());
    in.SetOrder(byteOrder == 'M' ? std::endian::big : std::endian::little);
    in.Skip(1);
    if ((byteOrder != 'I' && byteOrder != 'M') || in.U16() != kTiffVersion)
        return FirstError(in.Result(), Status::WrongFlavour);
    Entries entries;
    if (const std::uint32_t directory = in.U32(); directory != 0) {
        in.Seek(directory);
        QV_TRY(ReadDirectory(in, entries));
    }
    QV_TRY(in.Result());
    flavour = FlavourText(byteOrder, entries);
    return Status::Ok;
}

}  // namespace qv
