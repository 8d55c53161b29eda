// Clipboard files and EPS previews, which hand their pictures to other readers; and files of the wrong format.

#include "readers/metafile/clp.h"
#include "rendering.h"

namespace qv {
namespace {

using testing::ElementsAre;

// Numbers of the Windows clipboard formats, written into the directory as they stand; kMetafile
// counts on to 3 and kPalette to 9.
enum Format { kText = 1, kBitmap, kMetafile, kTiff = 6, kDib = 8, kPalette };

ByteVector Clipboard(const std::vector<std::pair<Format, ByteVector>>& entries) {
    ByteBuilder directory;
    ByteBuilder data;
    directory.U16(0xC350, entries.size());
    for (const auto& [format, bytes] : entries) {
        // An entry takes 2 + 4 + 4 + 79 = 89 bytes after a header of 4, so with two entries the
        // first data lies at 4 + 178 = 182. The offset uses the size of the data so far, which is
        // why it must be computed before the bytes are added.
        directory.U16(format).U32(bytes.size(), 4 + 89 * entries.size() + data.Size()).Fill(79);
        data.Add(bytes);
    }
    return directory.Add(data);
}

ByteVector Bmp() {
    return MakeBmp(2, 1, 24, {0xFF0000, 0x00FF00});
}

// One white and one black pixel.
ByteVector Tiff() {
    ByteBuilder tiff;
    // The 8-byte header points to the directory at 10, leaving bytes 8 and 9 for the pixels. With
    // photometric value 0 (tag 262) a 0 bit is white, so 0x40 reads as white, black; tag 273
    // points back to offset 8.
    tiff.Text("II").U16(42).U32(10).U8(0x40, 0).U16(5);
    for (const auto& [tag, value] : {std::pair{256, 2}, {257, 1}, {262, 0}, {273, 8}, {279, 1}})
        tiff.U16(tag, 4).U32(1, value);
    return tiff.U32(0);
}

// A line across a window of 100 units.
ByteVector Wmf() {
    // Sizes are in 16-bit words: 9 for the header, 5 and 5 for the window and line records and 3
    // for the end make the 22 given in the header. The line starts at the default position, (0,
    // 0).
    return ByteBuilder{}
        .U16(1, 9, 0x300, 22, 0, 0, 5, 0, 0)
        .U32(5)
        .U16(0x20C, 100, 100)
        .U32(5)
        .U16(0x213, 100, 100)
        .U32(3)
        .U16(0);
}

ByteVector MetafilePicture() {
    // In a clipboard entry, 8 bytes precede the metafile proper.
    return ByteBuilder{}.Fill(8).Add(Wmf());
}

TEST(Clp, TakesTheFirstUsableEntryUnlessOneIsPreferred) {
    const ByteVector bmp = Bmp();
    // A clipboard DIB lacks the 14-byte file header of a BMP file. One of the cases passes the
    // whole BMP instead and expects the same picture.
    const ByteVector dib{bmp.begin() + 14, bmp.end()};
    // Three pixels by two in 4 bits, with two bytes a row: indices 0 1 0 and 1 1 0. With the
    // palette below, blue then yellow in red-first byte order, they read BYB and YYB.
    const ByteVector ddb = ByteBuilder{}.U16(0, 3, 2, 2).U8(1, 4).U32(0).U8(0x01, 0x00, 0x11, 0x00);
    const ByteVector palette = ByteBuilder{}.U16(0x300, 2).U32(0xFF0000, 0x00FFFF);
    const ByteVector bilevel = ByteBuilder{}.U16(0, 8, 1, 2).U8(1, 1).U32(0).U8(0xF0, 0x00);
    const ByteVector blackFirst = ByteBuilder{}.U16(0x300, 2).U32(0x000000, 0xFFFFFF);
    const ByteVector whiteFirst = ByteBuilder{}.U16(0x300, 2).U32(0xFFFFFF, 0x000000);
    // A preference for a format that the file lacks falls back to the usual choice, and
    // CLPPREF=DDB still yields the DIB that comes first. A palette serves the bitmap wherever it
    // stands in the directory. The bilevel pair shows that the palette decides which bit is black.
    const struct {
        ByteVector file;
        std::string_view settings;
        std::vector<std::string> rows;
    } cases[] = {
        {Clipboard({{kDib, dib}, {kTiff, Tiff()}}), "", {"RG"}},
        {Clipboard({{kDib, bmp}}), "CLPPREF=WMF", {"RG"}},
        {Clipboard({{kDib, dib}, {kTiff, Tiff()}}), "CLPPREF=TIF", {".#"}},
        {Clipboard({{kBitmap, ddb}, {kDib, dib}, {kPalette, palette}}), "", {"BYB", "YYB"}},
        {Clipboard({{kDib, dib}, {kBitmap, ddb}, {kPalette, palette}}), "CLPPREF=DDB", {"RG"}},
        {Clipboard({{kBitmap, ddb}, {kMetafile, NoiseBytes(60)}, {kDib, dib}}), "", {"RG"}},
        {Clipboard({{kBitmap, bilevel}, {kPalette, blackFirst}}), "", {"....####"}},
        {Clipboard({{kBitmap, bilevel}, {kPalette, whiteFirst}}), "", {"####...."}},
    };
    for (const auto& [file, settings, rows] : cases)
        EXPECT_EQ(Convert("CLP", file, "BMP", settings).picture.Rows(), rows);
    // Without a palette the 4-bit bitmap is unusable. In the sixth case above the reader went on
    // to the DIB; here nothing is left to try.
    EXPECT_EQ(OpenStatus("CLP", Clipboard({{kBitmap, ddb}})), Status::Corrupt);
}

TEST(Clp, AnEntryEndsWhereTheDirectorySays) {
    // The text has no terminator, and the metafile's bytes follow it directly, so its length in
    // the directory is the sole sign of where it ends.
    const ByteVector file = Clipboard({{kText, {'a', 'b'}}, {kMetafile, MetafilePicture()}});
    const auto texts = Drawing{"CLP", file, "BMPW=200"}.Ops<op::Text>();
    ASSERT_EQ(texts.size(), 1U);
    EXPECT_EQ(texts[0].text, "ab");
    Drawing{"CLP", file, "CLPPREF=WMF"}.Expect({{50, 50, '#', "the metafile's line"}, {70, 30, '.', "beside it"}});
}

TEST(Clp, APaletteTurnsGreyForEveryIndexOfTheDepth) {
    Device device;
    device.bits = 2;
    // Two bits give four indices but the palette has three colours, so the missing index 3 is
    // filled with black. Red becomes 76, about 30 percent of 255, and blue 28, about 11 percent.
    ClpPaletteToGrey(Palette{kWhite, {255, 0, 0}, {0, 0, 255}}, device);
    EXPECT_THAT(device.palette, ElementsAre(kWhite, GreyOf(76), GreyOf(28), kBlack));
}

ByteVector Eps(Bytes wmf, Bytes tiff) {
    return ByteBuilder{}
        .U32(0xC6D3D0C5, 30, 3, 33, wmf.size(), 33 + wmf.size(), tiff.size())
        .U16(-1)
        .Text("%!\n")
        .Add(wmf)
        .Add(tiff);
}

TEST(Eps, ImportsThePreviewWithAWarning) {
    // Both previews are present and differ in content, so the row .# tells that the TIFF was
    // taken.
    const Converted converted = Convert("EPS", Eps(Wmf(), Tiff()));
    EXPECT_THAT(converted.picture.Rows(), ElementsAre(".#"));
    EXPECT_THAT(converted.warnings, ElementsAre(Warning::EpsPreviewOnly));
    Drawing{"EPS", Eps(Wmf(), {})}.Expect({{50, 50, '#', "the metafile's line"}});
    // A QuickDraw picture in the TIFF's place is recognised too. After 514 bytes come its frame
    // and version, then opcode 0x31, which paints a rectangle from 10 to 40.
    const ByteVector pict =
        ByteBuilder{std::endian::big}.Fill(514).U16(0, 0, 50, 50, 0x11, 0x2FF, 0x31, 10, 10, 40, 40);
    Drawing{"EPS", Eps({}, pict)}.Expect({{25, 25, '#', "the picture's rectangle"}});
    EXPECT_EQ(OpenStatus("EPS", Eps({}, {})), Status::WrongFlavour);
    EXPECT_EQ(OpenStatus("EPS", Eps({}, NoiseBytes(2000))), Status::WrongFlavour);
}

TEST(Eps, ACancelIsNotRetried) {
    TestDevice source{"EPS", Eps(Wmf(), {})};
    // Cancels at the first question. The result must be the abort itself and not the WrongFlavour
    // that a failed preview gives.
    source.cancel = [](JobStatus&) { return true; };
    EXPECT_EQ(OpenReader(source), Status::UserAbort);
}

TEST(MetafileReaders, RefuseFilesOfOtherFormats) {
    for (const std::string_view key : {"CGM", "CLP", "DRW", "EPS", "GCA", "GEM", "PCT", "WPG"}) {
        for (const ByteVector& file : {Bmp(), NoiseBytes(4000), ByteVector(4000)})
            EXPECT_EQ(OpenStatus(key, file), Status::WrongFlavour) << key;
    }
    // A PIX file is an indexed file first.
    EXPECT_EQ(OpenStatus("PIX", Bmp()), Status::CreateFailed);
    EXPECT_EQ(OpenStatus("PIX", NoiseBytes(4000)), Status::CreateFailed);
    EXPECT_EQ(OpenStatus("PIX", ByteVector(4000)), Status::UnreadableItem);
}

}  // namespace
}  // namespace qv
