// Reading TIFF directories. The entries are gathered first, so their order does not matter and only the values that are
// wanted are ever read.

#include "readers/raster/tiff/directory.h"

#include "readers/raster/describe.h"
#include "readers/raster/packets.h"

namespace qv {
namespace {

// Turns a TIFF directory into a TiffDirectory. TiffReadHeader settles the byte order and the first
// offset, and TiffReadDirectory loads the whole entry table and hands it to Entries, which looks
// values up by tag. The groups of fields are then filled in turn, with ReadStrips after
// ReadSamples because it uses the planes and sample count found there. A failed read of a value
// does not stop this: Entries keeps the first error, and TiffReadDirectory returns it at the end.
constexpr std::size_t kEntrySize = 12;
constexpr std::size_t kInlineBytes = 4;
constexpr std::uint16_t kBigTiffVersion = 43;

constexpr std::uint32_t kDefaultDpi = 300;
constexpr std::uint32_t kCentimetres = 3;
constexpr std::uint32_t kSeparatePlanes = 2;
constexpr std::uint32_t kHorizontalPredictor = 2;
constexpr std::uint32_t kTwoDimensionalOption = 1;
constexpr std::uint32_t kFloatingPointSamples = 3;
constexpr std::string_view kGoScript = "GoScript 3.00";

enum class FieldType : std::uint16_t { Byte = 1, Ascii = 2, Short = 3, Long = 4, Rational = 5 };

// A failure sticks, and the values then come out as absent.
class Entries {
public:
    Entries(Stream& stream, std::endian order, ByteVector table)
        : stream_{stream}, order_{order}, table_{std::move(table)} {}

    // At most `most` of the values; a fraction counts as two.
    std::vector<std::uint32_t> Values(TiffTag tag, std::int64_t most = INT64_MAX) {
        FieldReader entry{Find(tag), order_};
        const FieldType type{entry.U16()};
        // A fraction is two longs, so counting it twice lets the loop below read it as plain
        // 4-byte values. In 64 bits even the largest count times its size cannot overflow.
        const std::int64_t count = std::int64_t{entry.U32()} * (type == FieldType::Rational ? 2 : 1);
        const std::int64_t size = type < FieldType::Short ? 1 : type == FieldType::Short ? 2 : 4;
        if (type > FieldType::Rational)
            return {};
        ByteVector stored;
        // Both readers now stand at the entry's last four bytes, which hold either the values
        // themselves or the offset where they are stored.
        FieldReader in = entry;
        // The file's own count decides this, not `most`: three shorts take 6 bytes and lie
        // elsewhere even if only the first is wanted, while two shorts fit in the entry.
        if (std::cmp_greater(count * size, kInlineBytes)) {
            stored = ReadStored(entry.U32(), std::min(count, most) * size);
            in = FieldReader{stored, order_};
        }
        std::vector<std::uint32_t> values;
        // AtEnd stops the loop at once when ReadStored has returned nothing.
        while (std::ssize(values) < std::min(count, most) && !in.AtEnd())
            values.push_back(size == 1 ? in.U8() : size == 2 ? in.U16() : in.U32());
        return values;
    }

    std::uint32_t Value(TiffTag tag, std::uint32_t fallback = 0) {
        const std::vector<std::uint32_t> values = Values(tag, 1);
        return values.empty() ? fallback : values.front();
    }

    std::uint16_t Word(TiffTag tag, std::uint16_t fallback = 0) {
        // Saturates rather than cuts off, so 65537 becomes 65535 and is not mistaken for 1.
        return Saturate<std::uint16_t>(Value(tag, fallback));
    }

    Status Result() const { return result_; }

private:
    // The first entry with that tag and any value, from behind the tag. A later one that repeats the tag is a writer's
    // mistake, and other readers pass over it too.
    Bytes Find(TiffTag tag) const {
        // Needs a table of whole entries, which is why TiffReadDirectory cuts off the offset that
        // follows them.
        for (Bytes rest = table_; !rest.empty(); rest = rest.subspan(kEntrySize)) {
            const Bytes entry = rest.first(kEntrySize);
            // The count is only compared with zero, so its byte order does not matter here.
            if (TiffTag{WordAt(entry, 0, order_)} == tag && LongAt(entry, 4) != 0)
                return entry.subspan(2);
        }
        return {};
    }

    ByteVector ReadStored(std::int64_t offset, std::int64_t size) {
        const std::int64_t available = stream_.Size() - offset;
        // Checked before the buffer is allocated, so a huge count in a damaged entry cannot ask
        // for more memory than the file has bytes.
        if (size > available) {
            result_ = FirstError(result_, available > 0 ? Status::ShortRead : Status::EndOfFile);
            return {};
        }
        ByteVector bytes(size);
        result_ = FirstError(result_, stream_.ReadAt(offset, bytes));
        return bytes;
    }

    Stream& stream_;
    std::endian order_;
    ByteVector table_;
    Status result_ = Status::Ok;
};

std::int64_t DotsPerInch(Entries& entries, TiffTag tag) {
    const std::vector<std::uint32_t> fraction = entries.Values(tag, 2);
    if (fraction.size() < 2)
        return kDefaultDpi;
    // Whole dots only, and a zero denominator gives 0. 118 dots per centimetre become 118 * 254 /
    // 100 = 299 per inch; a missing unit counts as inches.
    const std::int64_t resolution = fraction[1] != 0 ? fraction[0] / fraction[1] : 0;
    return entries.Value(TiffTag::ResolutionUnit) == kCentimetres ? resolution * 254 / 100 : resolution;
}

void ReadSamples(Entries& entries, TiffDirectory& directory) {
    directory.photometric = Photometric{entries.Word(TiffTag::Photometric)};
    directory.samples = entries.Word(TiffTag::SamplesPerPixel, 1);
    directory.separatePlanes = entries.Value(TiffTag::PlanarConfiguration) == kSeparatePlanes;
    directory.orientation = Orientation{entries.Word(TiffTag::Orientation, 1)};
    directory.minSample = entries.Word(TiffTag::MinSampleValue);
    directory.maxSample = entries.Word(TiffTag::MaxSampleValue);
    // The fallback is worked out from maxSample, which must therefore be read first. Only the
    // first sample's depth is looked at, and it stands for all of them.
    directory.sampleBits = entries.Word(TiffTag::BitsPerSample, PaletteDepth(directory.maxSample));
    directory.floatingPoint = entries.Value(TiffTag::SampleFormat) == kFloatingPointSamples;
    // At most three levels for each colour of the deepest palette, however long the file says the
    // map is.
    directory.colourMap = entries.Values(TiffTag::ColorMap, 3 << kMaxPaletteDepth);
    if (directory.colourMap.empty())
        directory.colourMap = entries.Values(TiffTag::TransferFunction, 3 << kMaxPaletteDepth);
    directory.greyResponse = entries.Values(TiffTag::GrayResponseCurve, 1 << kMaxPaletteDepth);
    directory.greyResponseUnit = entries.Word(TiffTag::GrayResponseUnit);
}

void ReadCoding(Entries& entries, TiffDirectory& directory) {
    directory.compression = TiffCompression{entries.Word(TiffTag::Compression, 1)};
    directory.twoDimensional = (entries.Value(TiffTag::T4Options) & kTwoDimensionalOption) != 0;
    directory.lowBitFirst = entries.Value(TiffTag::FillOrder) == kLowBitFirst;
    directory.differenced = entries.Value(TiffTag::Predictor) == kHorizontalPredictor;
    directory.jpegOffset = entries.Value(TiffTag::JpegInterchangeFormat);
    directory.jpegBytes = entries.Value(TiffTag::JpegInterchangeFormatLength);
}

// Of the height, the number of strips and the rows in each, old writers leave out one.
void ReadStrips(Entries& entries, TiffDirectory& directory) {
    directory.stripOffsets = entries.Values(TiffTag::StripOffsets);
    const std::int64_t strips = std::ssize(directory.stripOffsets);
    directory.stripBytes = entries.Values(TiffTag::StripByteCounts, strips);
    directory.rowsPerStrip = entries.Value(TiffTag::RowsPerStrip);
    // A file without a height that has 25 strips of 8 rows is taken to be 200 rows high. The cap
    // keeps the product within 64 bits when the rows per strip are given as a huge number.
    if (directory.height == 0)
        directory.height = std::min<std::int64_t>(directory.rowsPerStrip, INT32_MAX) * strips;
    // A single strip holds the whole picture, whatever the file says about its rows.
    if (strips <= 1)
        directory.rowsPerStrip = directory.height;
    else if (directory.rowsPerStrip <= 1)
        directory.rowsPerStrip =
            Saturate<int>(directory.height) * std::int64_t{directory.separatePlanes ? directory.samples : 1} / strips;
    // The division above gives 0 when there are more strips than rows to share out, so this keeps
    // the value at 1 or more.
    directory.rowsPerStrip = std::max<std::int64_t>(directory.rowsPerStrip, 1);
}

bool IsFromGoScript(Entries& entries) {
    // Asks for one value more than a match has, so that a longer text shows. The 13 characters and
    // their terminator make 14 values; a text that goes on yields 15 and is refused.
    const std::vector<std::uint32_t> software = entries.Values(TiffTag::Software, kGoScript.size() + 2);
    return software.size() == kGoScript.size() + 1 && std::equal(kGoScript.begin(), kGoScript.end(), software.begin());
}

}  // namespace

Status TiffReadHeader(Stream& stream, TiffHeader& header) {
    std::array<std::uint8_t, 8> bytes{};
    QV_TRY(stream.Seek(0));
    QV_TRY(ReadBytes(stream, bytes));
    if (!HasTextAt(bytes, 0, "II") && !HasTextAt(bytes, 0, "MM"))
        return Status::WrongFlavour;
    header.order = bytes[0] == 'I' ? std::endian::little : std::endian::big;
    header.firstDirectory = LongAt(bytes, 4, header.order);
    // BigTIFF is turned away because its offsets take eight bytes and its directories are laid out
    // differently.
    return WordAt(bytes, 2, header.order) == kBigTiffVersion ? Status::WrongFlavour : Status::Ok;
}

Status TiffReadDirectory(Stream& stream, std::endian order, std::uint32_t offset, TiffDirectory& directory) {
    std::uint16_t count = 0;
    QV_TRY(stream.Seek(offset));
    QV_TRY(ReadWord(stream, count, order));
    // The entries and the offset of the next directory are read in one go: for 10 entries that is
    // 124 bytes, with the offset at 120.
    ByteVector table(count * kEntrySize + sizeof directory.next);
    QV_TRY(ReadBytes(stream, table));
    // Assigning a whole new value also clears anything left from a directory read into it before.
    // The next offset has to be taken before the table is cut down to its entries.
    directory = {.order = order, .next = LongAt(table, count * kEntrySize, order)};
    table.resize(count * kEntrySize);

    Entries entries{stream, order, std::move(table)};
    directory.width = entries.Value(TiffTag::ImageWidth);
    directory.height = entries.Value(TiffTag::ImageLength);
    directory.dpiX = DotsPerInch(entries, TiffTag::XResolution);
    directory.dpiY = DotsPerInch(entries, TiffTag::YResolution);
    ReadSamples(entries, directory);
    ReadCoding(entries, directory);
    ReadStrips(entries, directory);
    directory.fromGoScript = IsFromGoScript(entries);
    return entries.Result();
}

Status TiffReadFirstDirectory(Stream& stream, TiffDirectory& directory) {
    TiffHeader header;
    QV_TRY(TiffReadHeader(stream, header));
    return TiffReadDirectory(stream, header.order, header.firstDirectory, directory);
}

}  // namespace qv
