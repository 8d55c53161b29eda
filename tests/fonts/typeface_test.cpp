// Typeface files, TrueType faces, and the typefaces that come with the program.

#include "fonts/typeface.h"

#include <filesystem>
#include <set>

#include "base/indexed_file.h"
#include "base/path.h"
#include "fonts/text_measure.h"
#include "fonts/typeface_writer.h"
#include "platform/home.h"
#include "support/device.h"
#include "support/files.h"

namespace qv {
namespace {

using testing::ElementsAre;
using testing::Field;

// Checks how typefaces are found, opened and measured, from small files made here to installed
// TrueType faces and the stroke and cell typefaces of the program. WriteTypeface makes a file
// whose only glyph is 'A', with a header of 10 by 20 and whatever widths the test gives. Most
// tests then open a face with FontOpen and query advances, widths or descents, while PointsOf
// supplies the outlines whose bounds are compared with them.
Status WriteTypeface(const std::string& path, std::vector<TpfWidthEntry> widths, Bytes glyphA = {}) {
    std::unique_ptr<IFile> file;
    QV_TRY(IFileOpenNamed(file, path, kStreamCreate, kTpfFileType));
    QV_TRY(TpfWriteGlyph(*file, 'A', [&](OpStream& ops) { return ops.WriteData(Gop::Polygon, glyphA); }));
    return TpfFinish(*file, {.width = 10, .height = 20}, widths);
}

// Joins the points of all operations of a glyph, which is enough for its bounds or to see that it
// draws something. The glyph must be loadable.
std::vector<Point> PointsOf(const TpfFont& font, std::uint8_t code) {
    const Glyph* glyph = nullptr;
    EXPECT_OK(font.LoadGlyph(code, glyph));
    std::vector<Point> points;
    for (const GlyphOp& op : *glyph)
        points.insert(points.end(), op.points.begin(), op.points.end());
    return points;
}

TEST(Typeface, AdvancesComeFromTheTableInAnyOrder) {
    const ScratchDir dir;
    ASSERT_OK(WriteTypeface(dir.Path("odd.tpf"), {{'B', 7}, {'A', 9}}));
    TpfFont font;
    // The file was written as odd.tpf: the lookup ignores case and supplies the extension.
    ASSERT_OK(FontOpen(dir.Path("ODD"), font));
    EXPECT_EQ(FontTextAdvance("AB", font), 16);
    EXPECT_EQ(FontCharAdvance('!', font), 0);
    // The table has no space, yet one still advances, by 7 here, while another missing character
    // gives 0.
    EXPECT_EQ(FontCharAdvance(' ', font), 7);
}

TEST(Typeface, DamagedFilesGiveTheirErrors) {
    const ScratchDir dir;
    TpfFont font;
    EXPECT_EQ(FontOpen("NOSUCH", font), Status::FontNotFound);
    dir.Write("text.TPF", "This is no typeface.");
    EXPECT_EQ(FontOpen(dir.Path("text"), font), Status::WrongIFileType);

    const std::uint8_t twoCharacters[] = {0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 2, 0};
    // 11 cuts the header one byte short. With 12 it is whole, which leaves the seven bytes of
    // widths as the entry to be refused.
    for (const std::size_t headerSize : {11, 12}) {
        std::unique_ptr<IFile> file;
        ASSERT_OK(IFileOpenNamed(file, dir.Path("short.TPF"), kStreamCreate, kTpfFileType));
        ASSERT_OK(IFileAppendEntry(*file, Bytes{twoCharacters}.first(headerSize), kTpfHeaderId));
        ASSERT_OK(IFileAppendEntry(*file, Bytes{twoCharacters}.first(7), kTpfWidthsId));
        ASSERT_OK(IFileClose(*file));
        EXPECT_EQ(FontOpen(dir.Path("short"), font), Status::BadFontFile);
    }
    // The same object went through every failed open above, and none may leave it open.
    EXPECT_FALSE(font.IsOpen());

    ASSERT_OK(WriteTypeface(dir.Path("empty.TPF"), {}, AsBytes("\xFF\xFF")));
    EXPECT_EQ(FontOpen(dir.Path("empty"), font), Status::EmptySoftFont);
    const Glyph* glyph = nullptr;
    // After a refused open, loading the glyph whose data is two 0xFF bytes must report an error
    // too.
    EXPECT_EQ(font.LoadGlyph('A', glyph), Status::BadFontFile);
}

TEST(Typeface, ExistsWhereverFontOpenFindsItDamagedOrNot) {
    const ScratchDir dir;
    dir.Write("text.TPF", "This is no typeface.");
    const std::pair<std::string, bool> cases[] = {{dir.Path("text"), true}, {"default", true},
                                                  {"Arial", true},          {"arial", true},
                                                  {"NOSUCH", false},        {dir.Path("NOSUCH"), false}};
    for (const auto& [name, exists] : cases) {
        TpfFont font;
        EXPECT_EQ(FontExists(name), exists) << name;
        // Any status but FontNotFound counts as found, so the damaged text.TPF exists although it
        // cannot be used.
        EXPECT_EQ(FontOpen(name, font) != Status::FontNotFound, exists) << name;
    }
}

TEST(Typeface, ADownloadedNameCannotLeaveTheHome) {
    // Dots, slashes and the colon are dropped from the first name. Nothing remains of the second,
    // so a fixed stem takes its place.
    const std::pair<std::string_view, std::string_view> cases[] = {{"../a:b/C_1-", "abC_1-"}, {"/..", "Generic"}};
    for (const auto& [name, stem] : cases) {
        std::string path;
        ASSERT_OK(TpfPath(name, path));
        EXPECT_EQ(PathGetDir(path), HomeDirectory());
        EXPECT_THAT(PathGetName(path), testing::StartsWith(stem));
    }
}

// The design widths scale to the cell; without a typeface each character takes a cell, or the estimate of one.
TEST(Typeface, TextIsAsWideAsItsAdvancesInTheCell) {
    const ScratchDir dir;
    ASSERT_OK(WriteTypeface(dir.Path("odd.tpf"), {{'B', 7}, {'A', 9}}));
    TpfFont font;
    ASSERT_OK(FontOpen(dir.Path("ODD"), font));
    const TpfFont closed;
    // The advances 9 + 7 = 16 are in a design width of 10, so a cell of 5 gives 16 * 5 / 10 = 8.
    // The closed face takes two whole cells, 10.
    EXPECT_DOUBLE_EQ(FontTextWidth("AB", font, 5.0), 8);
    EXPECT_DOUBLE_EQ(FontTextWidth("AB", closed, 5.0), 10);
    // Integer sizes round: 16 * 3 / 10 = 4.8 becomes 5. With no width given, a height of 16 is
    // estimated at 10 for each character, whatever its sign.
    const std::tuple<const TpfFont*, op::CharSize, int> cases[] = {
        {&font, {25, 40}, 40},  {&font, {3, 40}, 5},     {&closed, {7, 16}, 14},
        {&closed, {0, 16}, 20}, {&closed, {0, -16}, 20},
    };
    for (const auto& [face, size, width] : cases)
        EXPECT_EQ(FontTextWidth("AB", *face, size), width) << size.width << "x" << size.height;
}

TEST(Typeface, TrueTypeFacesAreMatchedInAnyCaseAndMeasured) {
    TpfFont font;
    // A longer name that merely begins like an installed face must not be matched to it.
    EXPECT_EQ(FontOpen("Arial Narrow", font), Status::FontNotFound);
    for (const char* name : {"arial", "ARIAL", "courier new"}) {
        ASSERT_OK(FontOpen(name, font)) << name;
        EXPECT_TRUE(font.IsTrueType()) << name;
    }
    ASSERT_OK(FontOpen("Arial", font));
    EXPECT_TRUE(font.IsTrueType());
    EXPECT_GT(FontCharAdvance('W', font), 3 * FontCharAdvance('i', font));
    ASSERT_OK(FontOpen("Courier New", font));
    // In a face of fixed pitch, the narrow, the wide and the accented character each advance by
    // the header's width.
    EXPECT_EQ(FontTextAdvance("Wi\xE9", font), 3 * font.Header().width);
}

// The depth of the lowest glyph, in design units, in a stroke typeface and in a TrueType face alike.
TEST(Typeface, TextDescendsAsFarAsItsLowestGlyph) {
    for (const char* name : {"DEFAULT", "Arial"}) {
        TpfFont font;
        ASSERT_OK(FontOpen(name, font));
        EXPECT_EQ(FontTextDescent("", font), 0) << name;
        EXPECT_EQ(FontTextDescent("HE", font), 0) << name;
        const double descent = FontTextDescent("g", font);
        EXPECT_GT(descent, 0.15 * FontCapitalHeight(font)) << name;
        EXPECT_LT(descent, FontCapitalHeight(font)) << name;
        // The flat letters around it change nothing: the result is the greatest depth, neither a
        // sum nor that of the last letter.
        EXPECT_EQ(FontTextDescent("HgE", font), descent) << name;
    }
}

// The packages that the program needs give the usual faces a file for each style.
TEST(Typeface, EachStyleOfTheUsualFacesHasAFileOfItsOwn) {
    for (const char* name : {"Arial", "Times New Roman", "Courier New", "Symbol"}) {
        const std::optional<InstalledFace> face = FindInstalledFace(name);
        ASSERT_TRUE(face) << name;
        // A set drops duplicates, so four names remain only if no two styles share a file.
        std::set<std::string> files;
        for (const FaceStyles style : {FaceStyles{}, FaceStyles{FaceStyle::Bold}, FaceStyles{FaceStyle::Italic},
                                       FaceStyles{FaceStyle::Bold, FaceStyle::Italic}})
            files.insert(face->FileFor(style));
        EXPECT_EQ(files.size(), 4U) << name;
    }
}

// The home's faces may come in a file for each style, whatever the order of their names.
TEST(Typeface, AFaceOfTheHomeFindsEachStyleInItsOwnFile) {
    const std::string fonts = HomeDirectory() + "fonts/";
    std::filesystem::create_directories(fonts);
    // '-' sorts before '.', so the bold file comes first by name. Taking the first file for the
    // regular face would fail here.
    for (const char* name : {"DejaVuSerif-Bold.ttf", "DejaVuSerif.ttf"})
        std::filesystem::copy_file(Concat("/usr/share/fonts/truetype/dejavu/", name), fonts + name);
    const std::optional<InstalledFace> face = FindInstalledFace("DejaVu Serif");
    ASSERT_TRUE(face);
    EXPECT_EQ(face->FileFor({}), fonts + "DejaVuSerif.ttf");
    EXPECT_EQ(face->FileFor(FaceStyle::Bold), fonts + "DejaVuSerif-Bold.ttf");
    // A style without a file of its own is drawn in the regular face.
    EXPECT_EQ(face->FileFor({FaceStyle::Bold, FaceStyle::Italic}), fonts + "DejaVuSerif.ttf");
    // Removed so that later searches of the home do not find these faces.
    std::filesystem::remove_all(fonts);
}

TEST(Typeface, InstalledFacesAreNumberedFrom15) {
    Device device;
    // Already present under id 3, so AddTrueTypeFonts must not add it again, and the three other
    // faces take 15 to 17.
    FontAdd(device, "Times New Roman", 3);
    AddTrueTypeFonts(device);
    EXPECT_THAT(device.fonts, ElementsAre(Field(&FontEntry::id, 3), Field(&FontEntry::id, 15),
                                          Field(&FontEntry::id, 16), Field(&FontEntry::id, 17)));
    EXPECT_EQ(device.fonts[2].name, "Courier New");
    EXPECT_EQ(device.fonts.back().name, "Symbol");
    EXPECT_EQ(device.fonts.back().charSet, 2);
}

TEST(Typeface, StrokeTypefacesAreProportionalAndHaveEveryLatinLetter) {
    for (const char* name : {"DEFAULT", "CAD"}) {
        TpfFont font;
        ASSERT_OK(FontOpen(name, font));
        // Glyph coordinates grow upwards from the baseline, so the rectangle's bottom is its
        // largest y, here the height of a capital.
        EXPECT_EQ(BoundsOf(PointsOf(font, 'H')).bottom, 35);
        for (int code = ' '; code <= 0xFF; ++code) {
            EXPECT_GT(FontCharAdvance(code, font), 0) << code;
            // The space and the codes 0x7F to 0xA0 may draw nothing, but the line above still
            // wants an advance for them.
            EXPECT_TRUE(code == ' ' || (code > '~' && code <= 0xA0) || !PointsOf(font, code).empty()) << code;
        }
        // Each glyph lies within its own advance, which is as wide as it needs.
        for (const char letter : std::string_view{"ilmMW0.\xC9\xE6"}) {
            const Rect ink = BoundsOf(PointsOf(font, letter));
            EXPECT_GE(ink.left, 0) << name << letter;
            EXPECT_LE(ink.right, FontCharAdvance(letter, font)) << name << letter;
        }
        EXPECT_GT(FontCharAdvance('m', font), 3 * FontCharAdvance('i', font)) << name;
        // An accent must not widen a letter, or accented text would be spaced differently.
        EXPECT_EQ(FontCharAdvance('\xC9', font), FontCharAdvance('E', font)) << name;
        // A line of text is about as long as one in a common face: the average is near the nominal width.
        const std::string_view sentence = "The quick brown fox jumps over the lazy dog";
        // The sentence has 43 characters, spaces included, so this is a 43rd of its whole advance.
        const double average = static_cast<double>(FontTextAdvance(sentence, font)) / sentence.size();
        EXPECT_GT(average, 0.6 * font.Header().width) << name;
        EXPECT_LT(average, 0.85 * font.Header().width) << name;
        const Rect underscores = BoundsOf(PointsOf(font, '_'));
        // Ink exactly as wide as the advance lets a row of underscores join into one unbroken
        // line.
        EXPECT_EQ(underscores.right - underscores.left, FontCharAdvance('_', font)) << name;
    }
}

TEST(Typeface, CellBlocksAndBoxesReachTheEdgesOfTheCell) {
    for (const char* name : {"IBMPCCRS", "IBMPCMED", "IBMPC", "IBMPCBLD"}) {
        TpfFont font;
        ASSERT_OK(FontOpen(name, font));
        const TpfHeader& header = font.Header();
        // Runs from the lowest point, ascent - height, up to the ascent, and over the full width.
        // A glyph that fell short of an edge would leave gaps between neighbouring cells.
        const Rect cell{0, static_cast<std::int16_t>(header.ascent - header.height), header.width, header.ascent};
        for (const std::uint8_t code : {0xC5, 0xCE, 0xDB})
            EXPECT_EQ(BoundsOf(PointsOf(font, code)), cell) << name << +code;
        // A hole that had come loose would be painted over.
        for (const char letter : std::string_view{"4#ABOabeo8"}) {
            const Glyph* glyph = nullptr;
            ASSERT_OK(font.LoadGlyph(letter, glyph));
            // One operation for the whole glyph means that its holes, both of them in an 8, are
            // joined to the outer contour.
            EXPECT_EQ(glyph->size(), 1U) << name << letter;
        }
    }
}

}  // namespace
}  // namespace qv
