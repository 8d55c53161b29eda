// Knowledge Access CPR images: a header like TIFF's with shorter directory entries, and rows of runs in nibbles.

#include "readers/raster/fax/fax_page.h"
#include "readers/raster/fax/formats.h"
#include "readers/raster/tiff/directory.h"

namespace qv {
namespace {

// Reads a directory that tells the page's size, resolution and first row, then leaves the Stream
// at that row. CprReader holds no offset of its own: each ReadRow takes a length word and a record
// from wherever the Stream stands, expands the record to runs, fits these to the width and packs
// them. So the rows have to be read in order, and nothing else may move the Stream between them.
constexpr std::uint16_t kVersion = 42;
constexpr std::uint32_t kCprCompression = 32800;
constexpr TiffTag kDpiXTag{294};
constexpr TiffTag kDpiYTag{295};

struct CprDirectory {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t compression = 0;  // The tag is required.
    std::uint32_t firstRow = 0;
    std::uint32_t dpiX = 0;
    std::uint32_t dpiY = 0;
};

// Little-endian, whatever the file's first bytes say.
Status ReadDirectory(Stream& stream, CprDirectory& directory) {
    FieldReader in{stream};
    const ByteVector mark = in.ReadVector(2);
    if ((AsText(mark) != "II" && AsText(mark) != "MM") || in.U16() != kVersion)
        return Status::WrongFlavour;
    in.Seek(in.U32());
    const std::pair<TiffTag, std::uint32_t*> fields[] = {
        {TiffTag::ImageWidth, &directory.width},
        {TiffTag::ImageLength, &directory.height},
        {TiffTag::Compression, &directory.compression},
        {TiffTag::StripOffsets, &directory.firstRow},
        {kDpiXTag, &directory.dpiX},
        {kDpiYTag, &directory.dpiY},
    };
    for (int left = in.U16(); left > 0 && in.Ok(); --left) {
        const TiffTag tag{in.U16()};
        // An entry thus takes 10 bytes, where TIFF's takes 12.
        in.Skip(4);  // The type and the count.
        const std::uint32_t value = in.U32();
        // The last entry of a tag wins. A tag that never comes leaves 0, which is accepted for the
        // two resolutions alone.
        for (const auto& [fieldTag, field] : fields)
            *field = tag == fieldTag ? value : *field;
    }
    const bool complete = directory.width != 0 && directory.height != 0 && directory.firstRow != 0;
    return complete && directory.compression == kCprCompression ? in.Result() : Status::WrongFlavour;
}

// Each nibble gives three bits of a run, the lowest first; its high bit says that it continues the run before.
void CprDecodeRow(Bytes record, Runs& runs) {
    constexpr unsigned kContinues = 8;
    constexpr int kHighestShift = 18;
    runs.clear();
    int runShift = 0;
    for (FieldReader in{record}; !in.AtEnd();) {
        const unsigned word = in.U16();
        // The highest nibble comes first. The word 0x4903 gives a run of 4, which the 9 continues
        // to 4 | 1 << 3 = 12, then new runs of 0 and 3: 12 white, no black, 3 white.
        for (const int nibbleShift : {12, 8, 4, 0}) {
            const unsigned nibble = word >> nibbleShift & 0xF;
            // The first nibble begins a run even if its high bit is set, as there is none to
            // continue.
            if (nibble < kContinues || runs.empty()) {
                runs.push_back(0);
                runShift = 0;
            }
            runs.back() |= static_cast<int>(nibble % kContinues) << runShift;
            // Seven nibbles fill 21 bits; further ones fall on the top three of these, so that the
            // shift never outgrows an int.
            runShift = std::min(runShift + 3, kHighestShift);
        }
    }
}

class CprReader final : public RowReader {
public:
    explicit CprReader(Stream& stream) : RowReader{CutFile::Kept}, stream_{stream} {}

private:
    Status ReadRow(const MutableBand& band, int row) override {
        std::uint16_t size = 0;
        QV_TRY(AsEndOfFile(ReadWord(stream_, size)));
        record_.resize(size);
        QV_TRY(AsEndOfFile(ReadBytes(stream_, record_)));
        CprDecodeRow(record_, runs_);
        // The runs may add up to more or less than the width; an empty record has none and becomes
        // a white row here.
        G3ShiftRuns(runs_, band.width);
        G3RunsToBits(band.Row(row), runs_);
        return Status::Ok;
    }

    Stream& stream_;
    ByteVector record_;
    Runs runs_;
};

}  // namespace

Status CprOpen(Device& source) {
    CprDirectory directory;
    QV_TRY(ReadDirectory(*source.stream, directory));
    QV_TRY(DescribeDocument(source, directory.width, directory.height));
    SetPitch(source, kDefaultPitch, kDefaultPitch);
    // A missing resolution is taken from the other: 0 and 300 make 300 both ways.
    SetPitch(source, PitchFromDpi(directory.dpiX != 0 ? directory.dpiX : directory.dpiY),
             PitchFromDpi(directory.dpiY != 0 ? directory.dpiY : directory.dpiX));
    source.driverState = std::make_unique<CprReader>(*source.stream);
    return source.stream->Seek(directory.firstRow);
}

}  // namespace qv
