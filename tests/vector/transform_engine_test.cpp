// Drawings with real coordinates, blocks and solids.

#include "drawing_rig.h"
#include "vector/xform/engine.h"

namespace qv {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::Not;
using testing::SizeIs;

// Tests add operators to the rig, call Run and then look at ops. Run alone fills ops, so Lines
// gives nothing before it.
struct TransformEngine : testing::Test {
    TransformEngine() : rig{10000, 10000} { rig.UseRealCoordinates(); }

    // Moves, lines, line colours and line styles are accepted in every run, so a shape that a test
    // does not name in caps has to arrive as lines. The output is collected even when the
    // translation fails; the caller judges the status.
    Status Run(std::vector<Cap> caps = {}) {
        caps.insert(caps.end(), {{Gop::MoveTo}, {Gop::LineTo}, {Gop::LineColor}, {Gop::LineStyle}});
        const Status status = rig.Translate(caps);
        ops = AllOps(rig.dest.ops);
        return status;
    }

    // Where each line ends.
    std::vector<Point> Lines() const {
        // A move leaves no entry, so the size of the result is the number of lines, not of points
        // passed.
        std::vector<Point> ends;
        for (const op::LineTo& line : OpsOfKind<op::LineTo>(ops))
            ends.push_back(line.to);
        return ends;
    }

    // Both devices get the tag, so a test need not know which of them is asked for it.
    void SetTag(std::string_view key, std::string_view value) {
        TagSet(*rig.source.tags, key, value);
        TagSet(*rig.dest.tags, key, value);
    }

    DrawingRig rig;
    std::vector<StoredOp> ops;
};

TEST_F(TransformEngine, PointsRoundAwayFromZeroAndNeverWrap) {
    rig.Add(op::LineTo3F{{2.5F, -2.5F, 9}}, op::LineTo3F{{1e30F, -40000, 0}}, op::LineTo3F{{NAN, 1, 0}});
    ASSERT_OK(Run());
    // Values beyond 16 bits stop at the nearest limit, as -40000 does at -32768. A point with a
    // NaN becomes the origin, its valid y of 1 included.
    EXPECT_THAT(Lines(), ElementsAre(Point{3, -3}, Point{32767, -32768}, Point{0, 0}));
}

TEST_F(TransformEngine, RotationTurnsAboutTheCentreOfTheDestination) {
    SetTag("DSTROT", "90");
    // The destination now reaches from -5000 to 5000 with its centre at the origin. The point
    // (6000, 5000) lands at (1000, 0), and a quarter turn counterclockwise takes it to (0, 1000).
    rig.dest.x = rig.dest.y = -5000;
    rig.Add(op::LineTo3F{{6000, 5000, 0}});
    ASSERT_OK(Run());
    EXPECT_THAT(Lines(), ElementsAre(Point{0, 1000}));
}

TEST_F(TransformEngine, InsertsNestAndTheFirstDefinitionOfANameHolds) {
    rig.Add(op::BlockDef{{10, 0, 0}, "A"}, op::LineTo3F{{11, 0, 0}}, op::BlockEnd{});
    rig.Add(op::BlockDef{{}, "A"}, op::LineTo3F{}, op::BlockEnd{});
    rig.Add(op::BlockDef{{}, "B"}, op::BlockInsert{{5, 0, 0}, {2, 2, 1}, kQuarterTurn, "A"}, op::BlockEnd{});
    rig.Add(op::BlockInsert{{100, 100, 0}, {10, 10, 1}, 0, "B"}, op::BlockInsert{.name = "b"}, op::BlockEnd{});
    rig.Add(op::LineTo3F{{7, 7, 0}});
    ASSERT_OK(Run());
    // In A the line ends 1 to the right of the base point. The insert in B doubles that to (2, 0),
    // turns it to (0, 2) and moves it to (5, 2); the outer insert multiplies by ten and adds 100,
    // which gives (150, 120). The insert of "b" adds nothing, since names differ by case, and the
    // stray BlockEnd does no harm. The point (7, 7) comes through unchanged, so no transform
    // outlives its insert.
    EXPECT_THAT(Lines(), ElementsAre(Point{150, 120}, Point{7, 7}));
}

TEST_F(TransformEngine, ABlockThatInsertsItselfIsTooDeep) {
    rig.Add(op::BlockDef{{}, "A"}, op::BlockInsert{.name = "A"}, op::BlockEnd{}, op::BlockInsert{.name = "A"});
    EXPECT_EQ(Run(), Status::BlocksTooDeep);
}

TEST_F(TransformEngine, BlocksCannotMultiplyWithoutBound) {
    // Each of the blocks 1 to 8 inserts the next one twelve times, so a single insert of block 1
    // would ask for 12 to the power of 8, or 429,981,696, copies of block 9. The nesting is only
    // nine deep, so it is the count of inserts that has to stop the run, not the limit on depth.
    for (char name = '1'; name <= '9'; ++name) {
        rig.Add(op::BlockDef{{}, {name}});
        for (int i = 0; i < 12 && name < '9'; ++i)
            rig.Add(op::BlockInsert{.name = {static_cast<char>(name + 1)}});
        rig.Add(op::BlockEnd{});
    }
    rig.Add(op::BlockInsert{.name = "1"});
    EXPECT_EQ(Run(), Status::TooManyInserts);
}

// Three million lines from a few thousand operators: two blocks deep, as drawings repeat their parts.
TEST_F(TransformEngine, InsertsMayMultiplyAsRealDrawingsDo) {
    rig.Add(op::BlockDef{{}, "B"});
    for (float x = 0; x < 1000; ++x)
        rig.Add(op::MoveTo3F{{x, 0, 0}}, op::LineTo3F{{x, 1, 0}});
    rig.Add(op::BlockEnd{}, op::BlockDef{{}, "C"});
    for (int i = 0; i < 100; ++i)
        rig.Add(op::BlockInsert{{static_cast<float>(i), 0, 0}, {1, 1, 1}, 0, "B"});
    rig.Add(op::BlockEnd{});
    for (int i = 0; i < 30; ++i)
        rig.Add(op::BlockInsert{{0, static_cast<float>(i), 0}, {1, 1, 1}, 0, "C"});
    // The rig is called directly because Run would gather millions of operators in a vector.
    // Counting them from the stream needs no such copy. The number expected is 30 inserts of C
    // times 100 of B times 1000 lines.
    ASSERT_OK(rig.Translate({{Gop::MoveTo}, {Gop::LineTo}}));
    ASSERT_OK(rig.dest.ops.Rewind());
    std::size_t lines = 0;
    ASSERT_OK(ForEachOp(rig.dest.ops, [&](const GraphOp& op) {
        lines += op.Code() == Gop::LineTo;
        return Status::Ok;
    }));
    EXPECT_EQ(lines, 3'000'000U);
}

TEST_F(TransformEngine, AttributesAreInheritedFromTheInsertAndThroughDimensions) {
    const op::LineStyle inherit{kInherit};
    rig.Add(op::BlockDef{{}, "*D1"}, inherit, op::BlockEnd{});
    rig.Add(op::BlockDef{{}, "Plain"}, inherit, op::BlockEnd{});
    rig.Add(op::BlockDef{{}, "Outer"}, op::LineStyle{2}, op::BlockInsert{.name = "Plain"});
    rig.Add(op::BlockInsert{.name = "*D1"}, op::BlockEnd{});
    rig.Add(op::LineStyle{5}, op::BlockInsert{.name = "Outer"}, inherit);
    ASSERT_OK(Run());
    std::vector<int> styles;
    for (const op::LineStyle& style : OpsOfKind<op::LineStyle>(ops))
        styles.push_back(style.value);
    // The drawing sets 5 and Outer sets 2. Plain inherits the 2 in force at its insert, but the
    // dimension block *D1, inserted at the same place, looks past Outer and takes the 5 from
    // outside. The last value is inherited outside any block, where the style is 0 and not the 5
    // set before.
    EXPECT_THAT(styles, ElementsAre(5, 2, 2, 5, 0));
}

// Outside any block, an inherited colour is that which a drawing starts with; a fill always takes the line's colour.
TEST_F(TransformEngine, OutsideBlocksColoursStartAtSevenAndFillsFollowTheLines) {
    // One engine takes the four colours in turn, since each result depends on the line colour that
    // the earlier ones left behind.
    const std::unique_ptr<XfState> engine = XfNew(rig.source, rig.dest);
    std::vector<int> values;
    for (const StoredOp& colour : {StoredOp{op::LineColorIndex::kWord, EncodeOp(op::LineColorIndex{kInherit})},
                                   {op::FillColorIndex::kWord, EncodeOp(op::FillColorIndex{3})},
                                   {op::LineColorIndex::kWord, EncodeOp(op::LineColorIndex{5})},
                                   {op::FillColorIndex::kWord, EncodeOp(op::FillColorIndex{kInherit})}}) {
        // The tracker changes the view it is given, so the result is read from op and not from
        // colour.
        OpView op = colour;
        ASSERT_OK(XfTrackAttributes(*engine, op));
        op::LineColorIndex resolved;  // A fill colour has the same layout.
        ASSERT_OK(ReadOp(op, resolved));
        values.push_back(resolved.value);
    }
    EXPECT_THAT(values, ElementsAre(7, 7, 5, 5));
}

TEST_F(TransformEngine, AnObjectMatrixMirrorsANativeArcUntilItEnds) {
    // The matrix negates x and the shift adds 900, so x becomes 900 - x and the centre at 100
    // moves to 800.
    rig.Add(op::Transform{{-1, 0, 0, 0, 1, 0, 0, 0, -1}, {}, {900, 0, 0}, op::Transform::kBeginObject});
    rig.Add(op::MoveTo3F{{100, 100, 0}}, op::ArcF{.end = kQuarterTurn, .rx = 50, .ry = 50});
    rig.Add(op::Transform{.kind = op::Transform::kEndObject}, op::LineTo3F{{1, 2, 0}});
    ASSERT_OK(Run({{Gop::Arc, 4}}));
    EXPECT_EQ(OpsOfKind<op::MoveTo>(ops).at(0).to, (Point{800, 100}));
    const op::Arc arc = OpsOfKind<op::Arc>(ops).at(0);
    // Mirroring turns the sweep from 0 to a quarter into one from a quarter to a half. Swapping
    // the ends as well keeps the arc counterclockwise.
    EXPECT_EQ(std::tuple(arc.start, arc.end, arc.rx), std::tuple(kQuarterTurn, kHalfTurn, 50));
    EXPECT_THAT(Lines(), ElementsAre(Point{1, 2}));
}

TEST_F(TransformEngine, AnEllipseIsFlattenedForADestinationOfCirclesWithoutTheMoveToItsCentre) {
    rig.Add(op::MoveTo3F{{5000, 5000, 0}}, op::ArcF{.rx = 1500, .ry = 500});
    ASSERT_OK(Run({{Gop::Arc, 4}}));
    const auto moves = OpsOfKind<op::MoveTo>(ops);
    // A single move means that the one to the centre was held back and replaced by the move to the
    // rim, at 5000 + 1500. A stray move would also have broken the bounds if a line had followed
    // it.
    ASSERT_THAT(moves, SizeIs(1));
    EXPECT_EQ(moves[0].to, (Point{6500, 5000}));
    EXPECT_THAT(Lines(), SizeIs(181));
    EXPECT_EQ(BoundsOf(Lines()), (Rect{3500, 4500, 6500, 5500}));
}

TEST_F(TransformEngine, AFigureOfAnyLengthBecomesOnePolygon) {
    rig.Add(op::PathBegin{}, op::MoveTo3F{});
    // The move gives the first point and the loop 2999 more, which makes the 3000 expected.
    for (float x = 1; x < 3000; ++x)
        rig.Add(op::LineTo3F{{x, 100, 0}});
    rig.Add(op::PathEnd{});
    ASSERT_OK(Run({{Gop::Polygon}}));
    EXPECT_THAT(Lines(), SizeIs(0));
    EXPECT_THAT(OpsOfKind<op::Polygon>(ops).at(0).points, SizeIs(3000));
}

// Two bars, each drawn as three sides, with the y axis up; joined into one outline, they would cross.
TEST(TranslatorFigures, AMoveInAFigureStartsAContourAndTheContoursFillTogether) {
    DrawingRig rig{8, 8};
    rig.UseRealCoordinates();
    rig.Add(op::EdgeVisible{Edges::Hidden}, op::PathBegin{});
    // Each bar leaves out its fourth side, which the fill has to close by itself. The next move
    // must not tie the end at (0, 3) to the start at (8, 5).
    rig.Add(op::MoveTo3F{{0, 0, 0}}, op::LineTo3F{{8, 0, 0}}, op::LineTo3F{{8, 3, 0}}, op::LineTo3F{{0, 3, 0}});
    rig.Add(op::MoveTo3F{{8, 5, 0}}, op::LineTo3F{{0, 5, 0}}, op::LineTo3F{{0, 8, 0}}, op::LineTo3F{{8, 8, 0}});
    rig.Add(op::PathEnd{});
    EXPECT_THAT(rig.Rows(), ElementsAre("########", "########", "########", "........", "........", "########",
                                        "########", "########"));
}

// Seen along its height, a solid's top and bottom fall on one another; the face is filled once.
TEST(TranslatorFigures, ASolidSeenFromAboveFillsItsFace) {
    DrawingRig rig{8, 8};
    rig.UseRealCoordinates();
    rig.source.flags.Set(DeviceFlag::View3D);
    rig.Add(op::EdgeVisible{Edges::Hidden}, op::PathBegin{});
    rig.Add(op::ExtrudedQuad{0, 3, {{{1, 1, 0}, {5, 1, 0}, {5, 4, 0}, {1, 4, 0}}}}, op::PathEnd{});
    // Rows are listed from the top while y goes up, so the face from y = 1 to y = 4 fills the rows
    // 4 to 6, counted from 0.
    EXPECT_THAT(rig.Rows(), ElementsAre("........", "........", "........", "........", ".####...", ".####...",
                                        ".####...", "........"));
}

// A ring drawn as a reader of rings does: two half circles about the centre, out and in. The halves of a circle are one
// contour, so nothing crosses the hole.
TEST(TranslatorFigures, HalfCirclesAboutACentreJoinIntoOneContour) {
    DrawingRig rig{16, 16};
    rig.UseRealCoordinates();
    const Point3F centre{8, 8, 0};
    rig.Add(op::FillStyle{FillStyle::Solid}, op::PathBegin{});
    for (const auto& [radius, other] : {std::pair{7.0F, 3.0F}, std::pair{3.0F, 7.0F}}) {
        for (const Angle start : {kHalfTurn, Angle{0}}) {
            // The sum is an int and has to be cut back to an angle: half a turn plus half a turn
            // wraps to 0.
            const auto end = static_cast<Angle>(start + kHalfTurn);
            rig.Add(op::MoveTo3F{centre}, op::ArcF{.start = start, .end = end, .rx = radius, .ry = radius});
        }
        // The second half circle ends at the left of the rim, where this link starts. The outer
        // pass links (1, 8) to (5, 8) and the inner one goes back the same way, so the two lines
        // enclose nothing.
        rig.Add(op::MoveTo3F{{centre.x - radius, centre.y, 0}}, op::LineTo3F{{centre.x - other, centre.y, 0}});
    }
    rig.Add(op::PathEnd{});
    const std::vector<std::string> rows = rig.Rows();
    // The size must be certain before row 8 is indexed. That row runs through the centre: the hole
    // spans columns 5 to 10 and the ring columns 1 to 4.
    ASSERT_THAT(rows, SizeIs(16));
    EXPECT_EQ(rows[8].substr(6, 5), ".....");
    EXPECT_EQ(rows[8].substr(2, 3), "###");
}

// The end of the drawing ends a figure as its PathEnd would, whether it is gathered or passed.
TEST(TranslatorFigures, AFigureLeftOpenEndsWithTheDrawing) {
    // With Polygon alone the figure is gathered into one operator. Where PathBegin and PathEnd are
    // accepted too, its parts pass one by one and the missing PathEnd has to be supplied.
    const std::pair<std::vector<Cap>, std::vector<Gop>> cases[] = {
        {{{Gop::Polygon}}, {Gop::Polygon}},
        {{{Gop::Polygon}, {Gop::PathBegin}, {Gop::PathEnd}},
         {Gop::PathBegin, Gop::MoveTo, Gop::LineTo, Gop::LineTo, Gop::PathEnd}},
    };
    for (const bool realCoordinates : {false, true}) {
        for (const auto& [caps, codes] : cases) {
            DrawingRig rig{1000, 1000};
            if (realCoordinates) {
                rig.UseRealCoordinates();
                rig.Add(op::PathBegin{}, op::MoveTo3F{}, op::LineTo3F{{500, 0, 0}}, op::LineTo3F{{0, 500, 0}});
            } else {
                rig.Add(op::PathBegin{}, op::MoveTo{}, op::LineTo{{500, 0}}, op::LineTo{{0, 500}});
            }
            std::vector<Cap> accepted = caps;
            accepted.insert(accepted.end(), {{Gop::MoveTo}, {Gop::LineTo}});
            ASSERT_OK(rig.Translate(accepted));
            EXPECT_EQ(CodesOf(AllOps(rig.dest.ops)), codes) << realCoordinates;
        }
    }
}

TEST_F(TransformEngine, FloatOutputIsClippedToTheFloatBox) {
    rig.dest.paletteState.Set(PaletteState::Clipped);
    rig.dest.clipCornerF = {10.5F, 100, 0};
    rig.Add(op::MoveTo3F{{1, 1, 0}}, op::LineTo3F{{50, 1, 0}}, op::LineTo3F{{50, 50, 0}});
    // Float operators are accepted, so the cut at 10.5 is not rounded. The second line lies wholly
    // beyond the box at x = 50 and leaves nothing, hence the single line below.
    ASSERT_OK(Run({{op::MoveTo3F::kWord}, {op::LineTo3F::kWord}}));
    const auto lines = OpsOfKind<op::LineTo3F>(ops);
    ASSERT_THAT(lines, SizeIs(1));
    EXPECT_EQ(lines[0].to, (Point3F{10.5F, 1, 0}));
}

TEST_F(TransformEngine, CurvesAndMeshesBecomePolylines) {
    rig.Add(op::Bezier{{0, 0}, {0, 800}, {800, 800}, {800, 0}}, op::Mesh{2, 3, 0, std::vector<Point3F>(6)});
    ASSERT_OK(Run({{Gop::Polyline}}));
    std::vector<std::size_t> sizes;
    for (const op::Polyline& line : OpsOfKind<op::Polyline>(ops))
        sizes.push_back(line.points.size());
    // The curve gives 25 points. The mesh of two by three gives two lines of three points along
    // one direction and three lines of two points along the other.
    EXPECT_THAT(sizes, ElementsAre(25, 3, 3, 2, 2, 2));
    // Point 12 of 24 steps is the middle of the curve: x is (3 * 800 + 800) / 8 = 400 and y is (3
    // * 800 + 3 * 800) / 8 = 600.
    EXPECT_EQ(OpsOfKind<op::Polyline>(ops).at(0).points[12], (Point{400, 600}));
}

TEST_F(TransformEngine, SolidsShowTheirHeightInASideView) {
    rig.source.flags.Set(DeviceFlag::View3D);
    // The matrix exchanges y and z, so the heights of the solids become the y of the output.
    rig.Add(op::Transform{{1, 0, 0, 0, 0, 1, 0, 1, 0}});
    rig.Add(op::Cylinder{0, 0, 100, 100, {200, 0, 10}, {200, 0, 40}});
    rig.Add(op::ExtrudedQuad{50, 20, {{{400, 0, 0}, {500, 0, 0}, {500, 9, 0}, {400, 9, 0}}}});
    rig.Add(op::ExtrudedPoly{80, 5, 20, 20, 0, {{}, {{600, 0, 0}, {600, 50, 0}}}});
    ASSERT_OK(Run());
    // There are two corners for each solid. The cylinder's side is at 200 + 100, from 10 to 40;
    // the quad rises from 50 by 20 to 70; the line of width 20 at x = 600 reaches from 590 to 610
    // and from 80 by 5 to 85.
    for (const Point corner : {Point{300, 10}, {300, 40}, {400, 50}, {500, 70}, {590, 80}, {610, 85}})
        EXPECT_THAT(Lines(), Contains(corner));
}

// The outlines of a closed wide line turn their first corner as they turn every other one.
TEST_F(TransformEngine, AClosedWideLineIsMitredWhereItsEndsMeet) {
    const std::vector<Point3F> square{{100, 100, 0}, {300, 100, 0}, {300, 300, 0}, {100, 300, 0}, {100, 100, 0}};
    rig.Add(op::ExtrudedPoly{0, 0, 20, 20, 1, {{}, square}});
    // The same square without its repeated last point: both ways of closing a line have to give
    // the same corners.
    rig.Add(op::ExtrudedPoly{0, 0, 20, 20, 1, {{}, std::vector(square.begin(), square.end() - 1)}});
    ASSERT_OK(Run());
    const std::vector<Point> lines = Lines();
    for (const Point corner : {Point{110, 110}, Point{90, 90}})
        EXPECT_THAT(lines, Contains(corner)) << corner.x;
    // These are the corners that ends cut off square at (100, 100) would leave. Either of the two
    // lines can fail the check.
    for (const Point notch : {Point{100, 110}, Point{110, 100}, Point{100, 90}, Point{90, 100}})
        EXPECT_THAT(lines, Not(Contains(notch))) << notch.x << "," << notch.y;
}

// Radii that add up to a hundredth of the source's width give steps of 40 degrees, and a short sweep at least four.
TEST_F(TransformEngine, ACylinderTakesItsStepFromItsSizeAndTheSourceWidth) {
    rig.source.flags.Set(DeviceFlag::View3D);
    rig.Add(op::Transform{{1, 0, 0, 0, 0, 1, 0, 1, 0}});
    rig.Add(op::Cylinder{0, 0, 50, 50, {5000, 0, 0}, {5000, 0, 30}});
    rig.Add(op::Cylinder{0, 0x1000, 50, 50, {8000, 0, 0}, {8000, 0, 30}});
    ASSERT_OK(Run());
    const std::vector<Point> lines = Lines();
    ASSERT_THAT(lines, SizeIs(3 * 10 + 3 * 4));
    // Around the base once, from 0 back to 0, through points 7281 units apart.
    EXPECT_EQ(lines[0], (Point{5038, 0}));
    EXPECT_EQ(lines[8], (Point{5050, 0}));
    EXPECT_EQ(lines[9], (Point{5050, 0}));
    EXPECT_EQ(lines[10], (Point{5038, 30}));
    // The fourth step ends the sweep at 22.5 degrees, where 50 times the cosine is about 46.
    EXPECT_EQ(lines[30 + 3], (Point{8000 + 46, 0}));
}

TEST_F(TransformEngine, TextInATurnedBlockOfA3DDrawingTurnsOnce) {
    rig.source.flags.Set(DeviceFlag::View3D);
    rig.Add(op::BlockDef{{}, "T"}, op::TextAngle{0}, op::CharSizeF{30, 50}, op::MoveTo3F{}, op::Text{"HHHH"});
    rig.Add(op::BlockEnd{}, op::BlockInsert{{1000, 1000, 0}, {1, 1, 1}, kQuarterTurn, "T"});
    ASSERT_OK(Run());
    const Rect ink = BoundsOf(Lines());
    // Turned once, the letters run upwards with their height to the left of x = 1000. Turned
    // twice, they would run to the left from there instead.
    EXPECT_EQ(std::pair(ink.left, ink.right), (std::pair<std::int16_t, std::int16_t>{1000 - 18, 1000}));
    // Four letters 30 wide end near 1000 + 120; the margin allows for the space beside the last
    // letter.
    EXPECT_NEAR(ink.bottom, 1120, 6);
}

TEST_F(TransformEngine, TextInNestedBlocksKeepsItsSizeAtAnyAngle) {
    rig.Add(op::BlockDef{{}, "In"}, op::TextAngle{kQuarterTurn / 2}, op::CharSizeF{30, 50}, op::BlockEnd{});
    rig.Add(op::BlockDef{{}, "Out"}, op::BlockInsert{{}, {2, 2, 1}, 0, "In"}, op::BlockEnd{},
            op::BlockInsert{.name = "Out"});
    ASSERT_OK(Run({{Gop::CharSize}}));
    const op::CharSize size = OpsOfKind<op::CharSize>(ops).at(0);
    // The insert of "In" doubles 30 by 50, and the eighth of a turn set before the size must not
    // change it.
    EXPECT_EQ((Point{size.width, size.height}), (Point{60, 100}));
}

TEST_F(TransformEngine, ShortOperatorsAndInvalidFormatsAreRefused) {
    EXPECT_EQ(CheckOp({op::Polygon3F::kWord, EncodeOp(op::Polygon{{}, {{1, 1}}})}), Status::Corrupt);
    // The mesh announces two by two points but carries one.
    EXPECT_EQ(CheckOp({op::Mesh::kWord, EncodeOp(op::Mesh{2, 2, 0, {{}}})}), Status::Corrupt);
    // This goes through a whole run instead of CheckOp, and an unknown point format gives another
    // status than data that is too short.
    ASSERT_OK(rig.source.ops.WriteData({Gop::LineTo, PointFormat{6}}, ByteVector(24)));
    EXPECT_EQ(Run(), Status::BadOperator);
}

}  // namespace
}  // namespace qv
