// Bilevel images in IBM's Image Object Content Architecture, bare or inside MO:DCA structured fields.

#include "base/memory_stream.h"
#include "readers/raster/describe.h"
#include "readers/raster/fax/formats.h"
#include "readers/raster/fax/g3_decoder.h"
#include "readers/raster/row_reader.h"

namespace qv {
namespace {

// Opens an image in steps that must keep their order: ReadHeader walks the fields up to the first
// Image Data and fills an IocaHeader, ReadImageData goes on from that place in the Stream and
// joins the data in memory, and CompleteSize works out a size that the header left at 0. From then
// on IocaReader takes its rows from the joined copy, not from the Stream. Counting the rows
// decodes the image once in advance; reading can start over because row 0 sends the decoder back
// to the start.
constexpr auto kOrder = std::endian::big;

enum class IocaField : std::uint16_t {
    BeginSegment = 0x70,
    EndSegment = 0x71,
    BeginContent = 0x91,
    EndContent = 0x93,
    ImageSize = 0x94,
    Encoding = 0x95,
    PixelSize = 0x96,
    LookUpTable = 0x97,
    PixelStructure = 0x9B,
    ImageData = 0xFE92,
};

constexpr std::uint8_t kLongCodePrefix = 0xFE;

// A structured field opens with a length word, three bytes that name it and three more.
constexpr std::size_t kIntroducerSize = 8;
constexpr std::size_t kIdentifierAt = 2;
constexpr std::string_view kPictureData = "\xD3\xEE\xFB";
constexpr std::string_view kDataDescriptor = "\xD3\xA6\xFB";

// A file that came from a mainframe as text has a line end after each record.
constexpr std::int64_t kRecordLength = 3600;
constexpr std::string_view kLineEnd = "\r\n";

enum class IocaCoding : std::uint8_t { IbmMmr = 1, None = 3, Group4 = 130 };
enum class UnitBase : std::uint8_t { TenInches = 0, TenCentimetres = 1, Relative = 2 };

struct IocaHeader {
    bool hasLineEnds = false;
    int width = 0;
    int height = 0;
    std::int64_t pitchX = 0;
    std::int64_t pitchY = 0;
    IocaCoding coding = IocaCoding::None;
    BitOrder order = BitOrder::HighFirst;
};

// A read that fails, as beyond the end of a short file, counts as the text not being there. The
// callers rely on the Stream's position staying where it was.
bool HoldsTextAt(Stream& stream, std::int64_t position, std::string_view text) {
    ByteVector bytes(text.size());
    return stream.ReadAt(position, bytes) == Status::Ok && AsText(bytes) == text;
}

bool StartsImageField(Stream& stream, std::int64_t position) {
    return HoldsTextAt(stream, position + kIdentifierAt, kPictureData) ||
           HoldsTextAt(stream, position + kIdentifierAt, kDataDescriptor);
}

// A first byte of FE takes a second one with it, so FE 92 gives 0xFE92; otherwise the first byte
// is the whole code.
IocaField IocaReadCode(FieldReader& in) {
    const std::uint8_t first = in.U8();
    return static_cast<IocaField>(first == kLongCodePrefix ? first << 8 | in.U8() : first);
}

bool ReadImageSize(Bytes content, IocaHeader& header) {
    constexpr std::int64_t kPitchUnitsPerDecimetre = 1'000'000;
    FieldReader in{content, kOrder};
    const UnitBase unit{in.U8()};
    const int resolutionX = in.U16();
    const int resolutionY = in.U16();
    header.width = in.U16();
    header.height = in.U16();
    if (unit == UnitBase::Relative) {
        header.pitchY = resolutionX != 0 ? resolutionY * kDefaultPitch / resolutionX : 0;
        return resolutionX != 0 && resolutionY != 0;
    }
    const auto pitch = [unit](int resolution) {
        // The resolution counts pixels in ten inches, so 2000 is 200 dpi. In ten centimetres, 787
        // gives a pitch of 1,000,000 / 787, rounded up to 1271. A 0 takes the first way in either
        // unit, as it cannot be a divisor.
        if (unit == UnitBase::TenInches || resolution == 0)
            return PitchFromDpi(resolution / 10);
        return DivideRoundingUp(kPitchUnitsPerDecimetre, resolution);
    };
    header.pitchX = pitch(resolutionX);
    header.pitchY = pitch(resolutionY);
    return unit < UnitBase::Relative;
}

bool ReadEncoding(Bytes content, IocaHeader& header) {
    constexpr std::uint8_t kPaddedRecording = 1, kUnpaddedRecording = 3;
    FieldReader in{content};
    header.coding = IocaCoding{in.U8()};
    const std::uint8_t recording = in.U8();
    const std::uint8_t order = in.U8();  // May be absent.
    // The result of `in` is not asked for, so a missing third byte is no failure and counts as 0.
    header.order = order == 0 ? BitOrder::HighFirst : BitOrder::LowFirst;
    return (header.coding == IocaCoding::IbmMmr || header.coding == IocaCoding::None ||
            header.coding == IocaCoding::Group4) &&
           (recording == kPaddedRecording || recording == kUnpaddedRecording) && order <= 1;
}

// Whether the field is in order; nothing when `field` is no field's code.
std::optional<bool> TakeField(IocaField field, Bytes content, IocaHeader& header) {
    constexpr std::uint8_t kImageObject = 0xFF;
    const std::size_t size = content.size();
    switch (field) {
    case IocaField::BeginSegment: return size == 0 || size == 4;
    case IocaField::EndSegment: return size == 0;
    case IocaField::BeginContent: return size == 1 && content[0] == kImageObject;
    case IocaField::EndContent: return false;
    case IocaField::ImageSize: return size == 9 && ReadImageSize(content, header);
    case IocaField::Encoding: return (size == 2 || size == 3) && ReadEncoding(content, header);
    case IocaField::PixelSize: return size == 1 && content[0] == 1;
    case IocaField::LookUpTable: return size == 1;
    case IocaField::PixelStructure: return size >= 6 && size <= 8;
    default: return std::nullopt;
    }
}

// Leaves the Stream behind the code of the first Image Data field.
Status ReadHeader(Stream& stream, IocaHeader& header) {
    FieldReader in{stream, kOrder};
    header.hasLineEnds = HoldsTextAt(stream, kRecordLength, kLineEnd);
    // The first structured field is skipped by its length, and the introducer of the next one too:
    // a length of 32 leads to byte 40.
    if (!header.hasLineEnds && StartsImageField(stream, 0))
        in.Seek(in.U16() + kIntroducerSize);
    for (;;) {
        const std::int64_t start = in.Position();
        const IocaField field = IocaReadCode(in);
        if (field == IocaField::ImageData || !in.Ok())
            return in.Result();
        // A second reader, so that a failure over the length and content of what may be no field
        // at all does not stick to `in`. Both move the same Stream.
        FieldReader rest{stream};
        const std::optional<bool> inOrder = TakeField(field, rest.ReadVector(rest.U8()), header);
        if (inOrder)
            QV_TRY(rest.Result());
        // An unknown code is accepted only where a structured field starts; reading then goes on
        // within that field, behind its introducer.
        if (!inOrder.value_or(StartsImageField(stream, start)))
            return Status::WrongFlavour;
        if (!inOrder)
            in.Seek(start + kIntroducerSize);
    }
}

// Joins the Image Data fields, which may each lie in a structured field of their own.
ByteVector ReadImageData(Stream& stream, const IocaHeader& header) {
    ByteVector data;
    FieldReader in{stream, kOrder};
    do {
        const std::size_t size = in.U16();
        const ByteVector field = in.ReadVector(std::min(size, in.Remaining()));
        data.insert(data.end(), field.begin(), field.end());
        if (header.hasLineEnds)
            in.Skip(kLineEnd.size());
        // The next field may be wrapped too; its introducer has to go first, or its length word
        // would be read as a code.
        if (HoldsTextAt(stream, in.Position() + kIdentifierAt, kPictureData))
            in.Skip(kIntroducerSize);
    } while (IocaReadCode(in) == IocaField::ImageData);
    return data;
}

class IocaReader final : public RowReader {
public:
    IocaReader(const IocaHeader& header, ByteVector data)
        : RowReader{CutFile::Kept}, coding_{header.coding}, data_{std::move(data)}, decoder_{data_, header.order} {}

    // Where the header leaves the size out, the coded rows tell it.
    Status CompleteSize(const Device& source, IocaHeader& header) {
        if (coding_ == IocaCoding::None)
            return header.width != 0 && header.height != 0 ? Status::Ok : Status::WrongFlavour;
        // The decoder is a member and not made by G3DecoderCreate, so its tables have to be loaded
        // here, before the first row.
        QV_TRY(decoder_.LoadTables(source.resources));
        if (header.width == 0) {
            // Only the first IbmMmr row can tell the width, since it is one-dimensional and ends
            // at an end-of-line code: runs of 1000, 500 and 228 make 1728. Group4 rows cannot be
            // decoded without knowing the width.
            QV_TRY(coding_ == IocaCoding::IbmMmr ? DecodeRow(0, 0) : Status::WrongFlavour);
            header.width = Saturate<int>(RunTotal(decoder_.Row()));
            QV_TRY(CheckRasterSize(header.width, 1, 1, BandForm::Planar));
        }
        return header.height == 0 ? CountRows(source, header) : Status::Ok;
    }

private:
    Status CountRows(const Device& source, IocaHeader& header) {
        // The height is both the number of the next row and the count of those decoded. With too
        // many rows it ends one above kMaxPictureSide, and is not cut to it.
        for (; header.height <= kMaxPictureSide; ++header.height) {
            QV_TRY(CheckCancel(source));
            const Status status = DecodeRow(header.height, header.width);
            if (status == Status::EndOfFile)
                break;
            QV_TRY(status);
        }
        return header.height > 0 ? Status::Ok : Status::UnexpectedEnd;
    }

    // A row without runs is the end of the data too.
    Status DecodeRow(int number, int width) {
        if (number == 0) {
            // Counting may have left its last row behind, but the first Group4 row is coded
            // against a white one, which is what a row without runs means.
            decoder_.Seek(0);
            decoder_.Row().clear();
        }
        QV_TRY(number == 0 && coding_ == IocaCoding::IbmMmr ? DecodeFirstMmrRow() : decoder_.DecodeRow2D(width));
        if (decoder_.Row().empty())
            return Status::EndOfFile;
        return decoder_.MetIrregularCodes() ? Status::WrongFlavour : Status::Ok;
    }

    // One-dimensional, between two end-of-line codes that each have a tag bit.
    Status DecodeFirstMmrRow() {
        decoder_.DecodeRun(0);
        decoder_.ReadBit();
        QV_TRY(decoder_.DecodeRow1D());
        // DecodeRow1D has read the closing end-of-line code; if its tag bit were not taken, the
        // next row would begin one bit early.
        decoder_.ReadBit();
        return Status::Ok;
    }

    Status ReadRow(const MutableBand& band, int row) override {
        if (coding_ == IocaCoding::None)
            return AsEndOfFile(ReadBytes(data_, band.Row(row).first(DivideRoundingUp(band.width, 8))));
        // The number has to be the page's and not the band's, or each new band would send the
        // decoder back to the start.
        QV_TRY(DecodeRow(PageRow(row), band.width));
        decoder_.StoreRow(band.Row(row), band.width);
        return Status::Ok;
    }

    IocaCoding coding_;
    // Stands before the decoder, which is built on it and keeps a reference to it.
    MemoryStream data_;
    G3Decoder decoder_;
};

}  // namespace

Status IocaOpen(Device& source) {
    IocaHeader header;
    QV_TRY(ReadHeader(*source.stream, header));
    // The reader takes only the coding and the bit order from the header, so CompleteSize can
    // still fill in the size afterwards.
    auto reader = std::make_unique<IocaReader>(header, ReadImageData(*source.stream, header));
    QV_TRY(reader->CompleteSize(source, header));
    QV_TRY(DescribeRaster(source, header.width, header.height, 1, BandForm::Planar));
    source.flags.Clear(DeviceFlag::YDown);
    SetPitch(source, header.pitchX, header.pitchY);
    SetBilevelPalette(source, header.hasLineEnds ? Bilevel::ZeroIsBlack : Bilevel::ZeroIsWhite, kPaintPalette);
    source.driverState = std::move(reader);
    return Status::Ok;
}

}  // namespace qv
