// The transform, clipping, flattening and nesting, mostly by their properties.

#include <array>
#include <numbers>

#include "support/device.h"
#include "vector/geometry/angles.h"
#include "vector/geometry/bezier.h"
#include "vector/geometry/clip.h"
#include "vector/geometry/hatch.h"
#include "vector/geometry/outline.h"
#include "vector/geometry/poly_clip.h"
#include "vector/geometry/poly_nest.h"
#include "vector/shapes.h"
#include "vector/xform/xform.h"

namespace qv {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// Random shapes are placed in a field from 0 to 1000; ExpectCoverage probes 50 units beyond it on
// each side, to catch pieces that stray outside.
constexpr int kField = 1000;
constexpr int kTrials = 60;

// Asks `expected` about random points away from the edges, and compares how many results cover them.
void ExpectCoverage(const std::vector<Outline>& results, const std::vector<Outline>& edges, auto expected) {
    // The fixed seed gives each call the same sequence, so a failure can be repeated.
    std::mt19937 random{7};
    for (int i = 0; i < 200; ++i) {
        const Point point = RandomPoint(random, -50, kField + 50);
        // Results have whole-number vertices, so rounding may put a point close to an edge on
        // either side of it; such points prove nothing.
        if (!NearEdge(edges, point)) {
            // The count must be exactly 1 inside, so results that overlap fail just as results
            // with gaps do.
            ASSERT_EQ(Coverage(results, point), expected(point) ? 1 : 0) << point.x << ", " << point.y;
        }
    }
}

// The outlines are both the input and the reference: a point inside two of them lies in a hole and
// must stay bare, while a point inside three must be covered once.
void ExpectEvenOdd(const std::vector<Outline>& outlines) {
    ExpectCoverage(PolyNest(outlines), outlines, [&](Point point) { return Coverage(outlines, point) % 2 == 1; });
}

// An element is a mantissa and a right shift: 315 / 2^8 is about 1.2305, -4096 / 2^14 is -0.25,
// and a shift of -2 makes 25000 into 100000. For 1.2345 the nearest mantissa at shift 8 would be
// 316, so these pairs pin the coarser result.
TEST(Xform, ElementsKeepTheirCoarseMantissas) {
    const std::pair<float, XformElem> cases[] = {{0, {0, 0}},           {1.2345f, {315, 8}},   {200.7f, {200, 0}},
                                                 {100000, {25000, -2}}, {-0.25f, {-4096, 14}}, {-128.5f, {-128, 0}}};
    for (const auto& [value, elem] : cases)
        EXPECT_EQ(XformFloatToElem(value), elem) << value;
}

// Halving 3 gives 1 but halving -3 gives -2, so rounding goes down and not towards zero. Results
// beyond 16 bits stop at 32767 or -32768.
TEST(Xform, MapsRoundsDownAndClamps) {
    // In the shear case y uses the x already sheared: x = 1 + 10 = 11, then y = 10 + 11 = 21. The
    // 1.2345 case shows the coarse mantissa at work: 2560 * 315 / 256 = 3150, where the exact
    // factor would give 3160.
    const struct {
        XformSteps steps;
        Point in, out;
    } cases[] = {
        {{.scaleX = 2, .scaleY = 2, .moveX = 10, .moveY = -5}, {3, 4}, {16, 3}},
        {{.scaleX = 0.5, .scaleY = 0.5}, {3, -3}, {1, -2}},
        {{.degrees = 90}, {100, 0}, {0, 100}},
        {{.shearX = 1, .shearY = 1}, {1, 10}, {11, 21}},
        {{.scaleX = 1.2345f}, {2560, 0}, {3150, 0}},
        {{.scaleX = 100, .scaleY = 1e30f}, {400, -400}, {32767, -32768}},
    };
    for (const auto& [steps, in, out] : cases)
        EXPECT_EQ(XformPoint(XformCreate(steps), in), out);
}

// The origin moves to (10, 0), turns to (0, 10) and is then scaled by 3 to (0, 30). The points
// still turn by +90 degrees; the recorded angle is -90, which is 49152 where a full turn is 65536.
TEST(Xform, ReverseOrderMovesFirstAndNegatesOnlyTheRecordedAngle) {
    const Xform xform = XformCreateRev({.scaleX = 2, .scaleY = 3, .degrees = 90, .moveX = 10});
    EXPECT_EQ(XformPoint(xform, {0, 0}), (Point{0, 30}));
    EXPECT_EQ(xform.angle, 49152);
}

// The second case would differ from pi by about 0.000045 if its tiny y were not taken as zero, far
// more than EXPECT_FLOAT_EQ allows. Angles below the x axis come out as up to a full turn, not as
// negatives.
TEST(Angles, NearZeroCountsAsAnAxisAndHalvesRoundAway) {
    constexpr float kPi = std::numbers::pi_v<float>;
    EXPECT_FLOAT_EQ(AngleOf(0, 0), 1.5f * kPi);
    EXPECT_FLOAT_EQ(AngleOf(-2, 0.00009f), kPi);
    EXPECT_FLOAT_EQ(AngleOf(1, -1), 1.75f * kPi);
    EXPECT_EQ(RoundToInt(-2.5f), -3);
    EXPECT_EQ(RoundToInt(40000), 32767);
}

// Depth 3 can give eight points, the start not included, but this small curve ends after two: its
// middle, (5.25, 3.5) rounded down, and its end.
TEST(Bezier, StopsEarlyWhenFlatAndDoesNotOverflow) {
    std::vector<Point> tiny;
    BezierSubdivide({{{0, 0}, {7, 0}, {7, 7}, {0, 7}}}, 3, tiny);
    EXPECT_THAT(tiny, ElementsAre(Point{5, 3}, Point{0, 7}));

    std::vector<Point> huge;
    CurveSubdivide({{{32767, -32768}, {32767, 32767}, {-32768, 32767}}}, 3, huge);
    ASSERT_EQ(huge.size(), 8u);
    // The fourth of eight points is the middle of the curve: (32767 + 2 * 32767 - 32768) / 4 =
    // 16383.25. The sum needs more than 16 bits.
    EXPECT_EQ(huge[3], (Point{16383, 16383}));
}

TEST(Clip, PolygonStaysInsideAndCoversTheSameThere) {
    std::mt19937 random{1};
    for (int trial = 0; trial < kTrials; ++trial) {
        // Three to eleven vertices; odd trials use a grid of 100, so that vertices often fall on
        // the window's edges.
        const Outline polygon = Scribble(random, 3 + trial % 9, 0, kField, trial % 2 ? 100 : 1);
        const Outline corners = Scribble(random, 2, 0, kField, trial % 2 ? 100 : 1);
        const Rect box = BoundsOf(corners);
        const Outline window = Box(box.left, box.top, box.right, box.bottom);
        // The region gets the two random corners in whatever order they came, while the expected
        // window uses the sorted box, so ClipPolygon must accept corners in any order.
        const Outline clipped = ClipPolygon(polygon, {corners[0], corners[1]});
        for (const Point point : clipped)
            EXPECT_EQ(ClipOutcode(point, window[0], window[2]), 0u);
        ExpectCoverage({clipped}, {polygon, window}, [&](Point point) {
            return Coverage({polygon, window}, point) == 2;
        });
    }
}

TEST(Clip, PolygonKeepsItsOrderAndRepeatsItsFirstPoint) {
    const ClipRegion region{{0, 0}, {100, 100}};
    // The side from (50, 10) to (-50, 50) meets x = 0 at y = 30, and the way back meets it at y =
    // 70.
    EXPECT_THAT(ClipPolygon(Outline{{50, 10}, {-50, 50}, {50, 90}}, region),
                ElementsAre(Point{50, 10}, Point{0, 30}, Point{0, 70}, Point{50, 90}, Point{50, 10}));
    // The triangle's bounding box reaches into the region but its long side passes the corner, so
    // nothing may remain.
    EXPECT_THAT(ClipPolygon(Outline{{-50, 20}, {20, -50}, {-50, -50}}, region), IsEmpty());
    EXPECT_THAT(ClipPolygon({}, region), IsEmpty());

    // Each side starts from the first point that reaches it, not from the unclipped first vertex.
    EXPECT_THAT(ClipPolygon(Outline{{-100, 200}, {50, 20}, {90, 90}}, region),
                ElementsAre(Point{0, 80}, Point{50, 20}, Point{90, 90}, Point{73, 100}, Point{0, 100}, Point{0, 80}));
}

TEST(Clip, LineEndsMoveOntoTheEdges) {
    // The ends are passed by value, so ClipLine moves copies, and a rejected line shows as an
    // empty outline. The region's corners are given in reverse order on purpose of the same rule:
    // either order must work.
    const auto clip = [](Point a, Point b, Angle angle = 0) {
        return ClipLine(a, b, {{100, 100}, {0, 0}, angle}) ? Outline{a, b} : Outline{};
    };
    EXPECT_THAT(clip({50, 50}, {250, 150}), ElementsAre(Point{50, 50}, Point{100, 75}));
    // The ends are 65535 apart on each axis, which a 16-bit difference could not hold.
    EXPECT_THAT(clip({-32768, -32768}, {32767, 32767}), ElementsAre(Point{0, 0}, Point{100, 100}));
    // The ends share no outer side, so the line cannot be dropped by comparing outcodes; it meets
    // x = 0 at y = -30, beyond the corner.
    EXPECT_THAT(clip({-50, 20}, {20, -50}), IsEmpty());

    // Turned by 20 degrees about its first corner, the rectangle reaches left of x = 0 and leaves (90, 10) outside.
    EXPECT_EQ(clip({-10, 50}, {-10, 60}, AngleFromDegrees(20)).size(), 2u);
    EXPECT_THAT(clip({90, 10}, {95, 10}, AngleFromDegrees(20)), IsEmpty());
}

TEST(Clip, FloatPointsKeepTheirDepth) {
    const ClipRegionF region{{0, 0}, {1, 1}};
    Point3F a{0.5f, 0.5f, 3};
    Point3F b{1.5f, 1, 7};
    ASSERT_TRUE(ClipLineF(a, b, region));
    // Only x and y are cut: the depth stays 7, although interpolation would give 5.
    EXPECT_EQ(b, (Point3F{1, 0.75f, 7}));
    // The last point lies 0.0004 from the first and the two count as one for closing the outline;
    // repeating the first point would make five.
    EXPECT_EQ(ClipPolygonF(std::vector<Point3F>{a, {1.5f, 0.5f}, {1.5f, 1}, {0.5004f, 0.5f}}, region).size(), 4u);
}

// A line that passes through both arms of a U is drawn only inside them; lines are counted from the origin.
TEST(Hatch, LinesFillTheEvenOddInsideOfTheOutline) {
    const std::vector<Point> u{{0, 0},     {300, 0},   {300, 300}, {200, 300}, {200, 100},
                               {100, 100}, {100, 300}, {0, 300},   {0, 0}};
    using Line = HatchLine;
    // A line along an edge belongs to the area on its larger-y side: y = 0 is drawn, y = 300 is
    // not, and at y = 100 the gap between the arms stays open.
    EXPECT_THAT(HatchLines(u, 0, 100),
                ElementsAre(Line{{0, 0}, {300, 0}}, Line{{0, 100}, {100, 100}}, Line{{200, 100}, {300, 100}},
                            Line{{0, 200}, {100, 200}}, Line{{200, 200}, {300, 200}}));
    const std::vector<Point> square{{50, 50}, {250, 50}, {250, 250}, {50, 250}, {50, 50}};
    // Lines fall at multiples of 100 from the origin, not from the square's corner at 50, and at
    // 90 degrees they come with x descending.
    EXPECT_THAT(HatchLines(square, 90, 100), ElementsAre(Line{{200, 50}, {200, 250}}, Line{{100, 50}, {100, 250}}));
    EXPECT_THAT(HatchLines({}, 45, 10), IsEmpty());
}

TEST(PolyBand, NeighbouringBandsOverlapByTwoUnits) {
    // A limit of 3 takes two sorted vertices a band; each band reaches one unit past its first and last vertex.
    const Outline hexagon{{50, 0}, {100, 10}, {100, 20}, {50, 30}, {0, 20}, {0, 10}};
    std::vector<Rect> bounds;
    // The sorted y values 0, 10, 10, 20, 20, 30 make three bands. The cut at 10 is widened to 9
    // and 11, while the outer ends stay at the hexagon's own 0 and 30.
    for (const Outline& band : PolyBand(hexagon, 3))
        bounds.push_back(BoundsOf(band));
    EXPECT_THAT(bounds, ElementsAre(Rect{0, 0, 100, 11}, Rect{0, 9, 100, 21}, Rect{0, 19, 100, 30}));
}

TEST(PolyBand, BandsKeepToTheLimitAndCoverThePolygon) {
    std::mt19937 random{2};
    const Outline polygon = Star(random, {500, 500}, 450, 460, 400);
    const std::vector<Outline> bands = PolyBand(polygon, 90);
    // As with 2 vertices for a limit of 3, a band takes two thirds of the limit: 60 of the 400
    // vertices, which needs seven bands.
    EXPECT_EQ(bands.size(), 7u);
    for (const Outline& band : bands)
        EXPECT_LE(band.size(), 90u);
    for (int i = 0; i < 300; ++i) {
        if (const Point point = RandomPoint(random, 0, kField); !NearEdge({polygon}, point)) {
            // Neighbouring bands overlap, so a point may be covered twice; that is why this
            // compares being covered at all and does not use ExpectCoverage.
            ASSERT_EQ(Coverage(bands, point) > 0, Coverage({polygon}, point) > 0);
        }
    }
}

TEST(SegIntersect, RoundsHalvesAwayFromZeroAndKeepsToBothSegments) {
    struct Case {
        Point p1, p2, p3, p4;
        std::optional<Point> meet;
    };
    // The halves (1, 0.5) and (-1, -0.5) become (1, 1) and (-1, -1). Collinear segments give no
    // point even when they overlap, and in the last case the lines meet at (3, 3), which is off
    // the second segment.
    const Case cases[] = {
        {{0, 0}, {10, 10}, {0, 10}, {10, 0}, Point{5, 5}}, {{0, 0}, {3, 1}, {1, 0}, {1, 5}, Point{1, 0}},
        {{0, 0}, {2, 1}, {1, -5}, {1, 5}, Point{1, 1}},    {{0, 0}, {-2, -1}, {-1, -5}, {-1, 5}, Point{-1, -1}},
        {{0, 0}, {10, 0}, {0, 0}, {10, 0}, std::nullopt},  {{0, 0}, {10, 0}, {5, 1}, {5, 9}, std::nullopt},
        {{0, 0}, {4, 4}, {6, 0}, {10, -4}, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SegIntersect(c.p1, c.p2, c.p3, c.p4), c.meet)
            << testing::PrintToString(std::array{c.p1, c.p2, c.p3, c.p4});
}

TEST(PolyNest, OutlinesThatStandAloneStayAsTheyAre) {
    // The two first boxes share an edge, and the last box overlaps the triangle's bounding box but
    // not the triangle. Neither may cause a cut.
    const std::vector<Outline> outlines{
        Box(0, 0, 10, 10), Box(10, 0, 20, 10), {{0, 20}, {50, 20}, {0, 70}}, Box(40, 60, 60, 80)};
    EXPECT_EQ(PolyNest(outlines), outlines);
}

TEST(PolyNest, SquareWithHoleBecomesTwoBands) {
    // The cut runs along the hole's lower edge at y = 60, so the hole lies wholly in the band
    // above it.
    const std::vector<Outline> bands = PolyNest(std::vector{Box(0, 0, 100, 100), Box(20, 20, 60, 60)});
    ASSERT_EQ(bands.size(), 2u);
    EXPECT_THAT((std::array{BoundsOf(bands[0]), BoundsOf(bands[1])}),
                testing::UnorderedElementsAre(Rect{0, 0, 100, 60}, Rect{0, 60, 100, 100}));
}

TEST(PolyNest, HolesAndIslandsFillTheirEvenOddArea) {
    std::mt19937 random{3};
    for (int trial = 0; trial < kTrials; ++trial) {
        const int grid = trial % 2 ? 20 : 1;  // A coarse grid puts many vertices on the cutting lines.
        std::vector<Outline> outlines{Star(random, {500, 500}, 440, 500, 24, grid)};
        for (const Point centre : {Point{300, 500}, Point{700, 480}, Point{500, 200}}) {
            outlines.push_back(Star(random, centre, 90, 130, 9, grid));
            outlines.push_back(Star(random, centre, 25, 55, 5, grid));
        }
        // Shuffled so that the result cannot depend on an outer outline coming before the ones
        // within it.
        std::ranges::shuffle(outlines, random);
        ExpectEvenOdd(outlines);
    }
}

TEST(PolyNest, CrossingOutlinesFillTheirEvenOddArea) {
    ExpectEvenOdd({Box(0, 0, 600, 500), Box(300, 0, 900, 500)});
    // Two equal outlines cancel out, so nothing may be covered.
    ExpectEvenOdd({Box(0, 0, 600, 500), Box(0, 0, 600, 500)});
    std::mt19937 random{4};
    for (int trial = 0; trial < kTrials; ++trial) {
        std::vector<Outline> outlines;
        // Two to four outlines of one to six vertices, so single points and bare lines without
        // area are mixed in.
        for (int i = 0; i < 2 + trial % 3; ++i)
            outlines.push_back(Scribble(random, 1 + (trial + i) % 6, 0, kField, trial % 2 ? 250 : 1));
        ExpectEvenOdd(outlines);
    }
}

// Runs the clip into a scratch device and reads the pieces back from the polygon operators it
// wrote.
std::vector<Outline> CommonArea(const Outline& first, const Outline& second) {
    TestDevice device{"DRW"};
    EXPECT_OK(ClipPolygonByPolygon(device, first, second, PieceForm::Polygon));
    std::vector<Outline> pieces;
    for (const op::Polygon& polygon : OpsOfKind<op::Polygon>(AllOps(device.ops)))
        pieces.push_back(polygon.points);
    return pieces;
}

TEST(PolyClip, PiecesCoverTheCommonArea) {
    std::mt19937 random{5};
    for (int trial = 0; trial < kTrials; ++trial) {
        const int grid = trial % 2 ? 100 : 1;  // A coarse grid makes outlines share vertices and edges.
        const Outline first = Star(random, {400, 500}, 200, 450, 8, grid);
        // Every third trial clips against a wide box instead of a second star.
        const Outline second = trial % 3 ? Star(random, {600, 500}, 200, 450, 7, grid) : Box(0, 300, 1000, 500);
        ExpectCoverage(CommonArea(first, second), {first, second}, [&](Point point) {
            return Coverage({first, second}, point) == 2;
        });
    }
}

TEST(PolyClip, NestedEqualTouchingAndCancelled) {
    const Outline small = Box(10, 10, 20, 20);
    EXPECT_THAT(CommonArea(small, Box(0, 0, 50, 50)), ElementsAre(small));
    EXPECT_THAT(CommonArea(Box(0, 0, 50, 50), small), ElementsAre(small));
    // Equal outlines give one piece with the same four corners, whichever corner it starts from.
    EXPECT_THAT(CommonArea(small, small), ElementsAre(testing::UnorderedElementsAreArray(small)));
    // The boxes share only the edge x = 10, which has no area, so no piece may come out.
    EXPECT_THAT(CommonArea(small, Box(0, 0, 10, 30)), IsEmpty());
    EXPECT_THAT(CommonArea(small, Box(30, 30, 40, 40)), IsEmpty());
    EXPECT_THAT(CommonArea(small, Box(15, 15, 40, 40)),
                ElementsAre(testing::UnorderedElementsAre(Point{15, 15}, Point{20, 15}, Point{20, 20}, Point{15, 20})));

    TestDevice device{"DRW"};
    ASSERT_OK(ClipPolygonByPolygon(device, small, small, PieceForm::Figure));
    // A figure is closed by an explicit line back to its start, hence four LineTo operators for
    // four corners.
    EXPECT_THAT(CodesOf(AllOps(device.ops)), ElementsAre(Gop::PathBegin, Gop::MoveTo, Gop::LineTo, Gop::LineTo,
                                                         Gop::LineTo, Gop::LineTo, Gop::PathEnd));
    device.cancel = [](JobStatus&) { return true; };
    EXPECT_EQ(ClipPolygonByPolygon(device, small, small, PieceForm::Figure), Status::UserAbort);
}

}  // namespace
}  // namespace qv
