// Conversions through the Documents, and a small independent BMP coder.

#include "support/convert.h"

#include "base/fields.h"
#include "base/memory_stream.h"
#include "base/path.h"
#include "support/bytes.h"
#include "support/device.h"
#include "support/seeds.h"

namespace qv {
namespace {

// Runs whole conversions through fresh Documents and gathers their status, warnings and output.
// Each of them ends in ConvertOnce; those that give the bytes back pass through ConvertToMemory,
// which also decodes BMP output into a Picture. DecodeBmp and MakeBmp work on the file's bytes
// directly, with pixels kept from the top row down in memory and from the bottom row up in the
// file.
constexpr std::uint32_t kCoreHeaderSize = 12;

Status ConvertOnce(const SourceSpec& source, std::string_view sourceKey, const SourceSpec& destination,
                   std::string_view destinationKey, std::string_view settings, std::vector<Warning>& warnings) {
    TestDocuments documents{settings};
    DocumentPtr document;
    QV_TRY(DocOpen(documents.list, document, source, sourceKey, {}, DocumentUse::Once));
    const Status status = DocConvert(documents.list, document, documents.tags, destination, destinationKey);
    // Runs whatever the status, so that a failed conversion still gives its warnings. The document
    // ends with this function, so they are copied out first.
    while (const auto warning = JobNextWarning(document->jobStatus))
        warnings.push_back(*warning);
    return status;
}

Converted ConvertToMemory(const SourceSpec& source, std::string_view sourceKey, std::string_view destinationKey,
                          std::string_view settings) {
    MemoryStream output;
    Converted result;
    result.status = ConvertOnce(source, sourceKey, {"", &output}, destinationKey, settings, result.warnings);
    // After a failure the bytes and the picture stay empty, but the warnings are there.
    if (result.status != Status::Ok)
        return result;
    const Bytes contents = output.Contents();
    result.bytes.assign(contents.begin(), contents.end());
    KeepSourceSeed(destinationKey, contents);
    if (destinationKey == "BMP")
        result.picture = DecodeBmp(result.bytes);
    return result;
}

int IndexAt(Bytes row, int x, int bits) {
    // The leftmost pixel sits in a byte's top bits. With 4 bits and x = 3, the byte is 12 / 8 = 1
    // and the shift 8 - 4 - 4 = 0, so the low half of the second byte.
    return row[x * bits / 8] >> (8 - bits - x * bits % 8) & ((1 << bits) - 1);
}

std::vector<int> DecodeRuns(FieldReader& in, int bits) {
    std::vector<int> indices;
    for (;;) {
        const int count = in.U8();
        const std::uint8_t value = in.U8();
        // A count of 0 is an escape: a value below 3 ends the row, and a larger one is the number
        // of pixels that follow uncompressed.
        if (count == 0 && value < 3)
            return indices;
        // Literal pixels are padded to 16 bits: 5 pixels of 4 bits are 20 bits, (20 + 15) / 16 * 2
        // = 4 bytes. The block stays empty for a run, which skips the second loop.
        const Bytes block = count == 0 ? in.Take((value * bits + 15) / 16 * 2) : Bytes{};
        // A run repeats the pixels packed in one byte: at 4 bits, a count of 3 with 0x12 gives 1,
        // 2, 1.
        for (int x = 0; x < count; ++x)
            indices.push_back(IndexAt({&value, 1}, x % (8 / bits), bits));
        for (int x = 0; !block.empty() && x < value; ++x)
            indices.push_back(IndexAt(block, x, bits));
    }
}

// Returns nothing because the ASSERT macros need a void function. They leave only this function,
// so DecodeBmp itself decides whether to go on.
void DecodeRow(FieldReader& in, bool coded, const Palette& palette, int bits, std::span<Rgb> pixels) {
    const int width = static_cast<int>(pixels.size());
    if (coded) {
        const std::vector<int> indices = DecodeRuns(in, bits);
        ASSERT_EQ(indices.size(), pixels.size());
        std::ranges::transform(indices, pixels.begin(), [&](int index) { return palette.at(index); });
        return;
    }
    // Rows are padded to 4 bytes: 3 pixels of 24 bits are 72 bits, (72 + 31) / 32 * 4 = 12 bytes.
    const Bytes row = in.Take((width * bits + 31) / 32 * 4);
    ASSERT_TRUE(in.Ok()) << "The BMP file is cut short.";
    for (int x = 0; x < width; ++x)
        pixels[x] = bits == 24 ? Rgb{row[3 * x + 2], row[3 * x + 1], row[3 * x]} : palette[IndexAt(row, x, bits)];
}

}  // namespace

TestDocuments::TestDocuments(std::string_view settings) {
    SetTags(tags, settings);
}

Converted Convert(std::string_view sourceKey, ByteVector contents, std::string_view destinationKey,
                  std::string_view settings) {
    // Must come before the move, which gives the contents away.
    KeepSourceSeed(sourceKey, contents);
    MemoryStream input{std::move(contents)};
    return ConvertToMemory({"", &input}, sourceKey, destinationKey, settings);
}

void ExpectOutcomes(std::string_view sourceKey, std::span<const ExpectedOutcome> cases) {
    // The checks are EXPECTs, so one bad case doesn't hide the later ones.
    for (const ExpectedOutcome& test : cases) {
        const Converted converted = Convert(sourceKey, test.file);
        EXPECT_EQ(converted.status, test.status) << test.what;
        EXPECT_EQ(converted.warnings, test.warnings) << test.what;
    }
}

Converted ConvertFile(std::string_view sourceKey, const std::string& path, std::string_view destinationKey,
                      std::string_view settings) {
    return ConvertToMemory({path}, sourceKey, destinationKey, settings);
}

Status ConvertFileTo(const std::string& sourcePath, const std::string& destinationPath, std::string_view settings) {
    std::vector<Warning> warnings;
    return ConvertOnce({sourcePath}, PathGetExt(sourcePath), {destinationPath}, PathGetExt(destinationPath), settings,
                       warnings);
}

Picture DecodeBmp(Bytes file) {
    FieldReader in{file};
    EXPECT_EQ(AsText(in.Take(2)), "BM");
    EXPECT_EQ(in.U32(), file.size());
    in.Skip(4);
    const std::uint32_t pixelOffset = in.U32();
    // The core header has 16-bit sizes, no compression field and palette entries of 3 bytes
    // instead of 4, so this flag steers each read up to the pixels.
    const bool core = in.U32() == kCoreHeaderSize;
    Picture picture;
    picture.width = core ? in.U16() : in.I32();
    picture.height = core ? in.U16() : in.I32();
    in.Skip(2);
    picture.bits = in.U16();
    // The order of the operands matters: a core header has no such field, and reading one would
    // eat into its palette.
    const bool coded = !core && in.U32() != 0;
    // Of the 40 bytes of the Windows header, 20 have been read by now.
    in.Skip(core ? 0 : 20);

    Palette palette(picture.bits <= 8 ? 1 << picture.bits : 0);
    for (Rgb& colour : palette) {
        // Braces make the three reads happen from left to right, which is the file's order of
        // blue, green, red.
        const std::array bgr{in.U8(), in.U8(), in.U8()};
        colour = {bgr[2], bgr[1], bgr[0]};
        in.Skip(core ? 0 : 1);
    }
    in.Seek(pixelOffset);
    const std::size_t width = picture.width;
    picture.pixels.resize(width * picture.height);
    // The first row in the file is the bottom one. After a failed read the rows not yet reached
    // keep their initial colour.
    for (int y = picture.height - 1; y >= 0 && in.Ok(); --y)
        DecodeRow(in, coded, palette, picture.bits, std::span{picture.pixels}.subspan(y * width, width));
    return picture;
}

ByteVector MakeBmp(int width, int height, int bits, const std::vector<std::uint32_t>& values, Palette palette) {
    // A short palette is filled up with default colours and a long one cut, so that its size
    // agrees with the offset below. With 24 bits there is none.
    palette.resize(bits <= 8 ? 1 << bits : 0);
    const int rowLength = (width * bits + 31) / 32 * 4;
    const std::size_t pixelOffset = 54 + 4 * palette.size();
    ByteBuilder file;
    file.Text("BM").U32(pixelOffset + rowLength * height, 0, pixelOffset);
    file.U32(40, width, height).U16(1, bits).U32(0, 0, 0, 0, 0, 0);
    for (const Rgb colour : palette)
        file.U8(colour.blue, colour.green, colour.red, 0);
    for (int y = height - 1; y >= 0; --y) {
        // Starts as zeros, because small pixels are ORed into their bytes and the padding is left
        // alone.
        ByteVector row(rowLength);
        for (int x = 0; x < width; ++x) {
            const std::uint32_t value = values.at(y * width + x);
            // On a little-endian machine the low three bytes of 0x112233 lie in memory as 33 22
            // 11, already the blue, green, red of the file.
            if (bits == 24)
                std::memcpy(&row[3 * x], &value, 3);
            else
                row[x * bits / 8] |= static_cast<std::uint8_t>(value << (8 - bits - x * bits % 8));
        }
        file.Add(row);
    }
    return file;
}

}  // namespace qv
