// The real program writes metafiles, and libwmf, libwpg and LibreOffice read them.

#include <ranges>

#include "platform/text.h"
#include "support/convert.h"
#include "support/metafile.h"
#include "support/program.h"
#include "support/qdm_file.h"

namespace qv {
namespace {

using testing::HasSubstr;

class DrawingInterop : public ProgramTest {
protected:
    // A plot of 2 by 1 inches: a red square in the lower left, a blue one in the upper right, and a label.
    DrawingInterop() {
        dir.Write("in.plt",
                  "IN;SP1;PU0,0;PD2032,0,2032,1016;PU1200,100;LBHi\x03"
                  "SP2;PU0,0;RA1016,508;SP3;PU1016,508;RA2032,1016;");
    }

    void ConvertPlotTo(const std::string& name) const {
        ASSERT_EQ(Run("in.plt " + name + " +PGLMINMAX=ON +PGLP2=FF0000 +PGLP3=0000FF"), Outcome{});
    }

    Picture DrawnByLibwmf(const std::string& metafile = "out.wmf") const {
        EXPECT_EQ(dir.Run(Concat("wmf2gd -o out.png ", metafile,
                                 " >log 2>&1 && pngtopnm out.png | ppmtobmp -quiet -bpp 24 >out.bmp")),
                  0);
        return DecodeBmp(dir.Read("out.bmp"));
    }

    // LibreOffice's picture of the file NAME.EXTENSION, as it exports a page.
    Picture DrawnByLibreOffice(const std::string& name, const std::string& extension) const {
        EXPECT_EQ(dir.Run(Concat("soffice -env:UserInstallation=file://", dir.Path(),
                                 "/office --headless --convert-to png ", name, ".", extension,
                                 " >log 2>&1 && pngtopnm ", name, ".png | ppmtobmp -quiet -bpp 24 >drawn.bmp")),
                  0);
        return DecodeBmp(dir.Read("drawn.bmp"));
    }

    std::string ListedByLibwpg() const {
        EXPECT_EQ(dir.Run("wpg2svg out.wpg >out.svg"), 0);
        return dir.ReadText("out.svg");
    }
};

std::vector<Rgb> Quarters(const Picture& picture) {
    const auto at = [&](int across, int down) {
        return picture.At(picture.width * across / 8, picture.height * down / 8);
    };
    return {at(1, 1), at(7, 1), at(1, 7), at(7, 5)};
}

TEST_F(DrawingInterop, LibwmfDrawsOurMetafileTheRightWayUp) {
    ConvertPlotTo("out.wmf");
    EXPECT_EQ(Quarters(DrawnByLibwmf()), (std::vector<Rgb>{kWhite, {0, 0, 255}, {255, 0, 0}, kWhite}));
}

TEST_F(DrawingInterop, LibwmfDrawsOurBitmapsOfEveryDepth) {
    const Rgb light{0xC0, 0xB0, 0xA0};
    const Rgb dark{0x10, 0x20, 0x30};
    for (const int bits : {1, 4, 8, 24}) {
        const bool isIndexed = bits < 24;
        std::vector<std::uint32_t> pixels(64 * 64, isIndexed ? 1 : 0x102030);
        std::fill_n(pixels.begin(), 64 * 32, isIndexed ? 0 : 0xC0B0A0);
        dir.Write("in.bmp", MakeBmp(64, 64, bits, pixels, isIndexed ? Palette{light, dark} : Palette{}));
        for (const char* destination : {"out.wmf", "out.dib"}) {
            SCOPED_TRACE(Concat(std::to_string(bits), " bits to ", destination));
            ASSERT_EQ(Run(Concat("in.bmp ", destination)), Outcome{});
            EXPECT_EQ(Quarters(DrawnByLibwmf(destination)), (std::vector{light, light, dark, dark}));
        }
    }
}

TEST_F(DrawingInterop, LibwpgReadsOurShapesAndTheirColours) {
    ConvertPlotTo("out.wpg +WPGDEP=8");
    const std::string drawing = ListedByLibwpg();
    EXPECT_THAT(drawing, HasSubstr("<polygon"));
    EXPECT_THAT(drawing, HasSubstr("fill: #ff0000"));
    EXPECT_THAT(drawing, HasSubstr("fill: #0000ff"));
}

// A drawing with images keeps their pixels for its units; LibreOffice sizes the picture by the header's inch.
TEST_F(DrawingInterop, LibreOfficeGivesOurMetafileOfImagesItsTrueSize) {
    QdmFile drawing = QdmFile::Drawing(144, 72);  // 2 by 1 inches
    drawing.description.flags.Set(DeviceFlag::HasImages);
    drawing.description.pitchX = drawing.description.pitchY = kPitch72Dpi;
    drawing.caps.push_back({Gop::PixmapBand});
    drawing.AddRows({std::string(144, '#')});
    dir.Write("images.qdm", drawing.Data());
    ASSERT_EQ(Run("images.qdm images.wmf"), Outcome{});
    ASSERT_EQ(dir.Run(Concat("soffice -env:UserInstallation=file://", dir.Path(),
                             "/office --headless --convert-to fodg images.wmf >log 2>&1")),
              0);
    const std::string page = dir.ReadText("images.fodg");
    const std::size_t width = page.find("svg:width=\"", page.find("<draw:frame "));
    ASSERT_NE(width, std::string::npos);
    // In centimetres, give or take the margin that the header's box has.
    EXPECT_NEAR(std::stod(page.substr(width + 11)), 2 * 2.54, 0.15);
}

// LibreOffice draws a line in the width given, so a hairline that is given a width of a few units comes out light
// grey; our BMP draws it black.
TEST_F(DrawingInterop, LibreOfficeDrawsTheHairlinesOfOurDrawingsDark) {
    dir.Write("square.plt", "IN;SP1;PU0,4000;PD8000,4000,8000,6000,0,6000,0,4000;");
    for (const char* format : {"cgm", "wmf"}) {
        SCOPED_TRACE(format);
        ASSERT_EQ(Run(Concat("square.plt square.", format)), Outcome{});
        const Picture drawn = DrawnByLibreOffice("square", format);
        const auto level = [](Rgb pixel) { return pixel.red + pixel.green + pixel.blue; };
        EXPECT_LT(std::ranges::min(drawn.pixels | std::views::transform(level)), 3 * 64);
    }
}

// A line of text in that face and character set, in the upper half of its picture, where LibreOffice shows it.
ByteVector TextLine(std::string_view face, int charSet, std::string_view text) {
    Metafile metafile{{0, 0, 1000, 1000}, 1000};
    metafile(WmfFunction::SetWindowOrg, 0, 0)(WmfFunction::SetWindowExt, 1000, 1000);
    metafile.Raw(WmfFunction::CreateFontIndirect,
                 ByteBuilder{}.U16(-100, 0, 0, 0, 400).U8(0, 0, 0, charSet, 0, 0, 0, 0).Text(face).U8(0).Align(2));
    metafile(WmfFunction::SelectObject, 0)(WmfFunction::SetTextAlign, 24);
    return metafile.Raw(WmfFunction::TextOut, ByteBuilder{}.U16(std::ssize(text)).Text(text).Align(2).U16(300, 300))
        .Data();
}

// The CGM names the Symbol face, which LibreOffice has, so "D" is a delta there too.
TEST_F(DrawingInterop, LibreOfficeDrawsTheSymbolTextOfOurCgmInItsFace) {
    for (const auto& [face, charSet, isDelta] : {std::tuple{"Symbol", 2, true}, {"Arial", 0, false}}) {
        SCOPED_TRACE(face);
        dir.Write("text.wmf", TextLine(face, charSet, "D"));
        ASSERT_EQ(Run("text.wmf text.cgm"), Outcome{});
        const double share = TopShare(DrawnByLibreOffice("text", "cgm"));
        EXPECT_EQ(share < 0.25, isDelta) << share;
        EXPECT_EQ(share > 0.5, !isDelta) << share;
    }
}

// The left, right and top sides of the box of the picture's ink, each more than nine tenths inked.
void ExpectSidesInked(const Picture& drawn) {
    const Rect ink = InkBounds(drawn);
    const auto inked = [&](int x, int y) { return drawn.At(x, y) != kWhite; };
    int left = 0, right = 0, top = 0;
    for (int y = ink.top; y < ink.bottom; ++y) {
        left += inked(ink.left, y);
        right += inked(ink.right - 1, y);
    }
    for (int x = ink.left; x < ink.right; ++x)
        top += inked(x, ink.top);
    EXPECT_GT(left, (ink.bottom - ink.top) * 9 / 10);
    EXPECT_GT(right, (ink.bottom - ink.top) * 9 / 10);
    EXPECT_GT(top, (ink.right - ink.left) * 9 / 10);
}

// A square on the drawing's edges lies inside the space that the file states, where its readers draw all of it.
// (LibreOffice shows a CGM's space on a wider slide, cut below, so the square's bottom is not looked for.)
TEST_F(DrawingInterop, ReadersDrawTheLinesOnTheEdgesOfOurDrawings) {
    QdmFile square = QdmFile::Drawing(400, 300);
    square.Add(op::MoveTo{}).Add(op::LineTo{{400, 0}}).Add(op::LineTo{{400, 300}}).Add(op::LineTo{{0, 300}});
    dir.Write("square.qdm", square.Add(op::LineTo{}).Data());
    for (const char* format : {"cgm", "wmf"}) {
        SCOPED_TRACE(format);
        ASSERT_EQ(Run(Concat("square.qdm square.", format)), Outcome{});
        ExpectSidesInked(DrawnByLibreOffice("square", format));
    }
    ExpectSidesInked(DrawnByLibwmf("square.wmf"));
}

}  // namespace
}  // namespace qv
