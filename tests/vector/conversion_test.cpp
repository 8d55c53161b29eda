// Whole drawings on their way through the translator, judged by the pixels that they finally give.

#include <array>

#include "support/bytes.h"
#include "support/convert.h"
#include "support/files.h"
#include "support/metafile.h"

namespace qv {
namespace {

using F = WmfFunction;

constexpr Rgb kRed{255, 0, 0};
constexpr Rgb kBlue{0, 0, 255};
constexpr std::string_view kToPixels = "BMPUNITS=PIX BMPW=400 BMPDEP=24 WMF_DEFAULT=Arial";

// 4000 x 3000 units, so a pixel is ten of them.
ByteVector EveryPrimitive() {
    ByteVector checks;
    for (int pixel = 0; pixel < 80 * 80; ++pixel)
        checks.push_back((pixel % 80 < 40) != (pixel / 80 < 40) ? 0 : 1);

    Metafile file;
    file(F::SetWindowOrg, 0, 0)(F::SetWindowExt, 3000, 4000);
    file(F::CreatePenIndirect, 0, 60, 0, 0, 0)(F::SelectObject, 0)(F::CreateBrushIndirect, 0, 0, 255, 0)(
        F::SelectObject, 1);
    file(F::Rectangle, 700, 900, 100, 100)(F::Ellipse, 700, 1900, 100, 1100)(F::RoundRect, 500, 500, 700, 2900, 100,
                                                                             2100);
    file(F::Pie, 500, 3100, 100, 3500, 900, 3900, 100, 3100)(F::Arc, 1400, 100, 1400, 900, 1800, 900, 1000, 100);
    file(F::PolyPolygon, 2, 4, 4, 1100, 1000, 1900, 1000, 1900, 1800, 1100, 1800, 1300, 1200, 1700, 1200, 1700, 1600,
         1300, 1600);
    file(F::Polygon, 3, 2100, 1800, 2500, 1000, 2900, 1800)(F::Polyline, 3, 3100, 1000, 3900, 1000, 3900, 1800);
    file(F::MoveTo, 1950, 100)(F::LineTo, 1950, 3900).Bitmap({0, 0, 80, 80}, {100, 2100, 800, 800}, 80, 80, checks);
    file.Raw(F::CreateFontIndirect, ByteBuilder{}.U16(-600).PadTo(18).Text("Arial").Align(2))(F::SelectObject, 2);
    return file(F::SetTextColor, 255, 0).Raw(F::TextOut, ByteBuilder{}.U16(4).Text("HHHH").U16(2100, 1500)).Data();
}

// The count of pixels of one colour in a rectangle.
int Count(const Picture& picture, Rect area, Rgb colour) {
    int count = 0;
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x)
            count += picture.At(x, y) == colour;
    }
    return count;
}

void ExpectEveryPrimitive(ByteVector metafile) {
    const struct {
        std::string_view what;
        Point at;
        Rgb colour;
    } probes[] = {
        {"rectangle", {20, 20}, kBlue},
        {"ellipse", {150, 40}, kBlue},
        {"beside the ellipse", {114, 14}, kWhite},
        {"round box", {250, 20}, kBlue},
        {"its corner", {211, 11}, kWhite},
        {"pie", {335, 35}, kBlue},
        {"beside the pie", {365, 35}, kWhite},
        {"arc", {50, 100}, kBlack},
        {"below the arc", {50, 180}, kWhite},
        {"frame", {120, 140}, kBlue},
        {"its hole", {150, 140}, kWhite},
        {"the hole's edge", {130, 140}, kBlack},
        {"triangle", {250, 150}, kBlue},
        {"polyline", {390, 140}, kBlack},
        {"within it", {370, 120}, kWhite},
        {"line", {200, 195}, kBlack},
        {"bitmap, top left", {15, 215}, kBlack},
        {"top right", {85, 215}, kRed},
        {"bottom right", {85, 285}, kBlack},
        {"beside the bitmap", {95, 285}, kWhite},
    };
    const Converted result = Convert("WMF", std::move(metafile), "BMP", kToPixels);
    ASSERT_OK(result.status);
    for (const auto& [what, at, colour] : probes)
        EXPECT_EQ(result.picture.At(at.x, at.y), colour) << what;
    EXPECT_GT(Count(result.picture, {145, 205, 330, 285}, kRed), 300) << "text";
}

TEST(Drawing, EveryPrimitiveIsRendered) {
    ExpectEveryPrimitive(EveryPrimitive());
}

TEST(Drawing, EveryPrimitiveSurvivesQdmAndTheMetafileWriter) {
    const Converted stored = Convert("WMF", EveryPrimitive(), "QDM");
    ASSERT_OK(stored.status);
    const Converted written = Convert("QDM", stored.bytes, "WMF", "WMFDEP=24");
    ASSERT_OK(written.status);
    ExpectEveryPrimitive(written.bytes);
}

// Whether ink of any colour crosses at least three quarters of the top row, the bottom row, the left column and the
// right column.
std::array<bool, 4> EdgesCrossed(const Picture& picture) {
    std::array<int, 4> inked{};
    for (int x = 0; x < picture.width; ++x) {
        inked[0] += picture.At(x, 0) != kWhite;
        inked[1] += picture.At(x, picture.height - 1) != kWhite;
    }
    for (int y = 0; y < picture.height; ++y) {
        inked[2] += picture.At(0, y) != kWhite;
        inked[3] += picture.At(picture.width - 1, y) != kWhite;
    }
    return {inked[0] * 4 >= picture.width * 3, inked[1] * 4 >= picture.width * 3, inked[2] * 4 >= picture.height * 3,
            inked[3] * 4 >= picture.height * 3};
}

// The far edges of a drawing's box map just past the picture's last row and column.
TEST(Drawing, LinesOnTheEdgesOfTheBoxShow) {
    ByteBuilder lotus{std::endian::big};
    lotus.U8(1, 0, 0, 0, 1, 0, 8, 0, 0x44, 0, 0, 0, 0, 0x0C, 0x7F, 9, 6);
    lotus.U8(0xA0).U16(3200, 200).U8(0xA2).U16(3200, 2200).U8(0xA0).U16(100, 0).U8(0xA2).U16(3000, 0).U8(0x60);
    // A metafile of 400 x 300 units, y up, framed by a polyline: its beginning, description, extent, the polyline and
    // its end.
    ByteBuilder cgm{std::endian::big};
    cgm.U16(0x0022).U8(1, 'a').U16(0x1044).Text("\x03tst").U16(0x20C8, 0, 0, 400, 300);
    cgm.U16(0x4034, 0, 0, 400, 0, 400, 300, 0, 300, 0, 0).U16(0x0040);
    const struct {
        const char* key;
        ByteBuilder file;
        std::array<bool, 4> crossed;  // Top, bottom, left, right.
    } cases[] = {
        {"P10", ByteBuilder{}.Text("\x1D `  @ `?_"), {false, true, false, false}},
        {"PIC", lotus, {false, true, false, true}},
        {"CGM", cgm, {true, true, true, true}},
    };
    for (const auto& [key, file, crossed] : cases) {
        const Converted result = Convert(key, file);
        ASSERT_OK(result.status) << key;
        EXPECT_EQ(EdgesCrossed(result.picture), crossed) << key;
    }
}

ByteVector TextFile(std::string_view text) {
    return ByteBuilder{}.Text(text);
}

// Whether the picture holds no white at all.
bool Covered(const Picture& picture) {
    return std::ranges::count(picture.pixels, kWhite) == 0;
}

TEST(Drawing, AFillOverTheWholeFrameCoversItAtEverySize) {
    Metafile wmf;
    wmf(F::SetWindowOrg, 0, 0)(F::SetWindowExt, 1000, 1000)(F::CreatePenIndirect, 5, 0, 0, 0, 0)(F::SelectObject, 0);
    wmf(F::CreateBrushIndirect, 0, 0, 0, 0)(F::SelectObject, 1)(F::Polygon, 4, 0, 0, 1000, 0, 1000, 1000, 0, 1000);
    Metafile image;  // Of one black pixel, stretched over the window.
    image(F::SetWindowOrg, 0, 0)(F::SetWindowExt, 1000, 1000)
        .Bitmap({0, 0, 1, 1}, {0, 0, 1000, 1000}, 1, 1, {0, 0, 0, 0});
    for (const int side : {73, 99, 101, 333}) {
        const std::string size = std::to_string(side);
        for (const Metafile* file : {&wmf, &image}) {
            const Converted result =
                Convert("WMF", file->Data(), "BMP", Concat("BMPUNITS=PIX BMPDEP=24 BMPW=", size, " BMPH=", size));
            ASSERT_OK(result.status) << side;
            EXPECT_TRUE(Covered(result.picture)) << side << (file == &image ? " image" : " polygon");
        }
    }
    // A QuickDraw picture of 317 x 233 points, painted all over.
    ByteBuilder pict{std::endian::big};
    pict.Fill(514).U16(0, 0, 233, 317).U16(0x0011, 0x02FF, 0x0031, 0, 0, 233, 317, 0x00FF);
    const Converted result = Convert("PCT", pict, "BMP", "BMPUNITS=PIX BMPDEP=24 BMPW=1200");
    ASSERT_OK(result.status);
    EXPECT_TRUE(Covered(result.picture));
}

// Whether the ink reaches within a hundredth of every edge of the picture, and crosses at least three quarters of
// each side of its own box: a frame round the picture with none of its sides lost.
bool FrameKept(const Picture& picture) {
    int left = picture.width, top = picture.height, right = -1, bottom = -1;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            if (picture.At(x, y) != kWhite) {
                left = std::min(left, x), top = std::min(top, y);
                right = std::max(right, x), bottom = std::max(bottom, y);
            }
        }
    }
    const int slack = std::max(picture.width, picture.height) / 100;
    if (left > slack || top > slack || right < picture.width - 1 - slack || bottom < picture.height - 1 - slack)
        return false;
    int inked[4]{};
    for (int x = left; x <= right; ++x)
        inked[0] += picture.At(x, top) != kWhite, inked[1] += picture.At(x, bottom) != kWhite;
    for (int y = top; y <= bottom; ++y)
        inked[2] += picture.At(left, y) != kWhite, inked[3] += picture.At(right, y) != kWhite;
    const int across = right - left + 1;
    const int down = bottom - top + 1;
    return inked[0] * 4 >= across * 3 && inked[1] * 4 >= across * 3 && inked[2] * 4 >= down * 3 &&
           inked[3] * 4 >= down * 3;
}

std::string DxfSquare(std::string_view header) {
    std::string file = header.empty() ? "" : Concat("0\nSECTION\n2\nHEADER\n", header, "0\nENDSEC\n");
    file += "0\nSECTION\n2\nENTITIES\n";
    for (const auto& [from, to] : {std::pair{"0\n20\n0", "100\n21\n0"},
                                   {"100\n20\n0", "100\n21\n100"},
                                   {"100\n20\n100", "0\n21\n100"},
                                   {"0\n20\n100", "0\n21\n0"}})
        file += Concat("0\nLINE\n8\n0\n10\n", from, "\n11\n", to, "\n");
    return file + "0\nENDSEC\n0\nEOF\n";
}

// Plot 10 addresses: high y, low y, high x, low x, five bits each.
std::string Tektronix(std::initializer_list<Point> points) {
    std::string file = "\x1D";
    for (const Point point : points) {
        for (const int bits :
             {0x20 + (point.y >> 5), 0x60 + (point.y & 31), 0x20 + (point.x >> 5), 0x40 + (point.x & 31)})
            file += static_cast<char>(bits);
    }
    return file;
}

// Whatever frames the picture, the lines on its four edges are drawn: the stated extents, the drawn ones, a sheet
// that grows to hold the drawing, a window that ends on it.
TEST(Drawing, ASquareThatIsTheWholeDrawingKeepsItsFourSides) {
    constexpr std::string_view kSquarePlot = "IN;SP1;PU1000,1000;PD2000,1000,2000,2000,1000,2000,1000,1000;";
    ByteBuilder lotus{std::endian::big};
    lotus.U8(1, 0, 0, 0, 1, 0, 8, 0, 0x44, 0, 0, 0, 0, 0x0C, 0x7F, 9, 6).U8(0xA0).U16(0, 0);
    for (const auto& [x, y] : {std::pair{4000, 0}, {4000, 3000}, {0, 3000}, {0, 0}})
        lotus.U8(0xA2).U16(x, y);
    lotus.U8(0x60);
    // A CGM whose stated extent is far larger than the square drawn in it.
    ByteBuilder cgm{std::endian::big};
    cgm.U16(0x0022).U8(1, 'a').U16(0x1044).Text("\x03tst").U16(0x20C8, 0, 0, 30000, 30000);
    cgm.U16(0x4034, 1000, 1000, 5000, 1000, 5000, 4000, 1000, 4000, 1000, 1000).U16(0x0040);
    Metafile wmf;
    wmf(F::SetWindowOrg, 0, 0)(F::SetWindowExt, 700, 1000)(F::Polyline, 5, 0, 0, 1000, 0, 1000, 700, 0, 700, 0, 0);
    Metafile windowless;  // Framed by what it draws.
    windowless(F::Polyline, 5, 100, 100, 900, 100, 900, 700, 100, 700, 100, 100);
    const struct {
        const char* key;
        ByteVector file;
        std::string_view settings;
    } cases[] = {
        {"DXF", TextFile(DxfSquare("")), ""},
        {"DXF", TextFile(DxfSquare("9\n$EXTMIN\n10\n0\n20\n0\n9\n$EXTMAX\n10\n100\n20\n100\n")), ""},
        {"PGL", TextFile(kSquarePlot), "PGLMINMAX=ON"},
        {"PGL", TextFile("IN;SP1;PU0,0;PD10365,0,10365,7962,0,7962,0,0;"), ""},
        {"PGL", TextFile("IN;SP1;PU-500,-300;PD10365,-300,10365,7962,-500,7962,-500,-300;"), ""},
        {"CGM", cgm, "CGMMINMAX=ON"},
        {"P10", TextFile(Tektronix({{0, 0}, {1023, 0}, {1023, 779}, {0, 779}, {0, 0}})), ""},
        {"PIC", lotus, ""},
        {"WMF", wmf.Data(), ""},
        {"WMF", windowless.Data(), ""},
    };
    for (const auto& [key, file, settings] : cases) {
        for (const char* width : {"BMPW=97", "BMPW=640"}) {
            const Converted result = Convert(key, file, "BMP", Concat("BMPUNITS=PIX BMPDEP=24 ", width, " ", settings));
            ASSERT_OK(result.status) << key << " " << settings;
            EXPECT_TRUE(FrameKept(result.picture)) << key << " " << settings << " " << width;
        }
    }
}

// The sheet grows to hold a line left of the page, which then lies on the picture's left edge.
TEST(Drawing, ALineOnTheEdgeOfAGrownSheetIsDrawn) {
    const Converted result =
        Convert("PGL", TextFile("IN;SP1;PU-500,1000;PD-500,5000;"), "BMP", "BMPUNITS=PIX BMPDEP=24");
    ASSERT_OK(result.status);
    int inked = 0;
    for (int y = 0; y < result.picture.height; ++y)
        inked += result.picture.At(0, y) != kWhite;
    EXPECT_GT(inked * 2, result.picture.height);
}

// "HHH" in a TrueType face, 600 units (60 pixels) to the em, on a baseline at 700. The symbol face has an Eta for H.
Picture PaintedHs(std::string_view face, int weight, bool italic) {
    const int charSet = face == "Symbol" ? 2 : 0;
    Metafile file;
    file(F::SetWindowOrg, 0, 0)(F::SetWindowExt, 1000, 4000)(F::SetTextAlign, 24);
    file.Raw(F::CreateFontIndirect,
             ByteBuilder{}.U16(-600, 0, 0, 0, weight).U8(italic, 0, 0, charSet, 0, 0, 0, 0).Text(face).U8(0).Align(2));
    file(F::SelectObject, 0).Raw(F::TextOut, ByteBuilder{}.U16(3).Text("HHH").Align(2).U16(700, 400));
    const Converted result = Convert("WMF", file.Data(), "BMP", Concat(kToPixels, " WMFSF", face, "=", face));
    EXPECT_OK(result.status) << face;
    return result.picture;
}

TEST(Drawing, BoldAndItalicTextIsPaintedInItsOwnFace) {
    for (const char* face : {"Arial", "Symbol"}) {
        const Picture plain = PaintedHs(face, 400, false);
        const auto inkOf = [](const Picture& picture) { return std::ranges::count(picture.pixels, kBlack); };
        EXPECT_NEAR(LeanOf(plain), 0, 0.02) << face;
        for (const auto& [weight, italic] : {std::pair{700, false}, {400, true}, {800, true}}) {
            const Picture styled = PaintedHs(face, weight, italic);
            const double inkRatio = static_cast<double>(inkOf(styled)) / inkOf(plain);
            // The italic faces are drawn a little lighter.
            EXPECT_GT(inkRatio, weight > 400 ? 1.25 : 0.8) << face << " " << weight << " " << italic;
            if (weight == 400) {
                EXPECT_LT(inkRatio, 1.2) << face << " " << italic;
            }
            EXPECT_NEAR(LeanOf(styled), italic ? 0.14 : 0, 0.05) << face << " " << weight << " " << italic;
        }
    }
}

TEST(Drawing, EachPageGoesToItsOwnFileWithTheAttributesInForce) {
    const ScratchDir dir;
    const std::string source = dir.Write("in.txt", "HHHH\r\n\fHHHH\r\n");
    ASSERT_OK(ConvertFileTo(source, dir.Path("page1.wmf")));
    const Converted first = Convert("WMF", dir.Read("page1.wmf"), "BMP", kToPixels);
    const Converted second = Convert("WMF", dir.Read("page2.wmf"), "BMP", kToPixels);
    ASSERT_OK(second.status);
    EXPECT_GT(std::ranges::count(first.picture.pixels, kBlack), 0);
    EXPECT_TRUE(first.picture.pixels == second.picture.pixels);
}

}  // namespace
}  // namespace qv
