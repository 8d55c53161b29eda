// The reader of Micrografx drawings.

#include "readers/styles.h"
#include "rendering.h"

namespace qv {
namespace {

// Object() writes these values as the first byte of an object record. Members without a value
// count on from the one before, so kPolygon is 1, kLine is 6 and kTextBlock is 25; a member added
// in the middle without its own number would shift its followers up to the next explicit value.
enum Kind {
    kArc,
    kPolygon,
    kGroup,
    kEllipse,
    kText = 5,
    kLine,
    kPolyline = 8,
    kPie,
    kRectangle,
    kChord = 13,
    kClockwiseArc,
    kParabola,
    kFigure = 17,
    kCurve = 19,
    kBitmap = 22,
    kClosedBezier = 24,
    kTextBlock
};
enum Record {
    kBackground = 1,
    kPoints = 6,
    kObject,
    kCharacters,
    kGradient = 30,
    kRows = 32,
    kTextLine = 34,
    kPalette
};

constexpr int kSolid = 0x10;
// Added to an index in the gradient test: code 0x41 + i goes with the gradient that its record
// numbers i + 1.
constexpr int kFirstGradient = 0x41;
constexpr int kNoOutline = 5;

ByteBuilder Data() {
    return ByteBuilder{};
}

// The details of an object that is filled in red, or from red to green.
ByteBuilder Filled(int code = kSolid) {
    // Holds just the starting red. The green that a gradient runs to is written by Object() at
    // offset 56, so a caller's coordinates begin five bytes into the details.
    return Data().U8(code, 255, 0, 0, 0);
}

class Drw {
public:
    Drw() { bytes_.U8(1, 255, 1, 0, 3); }

    Drw& Add(int type, Bytes data) {
        // The size counts the data before the escaping below, so a record with a 255 in it takes
        // more bytes in the file than its size says.
        bytes_.U8(255).U16(data.size(), 0).U8(type);
        // Because 255 also opens a run, a data byte of 255 is stored as the three bytes 255, 1,
        // 255. The red of Filled(), 0x10 255 0 0 0, becomes 0x10 255 1 255 0 0 0.
        for (const std::uint8_t byte : data)
            byte == 255 ? bytes_.U8(255, 1, 255) : bytes_.U8(byte);
        return *this;
    }

    // An object with a blue outline, in a frame of 80 units at its origin.
    Drw& Object(Kind kind, Point origin, Bytes details, int lineStyle = 0, int rotation = 0) {
        ByteBuilder object =
            Data().U8(kind, lineStyle).U16(origin.x, origin.y, origin.x, origin.y, origin.x + 80, origin.y + 80);
        // Fixed offsets matter here: kind, style, origin, frame, rotation and outline colour fill
        // the first 23 bytes, details start at 34 and the second fill colour at 56. That leaves 22
        // bytes for details; the longest used, a fill with eight words, takes 21. Rotation is in
        // tenths of a degree.
        object.U16(rotation, 0, 0).U8(0, 0, 255).PadTo(34).Add(details).PadTo(56).U8(0, 255, 0, 0).U16(3);
        return Add(kObject, object);
    }

    Drw& Path(Kind kind, Point origin, auto... coordinates) {
        // The object carries the number of points, half the number of coordinates (six for a
        // triangle give 3), and the points themselves follow in a record of their own.
        return Object(kind, origin, Filled().U16(0, sizeof...(coordinates) / 2))
            .Add(kPoints, Data().U16(coordinates...));
    }

    operator ByteVector() const { return bytes_; }

private:
    ByteBuilder bytes_;
};

TEST(Drw, DrawsEachKindOfPrimitive) {
    // Two points and then the circle's box: from (80, 40), the rightmost point, to (40, 0), the
    // topmost. The plain arc therefore passes (68, 12) relative to its origin, while kClockwiseArc
    // takes the other three quarters through (12, 68).
    const ByteVector quarter = Filled().U16(80, 40, 40, 0, 0, 0, 80, 80);
    Drw file;
    file.Object(kLine, {0, 0}, Data().U16(0, 0, 80, 80)).Object(kRectangle, {100, 0}, Filled().U16(0, 0, 80, 60));
    file.Object(kEllipse, {200, 0}, Filled().U16(0, 0, 80, 50))
        .Object(kArc, {300, 0}, quarter)
        .Object(kPie, {400, 0}, quarter);
    file.Object(kChord, {0, 100}, quarter)
        .Object(kClockwiseArc, {100, 100}, quarter)
        .Path(kPolygon, {200, 100}, 0, 0, 80, 0, 40, 80);
    file.Path(kPolyline, {300, 100}, 0, 0, 80, 0, 80, 80).Path(kCurve, {400, 100}, 0, 0, 20, 60, 40, 20, 60, 60, 80, 0);
    file.Path(kClosedBezier, {0, 200}, 0, 80, 0, 0, 80, 0, 80, 80)
        .Object(kParabola, {100, 200}, Filled().U16(0, 80, 40, 0, 80, 80));
    file.Object(kText, {200, 200}, Data().U8(0, 0, 1).U16(3, 30, 20, 0, 0, 0)).Add(kCharacters, AsBytes("Text"));
    file.Object(kTextBlock, {300, 200}, {});
    for (int line = 0; line < 2; ++line)
        file.Add(kTextLine, Data().U8(4).U16(0, 0, 5, 60, 30, 0, 0, 3).Text("Abc"));
    // After ten bytes come bits per pixel, bytes per row, planes, rows and columns. The kRows
    // record gives its first row in the second word and its number of rows in the fourth. Here the
    // nibbles are 0, 1 over 1, 0.
    file.Object(kBitmap, {400, 200}, Data().Fill(10).U16(4, 2, 1, 2, 2))
        .Add(kRows, Data().U16(0, 0, 0, 2).U8(0x01, 0, 0x10, 0));
    // The palette comes after the rows that use it, and still colours them: entry 0 is green and
    // entry 1 yellow.
    const Drawing drawing{"DRW", file.Add(kPalette, Data().U8(0, 255, 0, 0, 255, 255, 0, 0))};
    // The objects span 0 to 480 across and 0 to 280 down, so the expected area has a margin of 20
    // units on every side.
    EXPECT_EQ(drawing.Area(), (Rect{-20, -20, 500, 300}));
    drawing.Expect({
        {40, 40, 'B', "line"},
        {140, 30, 'R', "rectangle"},
        {270, 25, 'R', "ellipse"},
        {368, 12, 'B', "arc"},
        {312, 68, '.', "the rest of its circle"},
        {450, 30, 'R', "pie"},
        {65, 115, 'R', "chord"},
        {50, 130, '.', "between chord and centre"},
        {112, 168, 'B', "clockwise arc"},
        {168, 112, '.', "the rest of its circle"},
        {240, 130, 'R', "polygon"},
        {380, 140, 'B', "polyline"},
        {360, 120, '.', "which is not filled"},
        {440, 120, 'B', "curve through its points"},
        {40, 250, 'R', "closed Bezier curve"},
        {140, 240, 'R', "parabola"},
        {420, 220, 'G', "bitmap"},
        {460, 220, 'Y', "its second pixel"},
        {420, 260, 'Y', "its second row"},
    });
    // Glyph shapes make single points unreliable for text, so a small share of ink in its box is
    // enough.
    EXPECT_GT(drawing.InkShare({200, 200, 260, 230}), 0.02);
    EXPECT_GT(drawing.InkShare({300, 245, 360, 270}), 0.02);
}

TEST(Drw, APolygonTooLongForOneOperatorIsStillFilled) {
    const std::vector<Point> outline = LongRectangle({10, 10, 70, 50});
    ByteBuilder points;
    // The points are appended in a loop because Path() takes its coordinates as arguments, whose
    // number is fixed when compiling.
    for (const Point point : outline)
        points.U16(point.x, point.y);
    Drw file;
    file.Object(kPolygon, {0, 0}, Filled().U16(0, outline.size())).Add(kPoints, points);
    Drawing{"DRW", file}.Expect({{40, 30, 'R', "inside"}, {40, 65, '.', "below"}});
}

TEST(Drw, LineObjectsChooseTheirDashOnceForEachChange) {
    Drw file;
    // Style 3 comes twice running and must give one LineStyle, and kNoOutline gives neither a
    // style nor a line. Seven objects therefore leave five styles and six lines.
    for (const int style : {1, 2, 3, 3, 4, 0, kNoOutline})
        file.Object(kLine, {0, 0}, Data().U16(0, 0, 80, 80), style);
    const Drawing drawing{"DRW", file};
    const auto style = [](std::int16_t value) { return testing::Field(&op::LineStyle::value, value); };
    EXPECT_THAT(drawing.Ops<op::LineStyle>(),
                testing::ElementsAre(style(kDashedLine), style(kDottedLine), style(kDashDotLine),
                                     style(kDashDotDotLine), style(kSolidLine)));
    EXPECT_EQ(drawing.Ops<op::LineTo>().size(), 6U);
}

TEST(Drw, GroupsPlaceTheirMembersAndFiguresJoinThem) {
    // Stores the end before the start, so that the sides of the figure below run against the order
    // in which they follow one another.
    const auto side = [](int x1, int y1, int x2, int y2) -> ByteVector { return Data().U16(x2, y2, x1, y1); };
    Drw file;
    // The last word of the group's details is its number of members, here 1. The member turns by
    // 90 degrees about the group's origin: its point (60, 10) lands at (100 + 10, 100 - 60), which
    // is the probe at (110, 40).
    file.Object(kGroup, {100, 100}, Data().U16(0, 0, 1), 0, 900).Path(kPolygon, {0, 0}, 0, 0, 80, 0, 80, 20, 0, 20);
    file.Object(kFigure, {200, 0}, Filled().U16(0, 0, 3), kNoOutline)
        .Object(kLine, {0, 0}, side(0, 0, 80, 0), kNoOutline);
    // The second side starts at (82, 2), not at the corner (80, 0), so the figure has to close
    // over a small gap as well.
    file.Object(kLine, {0, 0}, side(82, 2, 80, 80), kNoOutline).Object(kLine, {0, 0}, side(80, 80, 0, 80), kNoOutline);
    // The figure counts three members and has had them, so this line stands alone; without an
    // outline it leaves no ink. The rectangle's fill code 0 leaves its inside unfilled, and its
    // outline is checked along the top edge.
    file.Object(kLine, {0, 120}, side(0, 0, 80, 0), kNoOutline)
        .Object(kRectangle, {200, 100}, Filled(0).U16(0, 0, 80, 80));
    const Drawing drawing{"DRW", file};
    drawing.Expect(
        {{110, 40, 'R', "turned with its group"}, {210, 40, 'R', "figure"}, {40, 120, '.', "line without an outline"}});
    EXPECT_EQ(drawing.InkShare({210, 100, 270, 101}), 1.0);
    // One path for the whole document shows that the three sides were joined into a single
    // outline.
    EXPECT_EQ(drawing.Ops<op::PathEnd>().size(), 1U);
}

TEST(Drw, GradientsFillTheWholeFigure) {
    Drw file;
    // The first byte numbers the gradient, from 2 to 4 here. Number 1 is not defined in the file,
    // so the first rectangle, with code 0x41, shows what the reader uses without a record: a
    // linear run from red at the bottom to green at the top.
    file.Add(kGradient, Data().U8(2, 1, 25, 50).U16(0))
        .Add(kGradient, Data().U8(3, 0, 0, 50).U16(900))
        .Add(kGradient, Data().U8(4, 2, 50, 50).U16(0));
    for (std::int16_t i = 0; i < 4; ++i)
        file.Object(kRectangle, MakePoint(100 * i, 0), Filled(kFirstGradient + i).U16(0, 0, 80, 79), kNoOutline);
    // Turned by 45 degrees about its origin (40, 140), the flat ellipse rises to the right: it
    // covers (60, 120) and misses (60, 160).
    file.Object(kEllipse, {40, 140}, Filled(kFirstGradient).U16(-40, -10, 40, 10), 0, 450);
    const Drawing drawing{"DRW", file, "DRWGRADFILL=5"};
    drawing.Expect({
        {40, 74, 'R', "linear, from the bottom"},
        {40, 4, 'G', "to the top"},
        {120, 40, 'R', "centre of the circles"},
        {177, 3, 'G', "their rim"},
        {240, 4, 'R', "middle of a balanced gradient, turned"},
        {204, 40, 'G', "one side"},
        {276, 40, 'G', "the other"},
        {340, 40, 'R', "centre of the squares"},
        {60, 120, '?', "turned ellipse"},
        {60, 160, '.', "its mirror image"},
    });
    // A full share of ink proves that neighbouring gradient steps leave no gaps between them.
    EXPECT_EQ(drawing.InkShare({2, 2, 78, 77}), 1.0);
}

TEST(Drw, BitmapsMayBePlanarTrueColourOrStencils) {
    Drw file;
    // Yellow is the background, and record 9 supplies the magenta that the stencil's set bit is
    // painted in.
    file.Add(kBackground, Data().U8(255, 255, 0)).Add(9, Data().U8(255, 0, 255));
    file.Object(kBitmap, {0, 0}, Data().Fill(10).U16(1, 1, 2, 1, 2)).Add(kPalette, Data().U32(0, 0xFF, 0xFF00, 0));
    // One row holds both planes, a byte each. Bit 0x80 in the first plane gives pixel 0 the index
    // 1, red; bit 0x40 in the second gives pixel 1 the index 2, green.
    file.Add(kRows, Data().U16(0, 0, 0, 1).U8(0x80, 0x40));
    file.Object(kBitmap, {80, 0}, Data().Fill(10).U16(24, 4, 1, 1, 1))
        .Add(kRows, Data().U16(0, 0, 0, 1).U8(0, 255, 255, 0));
    // Both palette entries are black, yet the set bit is expected in magenta and the clear one in
    // the background's yellow: such a bitmap is a stencil.
    file.Object(kBitmap, {160, 0}, Data().Fill(10).U16(1, 2, 1, 1, 2)).Add(kPalette, Data().U32(0, 0));
    Drawing{"DRW", file.Add(kRows, Data().U16(0, 0, 0, 1).U8(0x80, 0))}.Expect({
        {20, 40, 'R', "first plane"},
        {60, 40, 'G', "second plane"},
        {120, 40, 'C', "true colour"},
        {180, 40, 'M', "stencil"},
        {220, 40, 'Y', "the background through it"},
    });
}

TEST(Drw, ABitmapInRecordsOfRowsCoversItsFrame) {
    Drw file;
    file.Object(kBitmap, {13, 7}, Data().Fill(10).U16(8, 4, 1, 2, 3));
    // The second record starts at row 1, so the two strips together must fill the frame from (13,
    // 7) to (93, 87).
    file.Add(kRows, Data().U16(0, 0, 0, 1).U8(1, 2, 3, 0)).Add(kRows, Data().U16(0, 1, 0, 1).U8(3, 2, 1, 0));
    const Drawing drawing{"DRW", file};
    const std::array<double, 4> covered = ImagesCover(drawing.source, drawing.ops);
    const std::array<double, 4> wanted{13, 7, 93, 87};
    for (std::size_t side = 0; side < covered.size(); ++side)
        EXPECT_NEAR(covered[side], wanted[side], 0.5) << side;
}

TEST(Drw, RunsExistOnlyInSomeRecords) {
    // The same five bytes are appended in both cases except for the second, 2 or 100. The sequence
    // 255, 4, 7 is refused after 2 and accepted after 100.
    EXPECT_EQ(OpenStatus("DRW", Data().Add(ByteVector{Drw{}}).U8(3, 2, 255, 4, 7)), Status::WrongFlavour);
    EXPECT_OK(OpenStatus("DRW", Data().Add(ByteVector{Drw{}}).U8(3, 100, 255, 4, 7)));
}

TEST(Drw, NestedFiguresMakeOneWithAHole) {
    Drw file;
    // Two members are announced, and each is itself a figure with one member, so counts are used
    // up depth first. The outlines must end in one path for the inner square to become a hole.
    file.Object(kFigure, {0, 0}, Filled().U16(0, 0, 2));
    file.Object(kFigure, {0, 0}, Filled().U16(0, 0, 1)).Path(kPolyline, {0, 0}, 0, 0, 80, 0, 80, 80, 0, 80, 0, 0);
    file.Object(kFigure, {0, 0}, Filled().U16(0, 0, 1)).Path(kPolyline, {0, 0}, 20, 20, 60, 20, 60, 60, 20, 60, 20, 20);
    const Drawing drawing{"DRW", file};
    drawing.Expect({{10, 40, 'R', "ring"}, {70, 40, 'R', "its other side"}, {40, 40, '.', "hole"}});
    EXPECT_EQ(drawing.Ops<op::PathEnd>().size(), 1U);
}

TEST(Drw, TrueColourRowsMayLackTheirPadding) {
    Drw file;
    // Four bytes per row are announced, but the record below holds two rows of three bytes.
    // Stepping by four would start the second row one byte late and lose its blue.
    file.Object(kBitmap, {0, 0}, Data().Fill(10).U16(24, 4, 1, 2, 1));
    file.Add(kRows, Data().U16(0, 0, 0, 2).U8(255, 0, 0, 0, 0, 255));
    Drawing{"DRW", file}.Expect({{40, 20, 'R', "first row"}, {40, 60, 'B', "second row"}});
}

}  // namespace
}  // namespace qv
