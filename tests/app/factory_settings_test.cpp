// The factory settings, as the real program applies them to the files it reads.

#include "engine_fixture.h"
#include "platform/text.h"
#include "support/bytes.h"
#include "support/device.h"
#include "support/metafile.h"
#include "support/program.h"

namespace qv {
namespace {

using F = WmfFunction;

class FactorySettings : public ProgramTest {};

constexpr std::size_t kPlaceableHeaderSize = 22;

// Each holds the metafile as it holds it: an EPS preview with its placeable header, a clipboard entry without.
struct Container {
    const char* extension;
    ByteVector (*holding)(Bytes metafile);
    Bytes (*held)(Bytes metafile);
};

// The preview stands where a metafile would; the reader takes it for a picture when it is none.
ByteVector EpsPreview(Bytes preview) {
    return ByteBuilder{}.U32(0xC6D3D0C5, 30, 3, 33, preview.size(), 0, 0).U16(0xFFFF).Text("%!\n").Add(preview);
}

// One entry: a metafile picture, whose header of 8 bytes comes before the metafile.
ByteVector Clipboard(Bytes wmf) {
    constexpr int kMetafilePicture = 3;
    constexpr int kEntrySize = 89;
    const Bytes bare = wmf.subspan(kPlaceableHeaderSize);
    ByteBuilder file;
    file.U16(0xC350, 1, kMetafilePicture).U32(8 + bare.size(), 4 + kEntrySize).Fill(79);
    return file.U16(8, 1000, 1000, 0).Add(bare);
}

// A container is read under its own key; the text of the metafile inside must still be drawn in the faces that the
// settings name for metafiles, and not in the stroke face.
TEST_F(FactorySettings, AMetafileInsideAnotherFileDrawsItsTextInTheFacesOfAMetafile) {
    const struct {
        const char* face;
        int charSet, pitchAndFamily;
    } fonts[] = {{"Unknown", 0, 0}, {"Other", 255, 0x10}, {"Other", 255, 0x30}};
    const Container containers[] = {{"eps", EpsPreview, [](Bytes wmf) { return wmf; }},
                                    {"clp", Clipboard, [](Bytes wmf) { return wmf.subspan(kPlaceableHeaderSize); }}};
    const std::string tags = " +BMPUNITS=PIX +BMPW=200 +BMPDEP=24";
    for (const auto& [face, charSet, pitchAndFamily] : fonts) {
        Metafile metafile{{0, 0, 1000, 1000}, 1000};
        metafile.Font(face, charSet, pitchAndFamily)(F::SelectObject, 0);
        metafile.Raw(F::TextOut, ByteBuilder{}.U16(5).Text("Hello").U8(0).U16(900, 100));
        const ByteVector wmf = metafile.Data();
        for (const auto& [extension, holding, held] : containers) {
            SCOPED_TRACE(
                Concat(extension, " ", face, " ", std::to_string(charSet), " ", std::to_string(pitchAndFamily)));
            dir.Write("alone.wmf", held(wmf));
            dir.Write(Concat("inside.", extension), holding(wmf));
            ASSERT_EQ(Run("alone.wmf alone.bmp" + tags).status, 0);
            ASSERT_EQ(Run(Concat("inside.", extension, " inside.bmp", tags)).status, 0);
            EXPECT_EQ(dir.Read("inside.bmp"), dir.Read("alone.bmp"));
        }
    }
}

// A picture's fonts are numbered; 20 is Times and 22 Courier.
TEST_F(FactorySettings, AnEpsPreviewDrawsItsTextInTheFacesOfItsPicture) {
    constexpr std::uint16_t kTextFont = 0x0003, kTextSize = 0x000D, kLongText = 0x0028, kEnd = 0x00FF;
    const std::string tags = " +BMPUNITS=PIX +BMPW=200 +BMPDEP=24";
    for (const std::uint16_t font : {20, 22}) {
        SCOPED_TRACE(font);
        ByteBuilder pict{std::endian::big};
        pict.Fill(514).U16(0, 0, 100, 200, 0x0011, 0x02FF, kTextFont, font, kTextSize, 24);
        pict.U16(kLongText, 50, 20).U8(5).Text("Hello").Align(2).U16(kEnd);
        dir.Write("alone.pct", pict);
        dir.Write("inside.eps", EpsPreview(pict));
        ASSERT_EQ(Run("alone.pct alone.bmp" + tags).status, 0);
        ASSERT_EQ(Run("inside.eps inside.bmp" + tags).status, 0);
        EXPECT_EQ(dir.Read("inside.bmp"), dir.Read("alone.bmp"));
    }
}

// What a QDM file draws its text with: the name of the font of each text, and the number of filled figures.
struct TextsRead {
    std::vector<std::string> faces;
    int figures = 0;
};

TextsRead TextsOf(ByteVector qdm) {
    TestDevice read{"QDM", std::move(qdm)};
    EXPECT_OK(OpenReader(read));
    TextsRead texts;
    std::string face = "(none)";
    for (const StoredOp& op : AllOps(read.ops)) {
        if (op.word == op::SelectFont::kWord) {
            const FontEntry* font = FontFindById(read, op.As<op::SelectFont>().value);
            face = font ? font->name : "(unknown)";
        }
        if (op.word == op::Text::kWord)
            texts.faces.push_back(face);
        texts.figures += op.word == op::Polygon::kWord;
    }
    return texts;
}

// Each format that we write keeps the face of the text: it names a font of its own for it, which is read back as that
// face, or, where it has none, draws the letters as outlines of their glyphs.
TEST_F(FactorySettings, TextKeepsItsFaceInEveryDrawingFormat) {
    const struct {
        const char* face;
        int charSet;
        const char* corelName;
        bool inWpgOutlines;
    } faces[] = {{"Arial", 0, "Helvetica", false},
                 {"Times New Roman", 0, "Times-Roman", false},
                 {"Courier New", 0, "Courier", false},
                 {"Symbol", 2, "Symbol", true}};
    for (const auto& [face, charSet, corelName, inWpgOutlines] : faces) {
        Metafile metafile{{0, 0, 1000, 500}, 1000};
        metafile.Raw(F::CreateFontIndirect,
                     ByteBuilder{}.U16(-100, 0, 0, 0, 400).U8(0, 0, 0, charSet, 0, 0, 0, 0).Text(face).U8(0).Align(2));
        metafile(F::SelectObject, 0).Raw(F::TextOut, ByteBuilder{}.U16(4).Text("Dpqr").U16(100, 300));
        dir.Write("in.wmf", metafile.Data());
        for (const char* format : {"wmf", "cgm", "wpg"}) {
            SCOPED_TRACE(Concat(face, " in ", format));
            ASSERT_EQ(Run(Concat("in.wmf out.", format)).status, 0);
            ASSERT_EQ(Run(Concat("out.", format, " back.qdm")).status, 0);
            const TextsRead read = TextsOf(dir.Read("back.qdm"));
            if (inWpgOutlines && std::string_view{format} == "wpg") {
                EXPECT_THAT(read.faces, testing::IsEmpty());
                EXPECT_GT(read.figures, 4);  // A frame, and the outlines of the four letters.
            } else {
                EXPECT_EQ(read.faces, std::vector<std::string>{face});
            }
        }
        ASSERT_EQ(Run("in.wmf out.cmf").status, 0);
        EXPECT_THAT(dir.ReadText("out.cmf"), testing::HasSubstr(Concat("@f \"", corelName, "\" ")));
    }
}

using FactoryFaces = EngineTest;

// A face that is installed is the typeface of its own name in every source format, and a destination's font.
TEST_F(FactoryFaces, EachInstalledFaceStandsForItself) {
    for (const std::string_view face : {"Arial", "Times New Roman", "Courier New", "Symbol"}) {
        for (const std::string_view format : {"WMF", "CGM", "DRW", "EPS", "GEM", "PCT", "WPG", "CLP"})
            EXPECT_EQ(TagGet(app.tags, Concat(format, "SF", face)), face) << format;
        for (const std::string_view format : {"WMF", "CGM"})
            EXPECT_EQ(TagGet(app.tags, Concat(format, "DF", face)), face) << format;
    }
}

}  // namespace
}  // namespace qv
