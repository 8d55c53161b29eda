// PCL print files and their soft fonts. In the jobs of these tests '^' stands for ESC.

#include "fonts/soft_fonts.h"
#include "fonts/typeface.h"
#include "platform/home.h"
#include "support/bytes.h"
#include "support/convert.h"
#include "support/files.h"
#include "transcript.h"

namespace qv {
namespace {

// Jobs written as strings, with a caret for each escape byte, are read into drawing operations
// whose transcript is compared with the expected one; some are converted to BMP and their pixels
// checked. Small builders compose soft font headers and characters, which jobs put before the text
// that uses them. Downloaded fonts outlive their job in a catalogue: later jobs of the same test
// count on finding them there, and the fixture rebuilds it after each test, so that font counts
// and numbers start afresh.
std::string Escaped(std::string job) {
    std::ranges::replace(job, '^', '\x1B');
    return job;
}

// Every caret becomes an escape byte, those in downloaded data too, so neither text nor glyph rows
// may need a 0x5E. The swap is byte for byte, which keeps the counts in front of data right.
struct Job : ReadDrawing {
    explicit Job(const std::string& job, std::string_view settings = {}) : ReadDrawing{"PCL", Escaped(job), settings} {}
};

class Pcl : public testing::Test {
protected:
    void TearDown() override { EXPECT_OK(SfCatRebuild()); }

    static void ExpectMarks(std::initializer_list<DrawingCase> cases, const std::string& before = {}) {
        for (const auto& [job, expected] : cases)
            EXPECT_EQ(Job(before + job).Marks(), expected) << job;
    }
};

TEST_F(Pcl, MovesTheCursor) {
    // Positions are dots, 300 to the inch. In the third case column 10 and row 2 give 10 * 30 and
    // 2 * 50; after A the cursor stands at 330, and 720 decipoints, an inch, take it to 630.
    ExpectMarks({
        {"A B\r\nC\nD\tE", "M150,150 'A B'+30,30,30 M150,200 'C'+30 M180,250 'D'+30 M450,250 'E'+30"},
        {"AB\b_", "M150,150 'AB'+30,30 M180,150 '_'+30"},
        {"^&a10c2RA^&a+720h-72VB^*p5x+5YC", "M300,100 'A'+30 M630,70 'B'+30 M5,75 'C'+30"},
        {"^&l0D\nA^&l8C^=B^&k2G\nC", "M150,175 'A'+30 M180,200 'B'+30 M150,250 'C'+30"},
        {"^&a2l3M^&s0C\rabcd", "M210,150 'abc'+30,30,30 M210,200 'd'+30"},
        {"^(s12HAB^&k6HC\tD", "M150,150 'AB'+25,25 M200,150 'C'+15 M335,150 'D'+15"},
        {"^&dDA^*p+9X^&d@B", "M150,150 'A'+30 M150,153 L180,153 M180,153 L189,153 M189,150 'B'+30"},
        {"^&f0S^*p9x9Y^&f1s1SA", "M150,150 'A'+30"},
        {"A^&l1OBC\r\nD", "M150,150 'A'+30 Page M150,3000 'BC'+30,30 M200,3000 'D'+30"},
        {"^&l1OA^EB^EC", "M150,3000 'A'+30 Page M150,3000 'B'+30 Page M150,3000 'C'+30"},
        {"A^&p4X\fB^EC",
         "M150,150 'A'+30 M180,150 '\fB\x1B"
         "E'+30,30,30,30 M300,150 'C'+30"},
    });
    EXPECT_EQ(Job("A^*p2900YB", "PCLTOPMARGIN=1 PCLLEFTMARGIN=0.1 PCLBOTMARGIN=2 PCLCLIP=ON").Marks(),
              "M30,300 'A'+30");
}

// The printer's own font is fixed-pitch: its characters stand a column apart, however narrow the face draws them, and
// words that a job places by columns stay apart. A proportional one advances by the face's widths.
TEST_F(Pcl, FixedPitchTextKeepsItsColumns) {
    ExpectMarks({
        {"iiii^&a9CW", "M150,150 'iiii'+30,30,30,30 M270,150 'W'+30"},
        {"^(s12Hii iW", "M150,150 'ii iW'+25,25,25,25,25"},
        {"^(s1Pii", "M150,150 'ii'"},
    });
}

// Bytes from 0x80 up are characters of the symbol set that the job chose, Roman-8 unless it chose another.
TEST_F(Pcl, PrintsTheCharactersOfItsSymbolSet) {
    ExpectMarks({
        {"\xC5\xB4", "M150,150 '\xE9\xC7'+30,30"},
        {"^(8U\xC5\xFC", "M150,150 '\xE9_'+30,30"},
        {"^(10U\x82\x9C\xB3", "M150,150 '\xE9\xA3|'+30,30,30"},
        {"^(0N\xE9", "M150,150 '\xE9'+30"},
    });
}

TEST_F(Pcl, BreaksPagesOnlyWhenThereIsMoreToPrint) {
    // A page ends only once something follows to print on the next one, so the form feed and the
    // reset after A make one break and those after B none.
    ExpectMarks({
        {"^EA\r\f^EB\f^E", "M150,150 'A'+30 Page M150,150 'B'+30"},
        {"^&l2FA\r\n\nB\r\n\nC", "M150,150 'A'+30 Page M150,150 'B'+30 Page M150,150 'C'+30"},
        {"A^&l0H^*p7x8YB", "M150,150 'A'+30 Page M7,8 'B'+30"},
        {"^*t300R^*b1Wx^E^*b1Wx^E", "Band(150,150 8x1) Page Band(150,150 8x1)"},
    });
    EXPECT_EQ(Job("^(s24VA\fB").Transcript({Gop::Page, Gop::SelectFont, Gop::CharSize}),
              "Font-1 Size(30,50) Size(30,100) Page Font-1 Size(30,100)");
}

TEST_F(Pcl, SkipsWhatIsNotForIt) {
    // A prints at the margin just when the commands before it are skipped with exactly their data.
    // In ^*v3Wxyz three bytes go, but ^&k1W has no data, so the A after it is text.
    for (const char* job : {"^*v3WxyzA", "^*c2WxyA", "^&k1WA", "^%1BIN;PD1,1;^.(^%0AA", "^*b2m2WxyA", "^*t600R^*b1WxA",
                            "^%-12345X@PJL SET X\r\n@PJL ENTER\nA"}) {
        Job read{job};
        EXPECT_EQ(read.Marks(), "M150,150 'A'+30") << job;
        EXPECT_TRUE(read.Warned(Warning::MaybePcl5)) << job;
    }
    for (const char* job : {"", "^E^%0BPD1,1;^E", "^*b2M^*b2Wxy", "^*t600R^*b1Wx"})
        EXPECT_EQ(Job(job).status, Status::WrongFlavour) << job;
    EXPECT_TRUE(Job("A", "PCLSFDEFAULT=NOSUCH").Warned(Warning::PclDefaultFontMissing));
}

TEST_F(Pcl, RunsMacros) {
    // Each case runs after the definition of macro 1, which moves to 121, sets twelve lines to the
    // inch and prints A. Run with 2X, it leaves that spacing behind, so the next line is 25 dots
    // down at 175; 3X restores the spacing, giving 200, but not the cursor. With 4X it prints at
    // the end of each page.
    ExpectMarks(
        {
            {"^&f2XB", "M121,150 'A'+30 M151,150 'B'+30"},
            {"^&f3X\nB", "M121,150 'A'+30 M151,200 'B'+30"},
            {"^&f2X\nB", "M121,150 'A'+30 M151,175 'B'+30"},
            {"^&f4x9YB\r\fC", "M150,150 'B'+30 M121,150 'A'+30 Page M150,150 'C'+30 M121,150 'A'+30"},
            {"\f^&f3XB", "Page M121,150 'A'+30 M151,150 'B'+30"},
            {"^&f2y0x1y2X^&f1X^&f2XB", "M121,150 'A'+30 M151,150 'B'+30"},
        },
        "^&f1y0X^*p121X^&l12DA^&f1X");

    // The macro calls itself, so calls multiply from level to level: 20 make 400, then 8000. A
    // limit on depth alone would not keep the work in bounds.
    const auto bomb = [](std::string body, int calls) {
        while (calls-- > 0)
            body += "^&f2X";
        return Job{"^&f0X" + body + "^&f1X^&f2X"}.status;
    };
    EXPECT_EQ(bomb("", 2000), Status::OutOfBounds);
    EXPECT_EQ(bomb("\fA", 20), Status::OutOfBounds);
}

TEST_F(Pcl, DrawsRasterRowsAndRectangles) {
    // At the default 75 dots to the inch a raster dot covers 4 x 4, so two rows, the longer of two
    // bytes, fill 64 x 8. Empty rows at the start only lower the band.
    ExpectMarks({
        {"^*b1Wx^*b2Wxy", "Band(150,150 64x8)"},
        {"^*t300R^*b0W^*b0W^*p+0Y^*b1Wx^*b402Y^*b0m1Wx", "Band(150,152 8x2)"},
        {"^*c720h10b0P^*c0g2P", "Gon(150,150 450,150 450,160 150,160 150,150)"},
        {"^&l1O^*c5a9b0P", "Gon(150,3000 159,3000 159,2995 150,2995 150,3000)"},
    });
    EXPECT_EQ(Job("^*c1g3P^*c6g3P^*c0P").Transcript({Gop::FillStyle}), "Fill0 Fill7 Fill8 Fill0");

    const ByteVector rows = ByteBuilder{}.Text(Escaped("^E^*t150R^*b1W\xA0^*b0W^*b1W\x01^E"));
    EXPECT_THAT(Convert("PCL", rows, "BMP", "PCLMINMAX=ON BMPMAT=ON").picture.Rows(),
                testing::ElementsAre("##..##..........", "##..##..........", "................", "................",
                                     "..............##", "..............##"));
}

TEST_F(Pcl, ShadingsHaveTheirShareOfInk) {
    for (const auto& [asked, percent] : {std::pair{1, 2}, {14, 10}, {25, 15}, {35, 30}, {89, 70}, {250, 100}}) {
        Job job{"^*c9a9b" + std::to_string(asked) + "g2P"};
        const op::FillPattern pattern = OpsOfKind<op::FillPattern>(AllOps(job.ops)).at(0);
        int x = 0;
        int ink = 0;
        bool inked = true;
        for (const int run : pattern.runs) {
            ink += inked ? run : 0;
            x += run;
            // Runs cross 16 rows of 16 dots, ink and blank by turns, and each row starts with ink.
            // Whatever ends a row is thus followed by ink, while a zero run at its start turns to
            // blank for a row that begins without ink.
            inked = !inked || (run > 0 && x % 16 == 0);
        }
        EXPECT_EQ(x, 256);
        EXPECT_NEAR(ink / 2.56, percent, 0.5);
    }
}

std::string WithData(const std::string& command, const ByteBuilder& data) {
    return Concat(command, std::to_string(data.Size()), "W", AsText(data.Data()));
}

// The default name starts with a step up the directory tree; KeepsEachFilesFontsInsideTheHome
// relies on it, expecting files named after its letters alone.
std::string FontHeader(int id, int spacing, int weight = 0, std::string_view name = "../Test Font") {
    ByteBuilder header{std::endian::big};
    header.U16(64, 0, 0, 0, 8, 8)
        .U8(0, spacing)
        .U16(277, 120, 200, 0)
        .U8(0, 0, weight, 3)
        .PadTo(48)
        .Text(name)
        .PadTo(64);
    return WithData("^*c" + std::to_string(id) + "D^)s", header);
}

// 8 x 8 dots that stand on the baseline and advance by 20.
std::string Character(char code, int row = 0xFF, int dataClass = 1) {
    ByteBuilder data{std::endian::big};
    data.U8(4, 0, 14, dataClass, 0, 0).U16(2, 8, 8, 8, 80).Fill(8, static_cast<std::uint8_t>(row));
    return WithData("^*c" + std::to_string(code) + "E^(s", data);
}

std::vector<SoftFontDesc> Catalogue() {
    SoftFontRegistry registry;
    EXPECT_OK(SfRegOpen(registry, TagList{}));
    std::erase_if(registry.records, [](const SoftFontDesc& desc) { return desc.deleted; });
    return registry.records;
}

TEST_F(Pcl, PrintsWithSoftFonts) {
    const std::string fonts = FontHeader(1, 1) + Character('A') + FontHeader(2, 0) + Character('A');
    // Font 1 is proportional and advances by the glyph's own 20, so after a blank of 30 the second
    // A is at 200. Font 2 has a fixed pitch and advances by its cell of 8. Id 77, never
    // downloaded, falls back on the printer's own font.
    ExpectMarks(
        {
            {"^(1XA A", "M150,150 'A' M200,150 'A'"},
            {"^(2XAA", "M150,150 'A' M158,150 'A'"},
            {"^(1XA\bA", "M150,150 'A' M148,150 'A'"},
            {"^(1XA" + Character('B') + "BA", "M150,150 'A' M170,150 'B' M190,150 'A'"},
            {"^(77XAA", "M150,150 'AA'+30,30"},
            {"^)1X^)s5HAA", "M150,150 'AA'+30,30"},
        },
        fonts);
    // 0x0E turns to the secondary font and 0x0F back. Id 1 shows as Font0, and -1 is the printer's
    // own font. The literals are split before each A because a hex escape would take it in as
    // another digit.
    EXPECT_EQ(Job(fonts + "^)2XA\x0E"
                          "A\x0F"
                          "A^(1XA\x0E"
                          "A\x0F"
                          "A")
                  .Transcript({Gop::SelectFont, Gop::Text}),
              "Font-1 'A'+30 Font1 'A' Font-1 'A'+30 Font0 'A' Font1 'A' Font0 'A'");
    EXPECT_EQ(Job(fonts + "^*c9D" + Character('A')).status, Status::BadSoftFontCatalogue);
}

TEST_F(Pcl, SelectsTheBestFontByItsTraits) {
    const Job download{FontHeader(1, 0, 0) + Character('A') + FontHeader(2, 0, 3) + Character('A') +
                       FontHeader(3, 1, 1) + Character('A')};
    // Asked for weight 1, the reader takes the heavier fixed font, Font1, though weight 0 is
    // nearer. Font2 has just that weight but is proportional, and spacing counts before weight.
    EXPECT_EQ(Job("^(s1BA^(s-1BA^(s1PA").Transcript({Gop::SelectFont}), "Font-1 Font1 Font0 Font2");
    EXPECT_EQ(Job("AA", "PCLSFDEFAULT=" + Catalogue().at(2).fileName).Marks(), "M150,150 'A' M170,150 'A'");
}

TEST_F(Pcl, KeepsEachFilesFontsInsideTheHome) {
    const ScratchDir directory;
    const std::string skipped = Character('\x1F') + Character('C', 0xFF, 2);
    const std::string first =
        directory.Write("first.pcl", Escaped(FontHeader(1, 1) + Character('A') + skipped + "^(1XA"));
    const std::string second = directory.Write("second.pcl", Escaped(FontHeader(1, 1) + Character('B') + "^(1XB"));
    // Both files call their font 1, yet each keeps its own entry; reading the first again adds no
    // third.
    for (const std::string& path : {first, second, first})
        EXPECT_OK(ConvertFile("PCL", path, "BMP", "BMPMAT=ON").status);

    const std::vector<SoftFontDesc> fonts = Catalogue();
    ASSERT_EQ(fonts.size(), 2U);
    EXPECT_THAT(FindFiles(HomeDirectory(), "*.tpf"), testing::ElementsAre("TestFon0.tpf", "TestFon1.tpf"));
    EXPECT_EQ(fonts[0].advances['A'], 20);
    // 'A' is 65, bit 1 of byte 8, so the byte is 2. 'C', of data class 2, would have added bit 3.
    EXPECT_EQ(fonts[0].printed['A' / 8], 1 << 'A' % 8);
    TpfFont typeface;
    ASSERT_OK(FontOpen(fonts[0].fileName, typeface));
    EXPECT_EQ(typeface.Widths().size(), 1U);
}

std::ptrdiff_t InkOf(const std::string& job, std::string_view settings) {
    const Converted page = Convert("PCL", ByteBuilder{}.Text(Escaped(job)), "BMP", settings);
    EXPECT_OK(page.status);
    return std::ranges::count(page.picture.pixels, kBlack);
}

TEST_F(Pcl, ScalesSoftFontsOnceForEachSize) {
    const std::string font = FontHeader(1, 1) + Character('A') + Character('B', 0xF0);
    const std::string half = "BMPUNITS=PIX BMPW=1275 BMPH=1650";
    // The full glyph has 8 x 8 = 64 dots and at half size 4 x 4 = 16; B with 0xF0 fills half of
    // each row, so 2 x 4 = 8. The scaled copy is a second catalogue entry, which the next job at
    // that size shares.
    EXPECT_EQ(InkOf(font + "^(1XA", "BMPMAT=ON"), 64);
    EXPECT_EQ(Catalogue().size(), 1U);
    EXPECT_EQ(InkOf(font + "^(1XA", half), 16);
    EXPECT_EQ(InkOf("^(1XB", half), 8);
    EXPECT_EQ(Catalogue().size(), 2U);
    EXPECT_EQ(InkOf("^(1XA", "BMPMAT=ON"), 64);

    // New glyphs make the scaled copy stale. Smoothing keeps strokes that half cover a pixel.
    EXPECT_EQ(InkOf(FontHeader(1, 1) + Character('B', 0xAA) + "^(1XB", half + " PCLSMOOTHFONT=on"), 16);
    EXPECT_EQ(Catalogue().size(), 2U);
}

TEST_F(Pcl, ADownloadCannotTakeAReservedId) {
    EXPECT_OK(Job(FontHeader(7, 0) + Character('A') + FontHeader(8, 0) + Character('A') + FontHeader(-100, 0) +
                  Character('A'))
                  .status);
    EXPECT_EQ(Catalogue().at(2).id, 1);
}

}  // namespace
}  // namespace qv
