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
