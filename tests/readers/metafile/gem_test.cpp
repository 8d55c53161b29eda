// The reader of GEM metafiles.

#include <set>

#include "readers/metafile/gem/state.h"
#include "rendering.h"

namespace qv {
namespace {

using enum GemOpcode;
using List = std::initializer_list<int>;

constexpr int kRed = 2;
constexpr int kBlue = 4;

class Gem {
public:
    explicit Gem(YAxis axis = YAxis::Down, int headerWords = 24) {
        // The last four words are the window's corners: lower left, then upper right. Downwards
        // that is (0, 300) and (400, 0), upwards (0, 0) and (400, 300). Fourteen words are
        // written, so headerWords must not be less than 14.
        const bool isUp = axis == YAxis::Up;
        bytes_.U16(-1, headerWords, 101, 2, 0, 0, 0, 0, 1016, 762, 0, isUp ? 0 : 300, 400, isUp ? 300 : 0)
            .PadTo(2 * headerWords);
    }

    Gem& Add(GemOpcode opcode, List coordinates, List integers = {}, int subFunction = 0) {
        // Coordinates are counted in pairs and integers singly, so a coordinate list must have an
        // even length or the reader would lose its place in the file.
        bytes_.U16(opcode, coordinates.size() / 2, integers.size(), subFunction);
        for (const List& words : {coordinates, integers}) {
            for (const int word : words)
                bytes_.U16(word);
        }
        return *this;
    }

    // Suits attributes whose value is an integer. Widths and heights travel as a coordinate pair
    // and need Add().
    Gem& Set(GemOpcode opcode, auto... integers) { return Add(opcode, {}, {integers...}); }
    Gem& Draw(int primitive, List coordinates, List integers = {}) {
        return Add(Primitive, coordinates, integers, primitive);
    }
    // The whole file, with its end.
    operator ByteVector() const { return Gem{*this}.Set(End).bytes_; }
    // Without its end, and without the last `missing` bytes.
    ByteVector Cut(std::size_t missing = 0) const {
        // Calls the conversion of the builder, not the operator above, and so gets the bytes
        // without End. `missing` must not exceed their number.
        const ByteVector bytes = bytes_;
        return {bytes.begin(), bytes.end() - static_cast<std::ptrdiff_t>(missing)};
    }

private:
    ByteBuilder bytes_;
};

TEST(Gem, DrawsEachKindOfPrimitive) {
    Gem file;
    file.Set(LineColour, kBlue).Set(FillColour, kRed).Set(FillInterior, 1).Add(LineWidth, {3, 0});
    file.Add(Polyline, {10, 10, 50, 10, 50, 50})
        .Add(FilledArea, {70, 10, 130, 10, 100, 60})
        .Draw(1, {150, 10, 190, 50});
    // The circle's radius is the fifth coordinate, 25. Arc angles are in tenths of a degree,
    // running from the right towards the top: 0 to 900 about (20, 130) with radius 40 passes (48,
    // 102).
    file.Draw(4, {240, 35, 0, 0, 25, 0}).Draw(5, {330, 35, 45, 20}).Draw(2, {20, 130, 0, 0, 0, 0, 40, 0}, {0, 900});
    file.Draw(7, {90, 130, 50, 40}, {0, 900}).Draw(9, {160, 80, 240, 140}).Draw(8, {260, 80, 340, 140});
    file.Set(MarkerType, 2).Add(MarkerHeight, {0, 30}).Set(MarkerColour, 3).Add(Polymarker, {370, 110});
    // The second value of LineEnds puts an arrow head on the end of the line, at x = 100. The
    // width returns to 1 afterwards so that later outlines stay thin.
    file.Add(LineWidth, {8, 0}).Set(LineEnds, 0, 1).Add(Polyline, {10, 180, 100, 180}).Add(LineWidth, {1, 0});
    // Characters are passed as integers, one to a word. The justified text, primitive 10, is to
    // fill 150 units from x = 220, which is why its ink is sought as far as x = 370.
    file.Add(CharacterHeight, {0, 30})
        .Add(Text, {130, 200}, {'A', 'b'})
        .Draw(10, {220, 200, 150, 0}, {1, 1, 'C', 'd', 'e'});
    // With curves switched on, integers after the points hold a flag byte for each point, low byte
    // first. The 1 starts a curve at the first point. 0x200 is byte 5 with value 2: the sixth
    // point, (35, 280), opens a new outline, which becomes the hole.
    file.Draw(13, {0, 0})
        .Add(FilledArea, {10, 290, 10, 210, 90, 210, 90, 290, 10, 290, 35, 280, 65, 280, 50, 250, 35, 280},
             {1, 0, 0x200, 0, 0});
    // The line colour is still kBlue, but the curve is expected in the cyan given here in
    // thousandths. Its four points have y = 290, 210, 210, 290, so its middle lies at (160, 230).
    file.Add(RgbColour, {}, {0, 1000, 1000}, 2)
        .Add(Polyline, {120, 290, 120, 210, 200, 210, 200, 290}, {1, 0})
        .Set(End);
    // Follows an End record, so the bar must not appear; the conversion then adds a second End.
    const Drawing drawing{"GEM", file.Draw(1, {300, 250, 350, 290})};
    drawing.Expect({
        {50, 30, 'B', "polyline"},
        {100, 30, 'R', "area"},
        {100, 10, 'B', "its perimeter"},
        {170, 30, 'R', "bar"},
        {258, 35, 'R', "circle"},
        {368, 35, 'R', "ellipse"},
        {48, 102, 'B', "arc"},
        {105, 115, 'R', "pie"},
        {200, 110, 'R', "filled rounded box"},
        {160, 80, '.', "its corner"},
        {300, 80, 'B', "rounded box"},
        {300, 110, '.', "its inside"},
        {382, 110, 'G', "marker"},
        {79, 171, 'B', "arrow head"},
        {25, 270, 'R', "curved area"},
        {50, 272, '.', "its hole"},
        {160, 230, 'C', "curve"},
        {325, 270, '.', "record after the end"},
    });
    EXPECT_GT(drawing.InkShare({130, 170, 170, 200}), 0.02);
    EXPECT_GT(drawing.InkShare({320, 170, 370, 200}), 0.02);
}

TEST(Gem, AnAreaTooLongForOneOperatorIsStillFilled) {
    const std::vector<Point> outline = LongRectangle();
    ByteBuilder file;
    // The record is written by hand because Add() takes lists whose length is fixed when
    // compiling. Cut() supplies the start without End, which has to come after the points.
    file.Add(Gem{}.Set(FillColour, kRed).Set(FillInterior, 1).Cut()).U16(FilledArea, outline.size(), 0, 0);
    for (const Point point : outline)
        file.U16(point.x, point.y);
    Drawing{"GEM", file.U16(End, 0, 0, 0)}.Expect({{200, 150, 'R', "inside"}, {200, 250, '.', "below"}});
}

TEST(Gem, FillsWithTintsAndSixteenDistinctPatterns) {
    Gem file;
    file.Set(FillColour, kRed).Set(FillInterior, 2).Set(FillStyleIndex, 4).Draw(1, {10, 10, 50, 50});
    // A density of 200 thousandths leaves 255 * 0.8 = 204 in green and blue. Interior 1 is solid,
    // and the density no longer counts.
    file.Set(FillDensity, 200).Draw(1, {60, 10, 100, 50}).Set(FillInterior, 1).Draw(1, {110, 10, 150, 50});
    // Indices 9 to 24 go in two rows of eight boxes: i = 9 falls in the second row, from x = 50
    // and y = 160.
    for (int i = 0; i < 16; ++i)
        file.Set(FillStyleIndex, 9 + i)
            .Set(FillInterior, 2)
            .Draw(1, {50 * (i % 8), 100 + i / 8 * 60, 50 * (i % 8) + 48, 150 + i / 8 * 60});
    const Drawing drawing{"GEM", file};
    EXPECT_EQ(drawing.At(30, 30), (Rgb{255, 132, 132}));
    EXPECT_EQ(drawing.At(80, 30), (Rgb{255, 204, 204}));
    EXPECT_EQ(drawing.At(130, 30), (Rgb{255, 0, 0}));
    // The sample is 32 units square, whole tiles of an 8 by 8 pattern, so its share is that of one
    // tile: 22 dots of 64.
    EXPECT_NEAR(drawing.InkShare({8, 108, 40, 140}), 22.0 / 64, 0.01);
    // A set drops repeated patterns, so a size of 16 means that no two of the indices share their
    // dots.
    std::set<std::vector<std::int16_t>> patterns;
    for (const op::FillPattern& pattern : drawing.Ops<op::FillPattern>())
        patterns.insert(pattern.runs);
    EXPECT_EQ(patterns.size(), 16U);
}

TEST(Gem, GradientsStepThroughTheirColoursInsideTheClipOutline) {
    const auto shaded = [](int steps) {
        Gem file;
        // Colours are in thousandths: 1000, 0, 0 is red and 0, 0, 1000 blue. The shape runs from
        // red at its edge to blue at (200, 150).
        file.Set(FillInterior, 1).Set(GradientColours, 4, 1000, 0, 0, 0, 0, 1000, 0, 0, 0, 0, 0, 0);
        file.Add(GradientShape, {200, 150, 0, 0}, {steps, 20, 100, 0, 1, 0, 1, 20, 100});
        // The clip outline ends at y = 200 while the area reaches 250, so (200, 225) lies in the
        // area and must still stay empty.
        return file.Add(ClipOutline, {50, 20, 350, 20, 350, 200, 50, 200})
            .Add(FilledArea, {100, 50, 300, 50, 300, 250, 100, 250});
    };
    const Drawing drawing{"GEM", shaded(4)};
    drawing.Expect(
        {{110, 150, 'R', "first step"}, {200, 150, 'B', "last step"}, {200, 225, '.', "outside the outline"}});
    EXPECT_EQ(drawing.At(150, 150), (Rgb{128, 0, 127}));
    // With -1 steps the number comes from the setting: 7 steps make 8 paths. With 0 steps one path
    // remains.
    EXPECT_EQ(Drawing("GEM", shaded(-1), "GEMGRADFILL=7").Ops<op::PathBegin>().size(), 8U);
    EXPECT_EQ(Drawing("GEM", shaded(0)).Ops<op::PathBegin>().size(), 1U);
}

TEST(Gem, LineTypesChooseTheirDashes) {
    const std::pair<int, std::int16_t> cases[] = {{1, kSolidLine},   {2, kLongDashedLine}, {3, kDottedLine},
                                                  {4, kDashDotLine}, {5, kDashedLine},     {6, kDashDotDotLine},
                                                  {7, kSolidLine}};
    for (const auto& [type, style] : cases) {
        const Drawing drawing{"GEM", Gem{}.Set(LineType, type).Add(Polyline, {10, 10, 90, 10})};
        // The last LineStyle counts, since others may be set before the line. Type 7 lies beyond
        // the dashed ones and falls back to solid.
        EXPECT_EQ(drawing.Ops<op::LineStyle>().back().value, style) << type;
    }
}

TEST(Gem, TheWindowTellsWhichWayIsUp) {
    for (const YAxis axis : {YAxis::Up, YAxis::Down}) {
        // 14 words is the shortest header, ending with the window. Its size, 1016 tenths of a
        // millimetre, spans 400 units, so 36 points, or 127 tenths, are 127 * 400 / 1016 = 50
        // units high.
        const Drawing drawing{"GEM", Gem{axis, 14}.Set(TextFace, 14).Set(TextEffects, 1).Set(PointSize, 36)};
        EXPECT_EQ(drawing.source.flags.Has(DeviceFlag::YUp), axis == YAxis::Up);
        EXPECT_EQ(drawing.Area(), (Rect{0, 0, 400, 300}));
        EXPECT_EQ(drawing.Ops<op::CharSize>().at(0).height, 50);
        // The face and the effect each select a font. The second selection is face 14 with effect
        // 1, which leads to face 16.
        EXPECT_EQ(drawing.Ops<op::SelectFont>().at(1).value, 16);
    }
}

// Each face of the family is drawn in the weight and slant that its name gives, whether chosen or reached by effects.
TEST(Gem, FacesAreDrawnInTheirWeightAndSlant) {
    // Applies the settings in the order given, then paints the same three letters, so that two
    // pictures differ only by their font choice.
    const auto painted = [](std::initializer_list<std::pair<GemOpcode, int>> choice) {
        Gem file;
        for (const auto& [opcode, value] : choice)
            file.Set(opcode, value);
        return PaintText("GEM", file.Add(CharacterHeight, {0, 50}).Add(Text, {50, 150}, {'H', 'H', 'H'}));
    };
    const struct {
        int face;
        DrawnStyle style;
        std::string_view what;
    } cases[] = {
        {3, {}, "thin"},
        {5, {}, "light"},
        {6, {.italic = true}, "light italic"},
        {7, {.italic = true}, "italic"},
        {8, {.bold = true}, "bold"},
        {9, {.bold = true, .italic = true}, "bold italic"},
        {10, {.bold = true}, "heavy"},
        {13, {.bold = true, .italic = true}, "black italic"},
        {14, {}, "serif roman"},
        {17, {.bold = true, .italic = true}, "serif bold italic"},
    };
    // Face 2 without effects is the yardstick that weight and slant are measured against.
    const Picture plain = painted({{TextFace, 2}});
    for (const auto& [face, style, what] : cases)
        ExpectTextStyle(plain, painted({{TextFace, face}}), style, what);
    ExpectTextStyle(plain, painted({{TextFace, 2}, {TextEffects, 5}}), {.bold = true, .italic = true}, "by effects");
}

TEST(Gem, SlidingGradientsMoveTheirCopiesAndFadeByTenths) {
    Gem file;
    file.Set(FillInterior, 1).Set(GradientColours, 7, 1000, 0, 0, 0, 0, 1000, 0, 0, 0, 0, 0, 0);
    file.Add(GradientShape, {0, 0, 100, 0}, {4, 1, 1, 0, 1, 0, 1, 1, 1});
    const Drawing drawing{"GEM", file.Add(FilledArea, {0, 0, 100, 0, 100, 50, 0, 50})};
    const auto copies = drawing.Ops<op::Polygon>();
    ASSERT_EQ(copies.size(), 5U);
    // Four steps make five copies, and the last has slid 80 of the 100 units along, leaving a
    // strip of 20.
    EXPECT_EQ(copies.back().bounds, (Rect{80, 0, 100, 50}));
    // Each copy goes a tenth of the remaining way from red to blue: 255 becomes 230 and then 207,
    // while blue rises from 0 to 25 and then by a tenth of 230 to 48. The probes lie in the second
    // and third copies.
    EXPECT_EQ(drawing.At(30, 25), (Rgb{230, 0, 25}));
    EXPECT_EQ(drawing.At(50, 25), (Rgb{207, 0, 48}));
}

TEST(Gem, AFileCutShortKeepsWhatWasDrawnAndSaysSo) {
    Gem file;
    file.Set(LineColour, kRed).Add(Polyline, {10, 10, 390, 10}).Add(Polyline, {10, 100, 390, 100});
    const ExpectedOutcome cases[] = {
        {file, Status::Ok, {}, "whole"},
        {file.Cut(), Status::Ok, {Warning::CutShort}, "without its end"},
        {file.Cut(2), Status::Ok, {Warning::CutShort}, "in its last polyline"},
        {Gem{}.Set(LineColour, kRed).Cut(), Status::UnexpectedEnd, {}, "nothing drawn"},
    };
    ExpectOutcomes("GEM", cases);
    const Drawing cut{"GEM", file.Cut(2)};
    cut.Expect({{200, 10, 'R', "the polyline read"}, {200, 100, '.', "the one cut"}});
}

}  // namespace
}  // namespace qv
