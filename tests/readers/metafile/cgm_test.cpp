// The CGM reader.

#include "readers/metafile/cgm/state.h"
#include "rendering.h"

namespace qv {
namespace {

using enum CgmElement;
using testing::ElementsAre;
using testing::Field;

ByteBuilder Big() {
    return ByteBuilder{std::endian::big};
}

// Builds a binary CGM file element by element, on top of a header that the tests share. The end
// element is added to a copy upon conversion, so a file may be converted and then still be
// extended or cut.
class Cgm {
public:
    // Tests vary the description to pose as a given producer, such as "GSS" or "Freelance".
    // Strings are preceded by their length in one byte.
    explicit Cgm(std::string_view description = "test") {
        Add(BeginMetafile, Big().U8(1).Text("a"))
            .Add(MetafileDescription, Big().U8(description.size()).Text(description));
        // The extent makes the drawing 400 by 300 units. The colour table starts at index 1: red,
        // then green, then blue, three bytes each.
        Words(VdcExtent, 0, 0, 400, 300).Add(ColourTable, Big().U8(1, 255, 0, 0, 0, 255, 0, 0, 0, 255));
    }

    // The header word holds the class in its top four bits, the element's number in the next seven
    // and the length in the low five: 0x4009 with 18 bytes gives 0x4132. A padding byte after odd
    // data is not counted in the length.
    Cgm& Add(CgmElement element, Bytes data, std::size_t partition = 3000) {
        const int code = static_cast<int>(element);
        // A length of 31 means that the true length follows in a word of its own, so 30 bytes are
        // the most that a short header can state.
        const bool isLong = data.size() > 30;
        bytes_.U16((code & 0xF000) | (code & 0x7F) << 5 | (isLong ? 31 : data.size()));
        // Each partition but the last has the top bit of its length word set: 40 bytes at 6 give
        // six partitions of 6 and a last one of 4. Padding comes only after the last, so
        // `partition` must be even.
        for (; isLong && data.size() > partition; data = data.subspan(partition))
            bytes_.U16(0x8000 | partition).Add(data.first(partition));
        if (isLong)
            bytes_.U16(data.size());
        bytes_.Add(data).Align(2);
        return *this;
    }

    Cgm& Words(CgmElement element, auto... words) { return Add(element, Big().U16(words...)); }
    // The letter's place in the string is its colour index, written as one byte: 'G' is 2.
    Cgm& Colour(CgmElement element, char letter) {
        return Add(element, Big().U8(std::string_view{"#RGB"}.find(letter)));
    }
    // The whole file, with its end.
    operator ByteVector() const { return Cgm{*this}.Add(EndMetafile, {}).bytes_; }
    // Without its end, and without the last `missing` bytes.
    ByteVector Cut(std::size_t missing = 0) const {
        const ByteVector bytes = bytes_;
        return {bytes.begin(), bytes.end() - static_cast<std::ptrdiff_t>(missing)};
    }

private:
    ByteBuilder bytes_{std::endian::big};
};

Cgm Gallery() {
    Cgm file;
    file.Colour(LineColour, 'B').Colour(FillColour, 'R').Colour(EdgeColour, 'G').Colour(MarkerColour, '#');
    file.Words(InteriorStyle, 1).Words(LineWidth, 3).Words(EdgeWidth, 3);
    file.Words(Polyline, 10, 10, 50, 10, 50, 50).Words(DisjointPolyline, 70, 10, 70, 50, 90, 50, 90, 10);
    file.Words(Polygon, 110, 10, 170, 10, 140, 60).Words(Rectangle, 190, 10, 240, 50).Words(Circle, 280, 35, 25);
    // Each vertex is x, y and a flag for the edge that starts there: 0 hides it, 1 shows it, 2
    // hides it and closes the ring. So only the edge from 320,10 to 390,10 shows, and the second
    // ring is a hole.
    file.Words(PolygonSet, 320, 10, 1, 390, 10, 0, 390, 70, 0, 320, 70, 2, 340, 25, 0, 370, 25, 0, 370, 55, 0, 340, 55,
               2);
    // The arc passes through 40,130, which puts its centre at 40,100 with a radius of 30. The
    // closed arcs give a centre, two directions, the radius 40 and then 0 for a pie or 1 for a
    // chord.
    file.Words(ThreePointArc, 10, 100, 40, 130, 70, 100).Words(CentreArcClose, 110, 100, 1, 0, 0, 1, 40, 0);
    file.Words(CentreArcClose, 170, 100, 1, 0, 0, 1, 40, 1).Words(Ellipse, 300, 120, 340, 120, 330, 150);
    file.Words(EllipticalArc, 60, 200, 100, 200, 60, 180, 1, 0, 0, -1);
    file.Words(MarkerSize, 30)
        .Words(MarkerType, 2)
        .Words(Polymarker, 150, 200)
        .Words(MarkerType, 4)
        .Words(Polymarker, 200, 200);
    return file.Words(CharacterHeight, 30).Add(Text, Big().U16(250, 200, 1).U8(4).Text("Text"));
}

TEST(Cgm, DrawsEachKindOfPrimitive) {
    const Drawing drawing{"CGM", Gallery()};
    drawing.Expect({
        {50, 30, 'B', "polyline"},
        {90, 30, 'B', "second segment"},
        {80, 50, '.', "between segments"},
        {140, 30, 'R', "polygon"},
        {140, 10, 'G', "its edge"},
        {215, 30, 'R', "rectangle"},
        {280, 35, 'R', "circle"},
        {330, 40, 'R', "polygon set"},
        {355, 40, '.', "its hole"},
        {355, 10, 'G', "its visible edge"},
        {40, 130, 'B', "clockwise arc, in the line's colour"},
        {40, 70, '.', "the rest of its circle"},
        {120, 110, 'R', "pie"},
        {195, 125, 'R', "chord"},
        {180, 110, '.', "between chord and centre"},
        {325, 143, 'R', "ellipse that leans to the right"},
        {275, 143, '.', "its mirror image"},
        {88, 186, 'B', "arc towards the second diameter"},
        {20, 200, '.', "the rest of its ellipse"},
        {162, 200, '#', "plus"},
        {215, 200, '#', "ring"},
    });
    // Where the strokes of the letters fall is up to the typeface, so the text is checked by the
    // share of ink in its box.
    EXPECT_GT(drawing.InkShare({250, 200, 320, 230}), 0.02);
}

TEST(Cgm, WhatOurWritersWriteReadsBackAsTheSamePicture) {
    const std::string settings = "BMPUNITS=PIX BMPW=400 BMPDEP=24";
    const Picture direct = Convert("CGM", Gallery(), "BMP", settings).picture;
    for (const std::string_view key : {"CGM", "WPG"}) {
        const Picture again = Convert(key, Convert("CGM", Gallery(), key).bytes, "BMP", settings).picture;
        ASSERT_NEAR(again.height, direct.height, 1) << key;
        int inked = 0;
        int different = 0;
        // The last row looked at is height - 3, so that y + 1 exists in the direct picture and y
        // in a copy that is one row shorter.
        for (int y = 1; y + 2 < direct.height; ++y) {
            for (int x = 1; x + 1 < direct.width; ++x) {
                // Edges may move by a pixel, so only the insides of areas and of blanks are compared.
                const Rgb colour = direct.At(x, y);
                if (direct.At(x - 1, y - 1) == colour && direct.At(x + 1, y + 1) == colour &&
                    direct.At(x + 1, y - 1) == colour && direct.At(x - 1, y + 1) == colour) {
                    inked += colour != kWhite;
                    different += again.At(x, y) != colour;
                }
            }
        }
        // Fewer than one in twenty of the inked insides may differ. With under 20 of them the
        // bound is 0, which no count can be below, so a blank picture does not pass.
        EXPECT_LT(different, inked / 20) << key;
    }
}

// Partitions of 6 bytes cut through points of 4, and the 40 bytes must still give ten points. The
// polyline's 20,000 points take two operators, which share the point where they meet.
TEST(Cgm, PartitionsMakeOneElement) {
    ByteBuilder points = Big();
    for (int i = 0; i < 20000; ++i)
        points.U16(i % 400, i / 400);
    const Drawing drawing{"CGM", Cgm{}.Add(Polygon, Bytes{points}.first(40), 6).Add(Polyline, points)};
    EXPECT_EQ(drawing.Ops<op::Polygon>().at(0).points.size(), 10U);
    const auto runs = drawing.Ops<op::Polyline>();
    ASSERT_EQ(runs.size(), 2U);
    EXPECT_EQ(runs[0].points.back(), runs[1].points.front());
}

TEST(Cgm, APolygonTooLongForOneOperatorIsFilledAsOneFigure) {
    // A comb whose teeth meet only at its back, at the left, which has points enough to fill more than one operator.
    ByteBuilder points = Big();
    // Teeth are 6 high and 12 apart: the one from 96 to 102 holds 99, and 105 lies in the gap
    // before 108.
    for (int top = 0; top < 300; top += 12)
        points.U16(10, top, 390, top, 390, top + 6, 10, top + 6);
    // Size() counts bytes and a point takes four, so this aims at ten points more than one
    // operator holds. They all lie on x = 10 and add no area.
    for (int i = 0; i < 20000 && points.Size() < 4 * (kMaxPolyPoints + 10); ++i)
        points.U16(10, 299 - i % 300);
    const Drawing drawing{"CGM", Cgm{}.Colour(FillColour, 'R').Words(EdgeVisibility, 0).Add(Polygon, points)};
    EXPECT_TRUE(drawing.Ops<op::Polygon>().empty());
    EXPECT_EQ(drawing.Ops<op::PathEnd>().size(), 1U);
    drawing.Expect({{200, 99, 'R', "a tooth"}, {200, 105, '.', "between teeth"}});
}

TEST(Cgm, APolygonSetMayHoldRingsTooLongForOneOperator) {
    ByteBuilder set = Big();
    // The long ring goes over its left side again and again, then takes in the two corners on the
    // right, where flag 2 closes it. The vertices after that form the hole.
    for (int i = 0; i < static_cast<int>(kMaxPolyPoints) + 10; ++i)
        set.U16(10, 290 - i % 280, 0);
    set.U16(390, 10, 0, 390, 290, 2);
    set.U16(100, 100, 0, 300, 100, 0, 300, 200, 0, 100, 200, 2);
    const Drawing drawing{"CGM", Cgm{}.Colour(FillColour, 'R').Add(PolygonSet, set)};
    drawing.Expect({{50, 150, 'R', "the long ring"}, {200, 150, '.', "the hole"}, {200, 250, 'R', "below it"}});
}

TEST(Cgm, LinesKeepTheirPenAndShowWithoutEdgesOrFill) {
    Cgm file;
    // The edge is one unit wide, hidden and set after the line's pen. If its width were used, the
    // line at y = 50 would not reach 55.
    file.Words(LineWidth, 9)
        .Colour(LineColour, 'B')
        .Words(EdgeWidth, 1)
        .Words(EdgeVisibility, 0)
        .Words(InteriorStyle, 4);
    Drawing{"CGM", file.Words(Polyline, 10, 50, 90, 50)}.Expect({{50, 55, 'B', "the line's own width"}});
}

TEST(Cgm, LineTypesAndScaledWidthsMakeThePen) {
    // In this mode the line width 3 is a factor. The expected widths are the extent's width
    // divided by 1000, dropping the rest, times that factor: 32767 gives 32 and then 96, while 900
    // gives 0. The unknown type 9 falls back to solid.
    const struct {
        int type;
        std::int16_t style;
        int vdcWidth;
        std::int16_t width;
    } cases[] = {
        {-1, kDashedLine, 32767, 96}, {3, kDottedLine, 32767, 96}, {4, kDashDotLine, 2000, 6},
        {5, kDashDotDotLine, 900, 0}, {9, kSolidLine, 1000, 3},
    };
    for (const auto& [type, style, vdcWidth, width] : cases) {
        Cgm file;
        file.Words(LineWidthMode, 1).Words(VdcExtent, 0, 0, vdcWidth, 300).Words(LineType, type).Words(LineWidth, 3);
        const Drawing drawing{"CGM", file.Words(Polyline, 10, 50, 90, 50), "BMPW=10"};
        EXPECT_EQ(drawing.Ops<op::LineStyle>().back().value, style) << type;
        EXPECT_EQ(drawing.Ops<op::LineWidth>().back().value, width) << vdcWidth;
    }
}

TEST(Cgm, ColoursAreUnsignedAndTheLatestEntryWins) {
    Cgm file;
    file.Add(MaximumColourIndex, Big().U8(255))
        .Words(ColourPrecision, 16)
        .Words(ColourValueExtent, 0, 0, 0, -1, -1, -1);
    // Read as unsigned, -1 is 65535, the top of the stated range, and gives 255; 0x8080 is 32896,
    // which gives 128. Entry 255 is set twice, and the fill must show the second colour, not the
    // red.
    file.Words(ColourTable, 255, -1, 0, 0)
        .Words(ColourTable, 255, 0x8080, -1, 0)
        .Words(FillColour, 0xFF00)
        .Words(FillColour, 9);
    const auto colours = Drawing{"CGM", file}.Ops<op::FillColor>();
    ASSERT_EQ(colours.size(), 3U);
    EXPECT_EQ(colours[1].value, (Rgb{128, 255, 0}));
    EXPECT_EQ(colours[2].value, (Rgb{0x55, 0x55, 0xFF}));
}

TEST(Cgm, TextIsAppendedOnItsBaselineAndSpelledOutUpwards) {
    // Capitals 35 high give the default typeface a cell 50 high, in which "ab" is 56 wide.
    Cgm file;
    // The flag 0 leaves the string open for AppendText, whose flag 1 ends it. The new piece starts
    // where the first one stopped, at 10 + 56 = 66 on the same baseline.
    file.Words(CharacterHeight, 35)
        .Add(Text, Big().U16(10, 20, 0).U8(2).Text("ab"))
        .Add(AppendText, Big().U16(1).U8(1).Text("c"));
    // Path 2 runs upwards, so each letter is placed by a move of its own, to 100,100 and to
    // 100,155.
    file.Words(TextPath, 2).Add(Text, Big().U16(100, 100, 1).U8(2).Text("de"));
    const Drawing drawing{"CGM", file};
    const auto at = [](Point point) { return Field(&op::MoveTo::to, point); };
    EXPECT_THAT(drawing.Ops<op::MoveTo>(), ElementsAre(at({10, 20}), at({66, 20}), at({100, 100}), at({100, 155})));
    EXPECT_EQ(drawing.Ops<op::Text>().back().text, "e");
}

// CHARACTER HEIGHT reaches from the baseline to the top of the capitals, in whatever typeface the text is drawn.
TEST(Cgm, CapitalsAreAsHighAsTheCharacterHeight) {
    constexpr int kHeight = 100;
    // The height depends on the typeface in force when the text is drawn, so one file selects the
    // font before stating the height and the other after it.
    const auto capitals = [](bool fontFirst) {
        Cgm file;
        file.Add(FontList, Big().U8(5).Text("Arial"));
        if (fontFirst)
            file.Words(TextFontIndex, 1);
        file.Words(CharacterHeight, kHeight);
        if (!fontFirst)
            file.Words(TextFontIndex, 1);
        return file.Add(Text, Big().U16(20, 100, 1).U8(4).Text("HHHH"));
    };
    // In the last case the character height is half of what is expected, so only the box, whose
    // width and height come first in RestrictedText, can make the capitals 100 high.
    const struct {
        ByteVector file;
        std::string_view settings;
        std::string_view what;
    } cases[] = {
        {Cgm{}.Words(CharacterHeight, kHeight).Add(Text, Big().U16(20, 100, 1).U8(4).Text("HHHH")), "", "strokes"},
        {capitals(true), "CGMSFArial=Arial", "TrueType"},
        {capitals(false), "CGMSFArial=Arial", "TrueType chosen after the height"},
        {Cgm{}
             .Words(CharacterHeight, kHeight / 2)
             .Add(RestrictedText, Big().U16(380, kHeight, 20, 100, 1).U8(4).Text("HHHH")),
         "", "restricted to a box as high as the capitals"},
    };
    for (const auto& [file, settings, what] : cases) {
        // 400 pixels across an extent 400 wide make one pixel per unit, so ink can be compared
        // with heights in the drawing.
        const Converted converted = Convert("CGM", file, "BMP", Concat("BMPUNITS=PIX BMPDEP=24 BMPW=400 ", settings));
        ASSERT_OK(converted.status);
        EXPECT_NEAR(InkBounds(converted.picture).Height(), kHeight, 2) << what;
    }
}

// Restricted text fits its box both ways, in the face's own proportions: a narrow box makes it smaller, a wide one
// leaves it as high as the box. Capitals and digits are wider than the average character.
TEST(Cgm, RestrictedTextFitsItsBox) {
    // fillsTheWidth tells which side of the box is the limit: 200 by 80 is too narrow for WM00 at
    // full height, 360 by 50 is not.
    const struct {
        std::string_view settings;
        std::string_view text;
        int width, height;
        bool fillsTheWidth;
    } cases[] = {
        {"CGMSFArial=Arial", "WM00", 200, 80, true},
        {"CGMSFArial=Arial", "WM00", 360, 50, false},
        {"CGMSFArial=Arial", "ill1", 50, 60, true},
        {"", "WM00", 200, 80, true},
    };
    for (const auto& test : cases) {
        Cgm file;
        file.Add(FontList, Big().U8(5).Text("Arial")).Words(TextFontIndex, 1);
        file.Add(RestrictedText, Big().U16(test.width, test.height, 20, 100, 1).U8(test.text.size()).Text(test.text));
        const Converted converted =
            Convert("CGM", file, "BMP", Concat("BMPUNITS=PIX BMPDEP=24 BMPW=400 ", test.settings));
        ASSERT_OK(converted.status);
        const Rect ink = InkBounds(converted.picture);
        const std::string what = Concat(test.text, " ", test.settings);
        EXPECT_LE(ink.right - ink.left, test.width + 1) << what;
        // The box is as high as the capitals, which ascenders and round digits pass a little.
        EXPECT_LE(ink.Height(), 1.1 * test.height) << what;
        if (test.fillsTheWidth)
            EXPECT_GE(ink.right - ink.left, 0.85 * test.width) << what;
        else
            EXPECT_NEAR(ink.Height(), test.height, 2) << what;
    }
}

// A name that states a style after the family draws its text in that face, however long the name.
TEST(Cgm, FontNamesThatStateAStyleAreDrawnInIt) {
    const auto painted = [](std::string_view name) {
        Cgm file;
        file.Add(FontList, Big().U8(name.size()).Text(name)).Words(TextFontIndex, 1).Words(CharacterHeight, 50);
        return PaintText("CGM", file.Add(Text, Big().U16(20, 100, 1).U8(3).Text("HHH")));
    };
    // A style counts after a family name, in either case, behind a hyphen or a blank, and also
    // behind a width such as Narrow. "Bold" on its own and "Boldface" at the start are names, not
    // styles.
    const struct {
        std::string_view name;
        DrawnStyle style;
    } cases[] = {
        {"Helvetica-Bold", {.bold = true}},
        {"Helvetica-Oblique", {.italic = true}},
        {"Times-Italic", {.italic = true}},
        {"Courier-BoldOblique", {.bold = true, .italic = true}},
        {"TIMES-BOLDITALIC", {.bold = true, .italic = true}},
        {"Arial Bold Italic", {.bold = true, .italic = true}},
        {"Helvetica-Narrow-BoldOblique", {.bold = true, .italic = true}},
        {"Times-Roman", {}},
        {"Bold", {}},
        {"Boldface-Roman", {}},
    };
    const Picture plain = painted("Helvetica");
    for (const auto& [name, style] : cases)
        ExpectTextStyle(plain, painted(name), style, name);
}

// Where the reader places letters itself, it measures them in the face that draws them: no gap, no overlap.
TEST(Cgm, AppendedAndLeftwardTextIsAsWideAsTheSameTextInOnePiece) {
    for (const std::string_view font : {"Arial", "Arial-BoldItalic"}) {
        // Path 0 starts near the left edge and path 1 near the right one, running left. The string
        // is left open with flag 0 even when nothing is appended, and has to be drawn all the
        // same.
        const auto inkWidth = [&](int path, std::string_view first, std::string_view appended) {
            Cgm file;
            file.Add(FontList, Big().U8(font.size()).Text(font)).Words(TextFontIndex, 1).Words(CharacterHeight, 50);
            file.Words(TextPath, path);
            file.Add(Text, Big().U16(path == 0 ? 20 : 380, 100, 0).U8(first.size()).Text(first));
            if (!appended.empty())
                file.Add(AppendText, Big().U16(1).U8(appended.size()).Text(appended));
            const Converted converted =
                Convert("CGM", file, "BMP", "BMPUNITS=PIX BMPDEP=24 BMPW=400 CGM_DEFAULT=Arial");
            EXPECT_OK(converted.status);
            return InkBounds(converted.picture).Width();
        };
        // The bold face has a wider r.
        const int whole = inkWidth(0, "HWrrrHW", "");
        // A minimum width keeps blank or tiny pictures from agreeing with each other.
        ASSERT_GT(whole, 200);
        EXPECT_NEAR(inkWidth(0, "HWrrr", "HW"), whole, 2) << font << ", appended";
        // Leftwards, the string is given backwards, so that the page shows HWrrrHW again.
        EXPECT_NEAR(inkWidth(1, "WHrrrWH", ""), whole, 2) << font << ", leftwards";
    }
}

TEST(Cgm, ExtentIsStatedOrMeasured) {
    const auto line = [](Cgm file) -> ByteVector { return file.Words(Polyline, 10, 20, 110, 70); };
    // The area is the stated extent, the line's bounds when asked for or when the description is
    // CorelDRAW, a fixed area for GSS*CGI, or the clip rectangle with its corners put in order. An
    // extent stated after the picture's end has no effect.
    const struct {
        ByteVector file;
        std::string_view settings;
        Rect area;
    } cases[] = {
        {line(Cgm{}), "", {0, 0, 400, 300}},
        {line(Cgm{}), "CGMMINMAX=ON", {10, 20, 110, 70}},
        {line(Cgm{"CorelDRAW"}), "", {10, 20, 110, 70}},
        {line(Cgm{"GSS*CGI"}), "BMPW=100", {0, 0, 32767, 24575}},
        {line(Cgm{}.Words(ClipRectangle, 200, 150, 5, 6)), "", {5, 6, 200, 150}},
        {Cgm{}.Add(EndPicture, {}).Words(VdcExtent, 0, 0, 9, 9), "", {0, 0, 400, 300}},
    };
    for (const auto& [file, settings, area] : cases)
        EXPECT_EQ(Drawing("GMF", file, settings).Area(), area);
}

// A measured extent holds the whole string, as wide as its face makes it: capitals are wider than most letters.
TEST(Cgm, AMeasuredExtentHoldsTheText) {
    const std::string text(20, 'W');
    Cgm file;
    file.Add(FontList, Big().U8(5).Text("Arial")).Words(TextFontIndex, 1).Words(CharacterHeight, 20);
    file.Add(Text, Big().U16(10, 100, 1).U8(text.size()).Text(text));
    TpfFont arial;
    ASSERT_OK(FontOpen("Arial", arial));
    // The stated 20 is the height of the capitals, so the cell that gives it is found first. The
    // cell's width over the header's width then scales the advance to the drawing's units.
    const int cell = static_cast<int>(std::lround(FontCellForCapitals(arial, 20)));
    const double advance = FontCellSize(arial, 0, cell).width / arial.Header().width * FontTextAdvance(text, arial);
    EXPECT_GE(Drawing("CGM", file, "CGMMINMAX=ON CGMSFArial=Arial").Area().right, 10 + advance);
}

TEST(Cgm, ProducersHaveTheirOwnTintsAndColourScales) {
    const auto lastFill = [](const Cgm& file) {
        return Drawing{"CGM", file, "BMPW=10"}.Ops<op::FillColor>().back().value;
    };
    EXPECT_EQ(lastFill(Cgm{"Freelance"}.Colour(FillColour, 'R').Words(InteriorStyle, 3).Words(HatchIndex, -11)),
              (Rgb{255, 127, 127}));
    // In this producer's table 50 is full strength, so 10 becomes 10 * 255 / 50 = 51.
    EXPECT_EQ(lastFill(Cgm{"GSS"}.Add(ColourTable, Big().U8(1, 50, 10, 0, 0, 0, 0, 0, 0, 0)).Colour(FillColour, 'R')),
              (Rgb{255, 51, 0}));
    // This table starts at index 0, so 1, 2, 3 is entry 1, and such small values are taken as they
    // are.
    EXPECT_EQ(lastFill(Cgm{"GB"}.Add(ColourTable, Big().U8(0, 0, 0, 1, 2, 3)).Colour(FillColour, 'R')), (Rgb{1, 2, 3}));
}

TEST(Cgm, RefusesWhatItWouldMisread) {
    EXPECT_EQ(OpenStatus("CGM", Big().Text("BegMF \"clear text\";")), Status::WrongFlavour);
    EXPECT_EQ(OpenStatus("CGM", Cgm{}.Words(VdcType, 1)), Status::RealPrecisionCgm);
    EXPECT_EQ(OpenStatus("CGM", Cgm{}.Words(VdcIntegerPrecision, 32)), Status::Corrupt);
    // An extent with its corners out of order is refused, though a clip rectangle may have them
    // so. One that lacks a value counts as another flavour.
    EXPECT_EQ(OpenStatus("CGM", Cgm{}.Words(VdcExtent, 0, 300, 400, 0)), Status::Corrupt);
    EXPECT_EQ(OpenStatus("CGM", Cgm{}.Words(VdcExtent, 0, 0, 400)), Status::WrongFlavour);
}

// Writers leave the marker type out when it is the default.
// Elements that would put ink on the page and are not read; the elements around them are still drawn.
TEST(Cgm, SaysWhenItSkipsADrawingElement) {
    constexpr CgmElement kBeginPicture{0x0003};
    const struct {
        CgmElement element;
        bool warns;
        std::string_view what;
    } cases[] = {
        {CgmElement{0x401A}, true, "polybezier"},
        {CgmElement{0x4009}, true, "cell array"},
        {CgmElement{0x400A}, true, "generalised drawing primitive"},
        {CgmElement{0x401B}, true, "polysymbol"},
        {CgmElement{0x5020}, false, "pattern table"},
        {CgmElement{0x6001}, false, "escape"},
        {Polyline, false, "a polyline, which is read"},
    };
    // The element under test stands between two polylines that must both come out, so skipping it
    // must not disturb what follows. Polyline itself adds a third.
    for (const auto& [element, warns, what] : cases) {
        Cgm file;
        file.Words(Polyline, 10, 10, 50, 10)
            .Words(element, 1, 10, 20, 30, 40, 50, 60, 70, 80)
            .Words(Polyline, 10, 50, 50, 50);
        const Converted result = Convert("CGM", file);
        EXPECT_EQ(result.warnings, warns ? std::vector{Warning::CgmElementSkipped} : std::vector<Warning>{}) << what;
        EXPECT_EQ(Drawing("CGM", file).Ops<op::Polyline>().size(), element == Polyline ? 3U : 2U) << what;
    }
    // The second polyline comes after the end of the first picture. Inside another picture it
    // leads to the warning; after EndMetafile it does not.
    const auto picturesWarn = [](CgmElement next) {
        Cgm file;
        file.Words(Polyline, 10, 10, 50, 10).Add(EndPicture, {}).Add(next, Big().U8(1).Text("b"));
        return Convert("CGM", file.Words(Polyline, 10, 50, 50, 50)).warnings;
    };
    EXPECT_THAT(picturesWarn(kBeginPicture), ElementsAre(Warning::CgmElementSkipped)) << "a second picture";
    EXPECT_THAT(picturesWarn(EndMetafile), ElementsAre());
}

TEST(Cgm, AMarkerOfNoStatedTypeIsAnAsterisk) {
    const Drawing drawing{"CGM", Cgm{}.Words(MarkerSize, 30).Words(Polymarker, 200, 150), "BMPW=10"};
    EXPECT_EQ(drawing.Ops<op::LineTo>().size(), 3U);
}

TEST(Cgm, ProducersHaveTheirOwnHatchesAndMarkers) {
    // One number means different things to different producers: hatch 1 is horizontal for "test"
    // and a diagonal cross for "Freelance". The last two columns count the operators that draw the
    // marker: type 5 has two strokes for one and three for the other, and type 8 gives "test"
    // neither lines nor polygons.
    const struct {
        std::string_view producer;
        int hatchIndex;
        FillStyle hatch;
        int markerType;
        std::size_t lines;
        std::size_t polygons;
    } cases[] = {
        {"test", 1, hatch::kHorizontal, 8, 0, 0},         {"test", 5, hatch::kCross, 5, 2, 0},
        {"Freelance", 1, hatch::kDiagonalCross, 8, 0, 1}, {"Freelance", 5, hatch::kRising, 5, 3, 0},
        {"GSS", -12, hatch::kVertical, 8, 4, 0},
    };
    for (const auto& test : cases) {
        Cgm file{test.producer};
        file.Words(InteriorStyle, 3).Words(HatchIndex, test.hatchIndex).Words(MarkerType, test.markerType);
        const Drawing drawing{"CGM", file.Words(Polymarker, 200, 150), "BMPW=10"};
        EXPECT_EQ(drawing.Ops<op::FillStyle>().back().value, test.hatch) << test.producer;
        EXPECT_EQ(drawing.Ops<op::LineTo>().size(), test.lines) << test.producer;
        EXPECT_EQ(drawing.Ops<op::Polygon>().size(), test.polygons) << test.producer;
    }
}

TEST(Cgm, AFileCutShortKeepsWhatWasDrawnAndSaysSo) {
    Cgm file;
    file.Colour(LineColour, 'R').Words(Polyline, 10, 10, 200, 10).Words(Polyline, 10, 100, 200, 100);
    // A missing end is reported only if the picture was not ended either, and a file cut before
    // anything was drawn fails outright. Four bytes are the last point of the last polyline, which
    // is then left out.
    const ExpectedOutcome cases[] = {
        {file, Status::Ok, {}, "whole"},
        {file.Cut(), Status::Ok, {Warning::CutShort}, "without its end"},
        {file.Cut(4), Status::Ok, {Warning::CutShort}, "cut in its last polyline"},
        {Cgm{file}.Add(EndPicture, {}).Cut(), Status::Ok, {}, "its picture whole, without the end of the file"},
        {Cgm{}.Colour(LineColour, 'R').Cut(), Status::UnexpectedEnd, {}, "nothing drawn"},
    };
    ExpectOutcomes("CGM", cases);
    const Drawing cut{"CGM", file.Cut(4)};
    cut.Expect({{100, 10, 'R', "the polyline read"}, {100, 100, '.', "the one cut"}});
}

}  // namespace
}  // namespace qv
