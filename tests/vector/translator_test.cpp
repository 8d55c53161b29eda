// What the translator makes of operators for destinations with various abilities.

#include "vector/xlat/translator.h"

#include <filesystem>
#include <fstream>

#include "platform/home.h"
#include "raster/band_access.h"
#include "support/device.h"
#include "vector/shapes.h"
#include "vector/text/text_state.h"

namespace qv {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using enum Gop;

// In the palette that Translation sets up, white is 0, black 1, red 2 and blue 3; the tests of
// colour indices rely on this order.
constexpr Rgb kRed{255, 0, 0};
constexpr Rgb kBlue{0, 0, 255};

// Between two Devices of 1000 x 1000 units with y upwards, which a test may change before its first operator. The
// source declares every operator; the destination takes moves and lines, and what the test names.
class Translation {
public:
    explicit Translation(std::vector<Cap> accepted, std::string_view settings = {}, std::string_view destKey = "DST")
        : source{"SRC", settings}, dest{destKey, settings}, accepted_{std::move(accepted)} {
        // Code 0 is left out; every other code below kGopCount is declared.
        for (std::uint16_t code = 1; code < kGopCount; ++code)
            produced_.push_back({Gop{code}});
        accepted_.insert(accepted_.end(), {{MoveTo}, {LineTo}});
        // The devices only view the two lists, so the lists must be complete before this point and
        // must not grow afterwards.
        source.capList = produced_;
        dest.capList = accepted_;
        for (Device* device : {&source, &dest}) {
            device->flags = {DeviceFlag::Vector, DeviceFlag::YUp};
            device->width = device->height = 1000;
            device->pitchX = device->pitchY = 100;
            // Two bits per pixel match the four colours of the palette.
            device->bits = 2;
            device->palette = {kWhite, kBlack, kRed, kBlue};
            device->paletteInfo = {.flags = PaletteFlag::Indexed, .blackIndex = 1};
        }
    }

    // Turns the destination into a raster that is rendering vectors. Colours are then gathered in
    // the state's colour table, and the indices written refer to that table and not to the palette
    // above. It has to be called before the first operator creates the state.
    void CollectColours() {
        dest.flags = {DeviceFlag::Raster, DeviceFlag::YDown, DeviceFlag::PackedBands};
        dest.runFlags = RunFlag::RenderingVectors;
    }

    // The state is made at the first use, which leaves a test time to change the devices after
    // construction.
    XlatState& State() {
        if (!state_) {
            EXPECT_OK(XlatNew(source, dest, state_));
        }
        return *state_;
    }

    template <class Payload>
    Status Try(const Payload& payload) {
        // A ready operator, such as a band, goes in as it is. Any other payload is encoded under
        // its own word.
        if constexpr (std::is_same_v<Payload, GraphOp>)
            return XlatOperator(State(), payload);
        else
            return XlatOperator(State(), {Payload::kWord, EncodeOp(payload)});
    }

    // What the operators become.
    std::vector<StoredOp> operator()(const auto&... payloads) {
        // The braces make the calls run from left to right, so the operators are handled in the
        // order written. Each one is tried even if an earlier one failed.
        for (const Status status : {Try(payloads)...})
            EXPECT_OK(status);
        std::vector<StoredOp> ops = AllOps(dest.ops);
        // Clearing the stream lets the next call return only its own output. The state stays, so
        // colours, clipping and the position carry over from call to call.
        EXPECT_OK(dest.ops.Clear());
        return ops;
    }

    TestDevice source;
    TestDevice dest;

private:
    std::vector<Cap> produced_;
    std::vector<Cap> accepted_;
    // Declared last, so it is destroyed before the devices and lists it was made from.
    std::unique_ptr<XlatState> state_;
};

std::vector<Outline> PolygonsOf(std::span<const StoredOp> ops) {
    std::vector<Outline> polygons;
    for (const op::Polygon& polygon : OpsOfKind<op::Polygon>(ops))
        polygons.push_back(polygon.points);
    return polygons;
}

// The runs of connected lines.
std::vector<Outline> StrokesOf(std::span<const StoredOp> ops) {
    // The first stroke starts at the origin, so that a line without a move before it has something
    // to join.
    std::vector<Outline> strokes{{Point{}}};
    for (const StoredOp& op : ops) {
        if (op.word == MoveTo)
            strokes.push_back({op.As<op::MoveTo>().to});
        else if (op.word == LineTo)
            strokes.back().push_back(op.As<op::LineTo>().to);
    }
    // A move that no line follows leaves a stroke of one point, which is dropped. A dot drawn as a
    // line to its own start has two points and stays.
    std::erase_if(strokes, [](const Outline& stroke) { return stroke.size() == 1; });
    return strokes;
}

op::Polygon Shape(Outline points) {
    return {{}, std::move(points)};
}

// The pixels are given row by row and must number at least width times rows. Rows are written by
// their place in the picture, counted from firstRow, not from 0.
GraphOp BandOf(BandShape shape, const std::vector<Pixel>& pixels) {
    GraphOp op;
    MutableBand band;
    EXPECT_OK(BandAlloc(shape, op, band));
    for (int row = 0; row < shape.rows; ++row)
        PixWriteRow(band, shape.firstRow + row, std::span{pixels}.subspan(row * shape.width, shape.width));
    return op;
}

Band BandIn(const StoredOp& op) {
    Band band;
    EXPECT_OK(ReadBand(op, band));
    return band;
}

TEST(Translator, ScalesMovesAndFlipsIntoTheDestination) {
    Translation xlat{{{LineWidth}}};
    xlat.source.x = xlat.source.y = 100;
    xlat.dest.flags = {DeviceFlag::Vector, DeviceFlag::YDown};
    xlat.dest.width = xlat.dest.height = 500;
    const auto ops = xlat(op::MoveTo{{100, 100}}, op::LineTo{{1100, 900}}, op::LineWidth{1}, op::LineWidth{-40});
    // The source starts at 100 and is twice as large, so (1100, 900) becomes (500, 400) and,
    // turned over in a height of 500, (500, 100).
    EXPECT_THAT(StrokesOf(ops), ElementsAre(Outline{{0, 500}, {500, 100}}));
    // Half of 1 would vanish, so a width stays at least 1. A negative width counts by its size: 40
    // becomes 20.
    EXPECT_EQ(ops[2].As<op::LineWidth>().value, 1);
    EXPECT_EQ(ops[3].As<op::LineWidth>().value, 20);
}

TEST(Translator, RotationTurnsAboutTheDestinationsCentreAndReachesText) {
    Translation xlat{{{TextAngle}}, "DSTROT=90"};
    xlat.source.centreX = xlat.source.centreY = 500;
    // This puts the centre of the destination at the origin, so the centre of the source, (500,
    // 500), lands on (0, 0).
    xlat.dest.x = xlat.dest.y = -500;
    const auto ops = xlat(op::MoveTo{{500, 500}}, op::LineTo{{600, 500}}, op::TextAngle{kQuarterTurn});
    EXPECT_THAT(StrokesOf(ops), ElementsAre(Outline{{0, 0}, {0, 100}}));
    // The turn has to reach the destination before any text angle is given, so an angle comes out
    // ahead of the first move. The angle given later is added to the turn: a quarter and a quarter
    // make a half.
    EXPECT_EQ(ops.front().As<op::TextAngle>().value, kQuarterTurn);
    EXPECT_EQ(ops.back().As<op::TextAngle>().value, kHalfTurn);
}

TEST(Translator, RefusesWhatIsUndeclaredInvalidOrCutShort) {
    Translation xlat{{}};
    // Only the first four codes stay declared, and the line style is not among them. The other two
    // operators fail for reasons of their own, each with its own status.
    xlat.source.capList = xlat.source.capList.first(4);
    EXPECT_EQ(xlat.Try(op::LineStyle{}), Status::UndeclaredOperator);
    EXPECT_EQ(XlatOperator(xlat.State(), {Gop{63}, {}}), Status::BadOperator);
    EXPECT_EQ(XlatOperator(xlat.State(), {Polygon, ByteVector{9, 0, 0, 0}}), Status::Corrupt);
}

TEST(Translator, CodesOf59And60AreHandledAsTheLineStyle) {
    // A whole stream and operators one at a time take the same route.
    for (const bool whole : {true, false}) {
        for (const bool declared : {true, false}) {
            Translation xlat{{{LineStyle}}};
            std::vector<Cap> produced{xlat.source.capList.begin(), xlat.source.capList.end()};
            if (!declared)
                std::erase_if(produced, [](const Cap& cap) { return cap.op.Code() == LineStyle; });
            xlat.source.capList = produced;
            const ByteVector word = EncodeOp(op::LineStyle{2});
            const StoredOp codes[] = {{LineOption59, word}, {Gop{60}, word}};
            Status status = Status::Ok;
            if (whole) {
                for (const StoredOp& op : codes)
                    EXPECT_OK(xlat.source.ops.Write(op));
                EXPECT_OK(xlat.source.ops.Rewind());
                status = XlatRun(xlat.State());
            } else {
                // The later operator is still tried, but the first failure is the one reported.
                for (const StoredOp& op : codes)
                    status = FirstError(status, XlatOperator(xlat.State(), op));
            }
            if (!declared) {
                EXPECT_EQ(status, Status::UndeclaredOperator) << whole;
                continue;
            }
            EXPECT_OK(status) << whole;
            // The codes keep their own words on the way through; they are not rewritten as
            // LineStyle.
            EXPECT_THAT(CodesOf(AllOps(xlat.dest.ops)), ElementsAre(LineOption59, Gop{60})) << whole;
        }
    }
}

TEST(Translator, LostOutputIsAnError) {
    // A stream whose every write fails. It is declared before the translation, so it outlives the
    // device that points to it.
    struct FullDisk : OpStream {
        Status Write(OpView) override { return Keep(Status::ShortWrite); }
    } full;
    Translation xlat{{}};
    xlat.dest.opStream = &full;
    // The stream's own status is ShortWrite; the translator reports the loss as a lack of space.
    EXPECT_EQ(xlat.Try(op::MoveTo{}), Status::NoTempSpace);
}

TEST(Translator, OpensATypefaceOnlyForText) {
    // Readers select a font before they know whether any text follows.
    for (const bool raster : {false, true}) {
        for (const bool selects : {false, true}) {
            Translation xlat{{{SelectFont}, {Text}, {CharSize}}, "SRCSFOwn=CAD"};
            if (raster)
                xlat.CollectColours();
            FontAdd(xlat.source, "Own", 1);
            if (selects)
                xlat(op::SelectFont{1});
            xlat(op::CharSize{20, 40}, op::MoveTo{{10, 10}}, op::LineTo{{90, 90}});
            // Neither selecting a font nor setting a size may open the typeface, for a raster or
            // for a vector destination. The first text does.
            EXPECT_FALSE(xlat.State().text->typeface.IsOpen()) << raster << selects;
            xlat(op::Text{"A"});
            EXPECT_TRUE(xlat.State().text->typeface.IsOpen()) << raster << selects;
        }
    }
}

TEST(Translator, ADefaultTypefaceThatDoesNotOpenFailsOnlyText) {
    const std::string shadow = HomeDirectory() + std::string{kDefaultTypeface};
    // The temporary stream is closed at the end of this statement, so the whole file is on disk
    // before the loop reads it.
    std::ofstream{shadow} << "This is no typeface.";
    // The font of id 2 is not in the list, so it leaves the default typeface chosen. Either way the damaged file
    // answers with its own error.
    for (const std::int16_t font : {1, 2}) {
        Translation xlat{{{SelectFont}, {Text}}, "SRCSFOwn=CAD USFCAD=NOSUCH"};
        FontAdd(xlat.source, "Own", 1);
        // Choosing the font and moving succeed; the error waits for the text.
        EXPECT_OK(xlat.Try(op::SelectFont{font}));
        EXPECT_OK(xlat.Try(op::MoveTo{{10, 10}}));
        EXPECT_EQ(xlat.Try(op::Text{"A"}), Status::WrongIFileType) << font;
    }
    // The checks above are of the kind that go on after a failure, so this line is reached. A file
    // left behind would break later tests that draw text.
    std::filesystem::remove(shadow);
}

TEST(Translator, RunEndsWithAPaletteOrWithTheFirstFailure) {
    Translation xlat{{{LineColorIndex}}};
    xlat.CollectColours();
    // Each run replaces the contents of the source stream and rewinds it last, so that it is read
    // from its start. The state is shared by the runs.
    const auto run = [&](const auto&... payloads) {
        EXPECT_OK(xlat.source.ops.Clear());
        for (const Status status : {WriteOp(xlat.source.ops, payloads)..., xlat.source.ops.Rewind()})
            EXPECT_OK(status);
        return XlatRun(xlat.State());
    };
    EXPECT_OK(run(op::LineColor{kBlue}, op::LineColor{kRed}));
    // The background comes first, then the colours in the order they were used, and the rest is
    // filled with white up to four entries.
    EXPECT_THAT(xlat.dest.palette, ElementsAre(kWhite, kBlue, kRed, kWhite));
    EXPECT_EQ(run(op::PageColor{}), Status::BadOperator);
    xlat.source.cancel = [](JobStatus&) { return true; };
    // Even a run with nothing to draw asks whether it has been cancelled.
    EXPECT_EQ(run(op::Nop{}), Status::UserAbort);
}

TEST(Translator, FirstPageBreakRecordsTwoPages) {
    Translation xlat{{{Page}}};
    EXPECT_THAT(CodesOf(xlat(op::Page{}, op::Page{PageGeometry{20, 30}})), ElementsAre(Page, Page));
    // The first break records the page that it ends and the one that it starts, and the second
    // break adds one more. The size must be certain before the last entry is read.
    ASSERT_EQ(xlat.source.bandList->size(), 3u);
    EXPECT_EQ(xlat.source.bandList->back().height, 30);
}

TEST(Translator, ClipRectangleIsOrderedAndKept) {
    Translation passed{{{ClipRect}}};
    // The corners are given in the wrong order and come out with the smaller one first.
    const auto rect = passed(op::ClipRect{{10, 20}, {5, 2}}).at(0).As<op::ClipRect>();
    EXPECT_EQ(rect.corner1, (Point{5, 2}));
    EXPECT_EQ(rect.corner2, (Point{10, 20}));
    EXPECT_EQ(passed.State().clip, (Rect{5, 2, 10, 20}));
    EXPECT_FALSE(passed.State().OwnClipping());

    Translation kept{{}};
    // A destination without clip rectangles gets no operator. The translator keeps the rectangle
    // and does the cutting itself, until a rectangle with a last value of 0 switches it off.
    EXPECT_THAT(kept(op::ClipRect{{10, 20}, {5, 2}}), IsEmpty());
    EXPECT_EQ(kept.State().clip, (Rect{5, 2, 10, 20}));
    EXPECT_TRUE(kept.State().OwnClipping());
    kept(op::ClipRect{{10, 20}, {5, 2}, 0});
    EXPECT_FALSE(kept.State().OwnClipping());
}

TEST(TranslatorLines, LongPolygonIsFilledInBandsAndOutlinedWithoutGaps) {
    std::mt19937 random{1};
    Outline points = Star(random, {500, 500}, 450, 452, 250);
    Translation xlat{{{Polygon, 100}, {Polyline}, {EdgeVisible}, {FillStyle}}};
    const auto ops = xlat(Shape(points));
    // The edges are hidden first, or the cuts between the bands would be drawn as lines.
    EXPECT_EQ(ops.front().As<op::EdgeVisible>().value, Edges::Hidden);
    EXPECT_EQ(PolygonsOf(ops).size(), 4u);

    // Each piece has to start where the one before ended. The shared point is added once, so the
    // joined pieces must equal the outline with its first point repeated at the end.
    Outline joined{points.front()};
    for (const op::Polyline& piece : OpsOfKind<op::Polyline>(ops)) {
        EXPECT_LE(piece.points.size(), 100u);
        EXPECT_EQ(piece.points.front(), joined.back());
        joined.insert(joined.end(), piece.points.begin() + 1, piece.points.end());
    }
    points.push_back(points.front());
    EXPECT_EQ(joined, points);

    EXPECT_THAT(PolygonsOf(xlat(op::FillStyle{qv::FillStyle::Hollow}, Shape(points))), IsEmpty());
    // The fill style has to be set back, since the hollow one of the line above is still in force.
    EXPECT_THAT(OpsOfKind<op::Polyline>(xlat(op::FillStyle{}, op::EdgeVisible{Edges::Hidden}, Shape(points))),
                IsEmpty());
}

// The teeth of a comb cross every band, and a scribble crosses itself everywhere: the bands are cut across as well.
TEST(TranslatorLines, PolygonThatBandsCannotShrinkIsCutUntilEachPieceFits) {
    // Two points and a hundred teeth of four make 402. A level band between y = 100 and y = 500
    // still meets 200 upright sides, more than the limit of 190, so cutting into bands alone
    // cannot succeed.
    Outline comb{{0, 0}, {1000, 0}};
    for (int tooth = 99; tooth >= 0; --tooth)
        comb.insert(comb.end(), {MakePoint(10 * tooth + 5, 100), MakePoint(10 * tooth + 5, 500),
                                 MakePoint(10 * tooth, 500), MakePoint(10 * tooth, 100)});
    std::mt19937 random{1};
    const std::pair<Outline, std::size_t> cases[] = {{comb, 190}, {Scribble(random, 16000, 0, 1000), 5000}};
    for (const auto& [shape, limit] : cases) {
        Translation xlat{{{Polygon, static_cast<std::uint16_t>(limit)}, {Polyline}, {EdgeVisible}}};
        const std::vector<Outline> pieces = PolygonsOf(xlat(Shape(shape)));
        EXPECT_GT(pieces.size(), 1u) << limit;
        for (const Outline& piece : pieces)
            EXPECT_LE(piece.size(), limit);
        for (int i = 0; i < 100; ++i) {
            const Point point = RandomPoint(random, 1, 999);
            // The cuts are rounded to whole units, which may shift an edge slightly, so points
            // close to one prove nothing.
            if (!NearEdge({shape}, point)) {
                EXPECT_EQ(Coverage({shape}, point) > 0, Coverage(pieces, point) > 0) << point.x << "," << point.y;
            }
        }
    }
}

TEST(TranslatorLines, HiddenEdgesTakeTheFillColourWhereTheyCannotBeHidden) {
    Translation xlat{{{Polygon}, {Polyline}, {LineColor}, {FillColor}}};
    xlat(op::LineColor{kRed}, op::FillColor{kBlue}, op::EdgeVisible{Edges::Hidden});
    const auto ops = xlat(Shape(Box(0, 0, 9, 9)));
    // The lines take the blue of the fill for the polygon and go back to red after it.
    ASSERT_THAT(CodesOf(ops), ElementsAre(LineColor, Polygon, LineColor));
    EXPECT_EQ(ops[0].As<op::LineColor>().value, kBlue);
    EXPECT_EQ(ops[2].As<op::LineColor>().value, kRed);
    // A polyline is made of edges too, so with the edges hidden it disappears as the outline of a
    // hollow polygon does.
    EXPECT_THAT(xlat(op::FillStyle{qv::FillStyle::Hollow}, Shape(Box(0, 0, 9, 9)), op::Polyline{{}, Box(0, 0, 9, 9)}),
                IsEmpty());
}

TEST(TranslatorLines, OwnClippingCutsEverythingUntilItIsSwitchedOff) {
    Translation xlat{{{Polygon}, {Polyline}, {Bezier}, {Arc}}};
    xlat(op::ClipRect{{100, 100}, {0, 0}});
    // The line leaves the box at x = 100 and comes back at (100, 90), which makes two strokes.
    // They arrive as moves and lines although polylines are accepted.
    EXPECT_THAT(StrokesOf(xlat(op::Polyline{{}, {{10, 10}, {50, 10}, {150, 10}, {150, 90}, {50, 90}}})),
                ElementsAre(Outline{{10, 10}, {50, 10}, {100, 10}}, Outline{{100, 90}, {50, 90}}));
    EXPECT_EQ(xlat(Shape(Box(50, 50, 200, 200))).at(0).As<op::Polygon>().bounds, (Rect{50, 50, 100, 100}));
    // The curve's four points and the circle, from 20 to 80, lie well within the box, so both pass
    // whole.
    EXPECT_THAT(CodesOf(xlat(op::Bezier{{1, 1}, {90, 1}, {90, 90}, {1, 90}}, op::MoveTo{{50, 50}},
                             op::Arc{.rx = 30, .ry = 30})),
                ElementsAre(Bezier, MoveTo, Arc));
    // The curve reaches beyond 100 and is flattened. The circle spans only 10 to 90 and is
    // flattened too: the test for passing whole is stricter than its real extent.
    EXPECT_THAT(CodesOf(xlat(op::Bezier{{1, 1}, {190, 1}, {190, 90}, {1, 90}}, op::MoveTo{{50, 50}},
                             op::Arc{.rx = 40, .ry = 40})),
                testing::Each(testing::AnyOf(MoveTo, LineTo)));
    EXPECT_EQ(xlat(op::ClipRect{{}, {}, 0}, Shape(Box(50, 50, 200, 200))).at(0).As<op::Polygon>().bounds.right, 200);
}

TEST(TranslatorLines, CurveDepthFollowsTheTagExceptForRasters) {
    const op::Bezier curve{{10, 10}, {900, 0}, {0, 900}, {900, 900}};
    // A curve is halved again and again, so its points number a power of two plus one: nine here
    // are three halvings. The next curve is only 7 units across and is halved once.
    EXPECT_EQ(StrokesOf(Translation{{}}(curve)).at(0).size(), 9u);
    EXPECT_EQ(StrokesOf(Translation{{}}(op::Bezier{{0, 0}, {7, 7}, {0, 7}, {7, 0}})).at(0).size(), 3u);
    Translation raster{{}, "DSTCRV=1"};
    raster.CollectColours();
    // The tag asks for one halving, but a raster is given five, or 32 pieces.
    EXPECT_EQ(StrokesOf(raster(curve)).at(0).size(), 33u);
    // This curve has three points of its own. Its middle is (8 + 2 * 100 + 200) / 4 = 102 across
    // and (2 * 100) / 4 = 50 up.
    EXPECT_THAT(StrokesOf(Translation({}, "DSTCRV=1")(op::BezierTo{{8, 0}, {100, 100}, {200, 0}})),
                ElementsAre(Outline{{8, 0}, {102, 50}, {200, 0}}));
}

TEST(TranslatorLines, DashesHaveGapsAndGoOnAroundCorners) {
    Translation xlat{{}};
    // A dash covers eight points and the gap one. The corner counts in both sides, so the second
    // dash has four points from 9 to 12 and four more from y = 0 to 3; y = 4 is the gap.
    EXPECT_THAT(StrokesOf(xlat(op::LineStyle{2}, op::Polyline{{}, {{0, 0}, {12, 0}, {12, 8}}})),
                ElementsAre(Outline{{0, 0}, {7, 0}}, Outline{{9, 0}, {12, 0}}, Outline{{12, 0}, {12, 3}},
                            Outline{{12, 5}, {12, 8}}));
    // The dashes start at (0, 0) although the line is given from (11, 11). The dot at (9, 9) is a
    // line of no length.
    EXPECT_THAT(StrokesOf(Translation{{}}(op::LineStyle{5}, op::Polyline{{}, {{11, 11}, {0, 0}}})),
                ElementsAre(Outline{{0, 0}, {7, 7}}, Outline{{9, 9}, {9, 9}}));
    EXPECT_THAT(StrokesOf(xlat(op::LineStyle{-1}, op::Polyline{{}, {{0, 0}, {99, 0}}})),
                ElementsAre(Outline{{0, 0}, {99, 0}}));
}

TEST(TranslatorMarkers, AreDrawnApartWhereTheDestinationLacksThem) {
    const op::PolyMarker markers{.type = 2, .points = {{100, 100}, {300, 100}}};
    const auto strokes = StrokesOf(Translation{{}}(op::MarkerSize{20}, markers, op::Marker{.type = 8}));
    // Two strokes for each of the three markers. The single marker names no place and is drawn at
    // the last of the group, (300, 100).
    ASSERT_EQ(strokes.size(), 6u);
    EXPECT_EQ(strokes[0], (Outline{{100, 110}, {100, 90}}));
    EXPECT_EQ(strokes[4], (Outline{{310, 100}, {290, 100}}));

    Translation native{{{PolyMarker}, {MarkerSize}}};
    native.dest.width = 2000;
    const auto ops = native(op::MarkerSize{20}, markers);
    // The destination is twice as wide but no higher, and the size follows the width.
    EXPECT_EQ(ops.at(0).As<op::MarkerSize>().value, 40);
    EXPECT_EQ(ops.at(1).As<op::PolyMarker>().points.back(), (Point{600, 100}));

    Translation single{{{Marker}}};
    single.dest.width = 2000;
    const auto marker = single(op::Marker{.type = 2, .colourIndex = 3, .place = Point{100, 50}}).at(0).As<op::Marker>();
    EXPECT_EQ(marker.place, (Point{200, 50}));
    EXPECT_EQ(marker.colourIndex, 3);
}

TEST(TranslatorMarkers, TurnWithThePictureAndAreClippedOneByOne) {
    Translation turned{{}, "DSTROT=90"};
    turned.source.centreX = turned.source.centreY = 500;
    const auto strokes = StrokesOf(turned(op::MarkerSize{20}, op::PolyMarker{.type = 4, .points = {{600, 500}}}));
    ASSERT_FALSE(strokes.empty());
    // The marker's place turns about (500, 500), from (600, 500) to (500, 600).
    EXPECT_EQ(BoundsOf(strokes[0]), (Rect{490, 590, 510, 610}));
    // The box would look the same if the marker itself had not been turned, so its first corner is
    // checked as well.
    EXPECT_EQ(strokes[0].front(), (Point{490, 610}));
    EXPECT_THAT(turned(op::Marker{.type = 0}), IsEmpty());

    Translation clipped{{{PolyMarker}}};
    const auto ops = clipped(op::ClipRect{{0, 0}, {200, 200}}, op::MarkerSize{20},
                             op::PolyMarker{.type = 2, .points = {{100, 100}, {300, 100}}});
    // One marker lies outside the clip rectangle, so the group cannot be passed whole. Each marker
    // is drawn in strokes, and the one inside stays complete.
    EXPECT_THAT(OpsOfKind<op::PolyMarker>(ops), IsEmpty());
    EXPECT_THAT(StrokesOf(ops), testing::Contains(Outline{{100, 110}, {100, 90}}));
    for (const Outline& stroke : StrokesOf(ops))
        EXPECT_LE(BoundsOf(stroke).right, 200);
}

// The hole starts straight above the point where the outer contour ends.
std::vector<StoredOp> FrameThrough(Translation& xlat) {
    return xlat(op::PathBegin{}, Shape({{50, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}}), Shape(Box(50, 20, 80, 80)),
                op::PathEnd{});
}

TEST(TranslatorFigures, HoleIsCutOutAndOutlinesAreClosed) {
    Translation xlat{{{Polygon}, {Polyline}, {EdgeVisible}}};
    const auto ops = FrameThrough(xlat);
    // The fill is drawn with hidden edges, since its parts meet along lines that belong to neither
    // contour. The two true outlines follow as polylines.
    EXPECT_THAT(CodesOf(ops), ElementsAre(EdgeVisible, Polygon, Polygon, EdgeVisible, Polyline, Polyline));
    EXPECT_EQ(Coverage(PolygonsOf(ops), {60, 50}), 0);
    // A coverage of exactly 1 also shows that the parts do not overlap here.
    EXPECT_EQ(Coverage(PolygonsOf(ops), {30, 50}), 1);
    for (const op::Polyline& outline : OpsOfKind<op::Polyline>(ops))
        EXPECT_EQ(outline.points.front(), outline.points.back());
}

TEST(TranslatorFigures, FlavourChoosesTheForm) {
    // The number beside PathBegin decides whether the contours pass as they are, with 0 and 1, or
    // are merged into one polygon, with 2. Without polygons they become lines, five for the outer
    // contour and four for the hole, counting the sides that close them.
    const std::pair<std::vector<Cap>, std::vector<Gop>> cases[] = {
        {{{Polygon}, {PathBegin, 1}, {PathEnd}}, {PathBegin, Polygon, Polygon, PathEnd}},
        {{{Polygon}, {PathBegin, 2}, {PathEnd}}, {Polygon}},
        {{{Polygon}, {PathBegin}, {PathEnd}}, {PathBegin, Polygon, Polygon, PathEnd}},
        {{}, {MoveTo, LineTo, LineTo, LineTo, LineTo, LineTo, MoveTo, LineTo, LineTo, LineTo, LineTo}},
    };
    for (const auto& [caps, codes] : cases) {
        Translation xlat{caps};
        EXPECT_EQ(CodesOf(FrameThrough(xlat)), codes);
    }
}

TEST(TranslatorFigures, ArcIsFlattenedWithoutItsCentreAndClippedAsAWhole) {
    Translation xlat{{{Polygon}, {Arc}}};
    const auto disc = [&] {
        return PolygonsOf(xlat(op::PathBegin{}, op::MoveTo{{500, 500}}, op::Arc{.rx = 100, .ry = 100}, op::PathEnd{}));
    };
    const Outline rim = disc().at(0);
    EXPECT_EQ(rim.size(), 57u);
    // The centre is at distance 0 from itself, so this check would also catch the move to it being
    // left in the contour.
    for (const Point point : rim)
        EXPECT_NEAR(std::hypot(point.x - 500, point.y - 500), 100, 1.5);

    // The corners of this box are only about 71 from the centre, so the whole rim of radius 100
    // lies outside it. Points clipped one by one would leave nothing; clipped as an area, the
    // figure is the box.
    xlat(op::ClipRect{{450, 450}, {550, 550}});
    EXPECT_EQ(Coverage(disc(), {500, 500}), 1);
}

TEST(TranslatorFigures, CurveIsFlattenedOnlyWithinAFigure) {
    Translation xlat{{{Polygon}, {Bezier}}};
    const op::Bezier curve{{0, 0}, {300, 600}, {600, 600}, {900, 0}};
    const auto ops = xlat(op::PathBegin{}, op::MoveTo{{0, 0}}, curve, op::PathEnd{}, curve);
    // The destination takes curves, yet one inside a figure has to become points of its polygon.
    // The same curve after PathEnd passes as it is.
    EXPECT_THAT(CodesOf(ops), ElementsAre(Polygon, Bezier));
    EXPECT_EQ(ops[0].As<op::Polygon>().points.size(), 10u);
}

TEST(TranslatorFigures, GrowBeyondWhatOneOperatorHolds) {
    Translation xlat{{{Polygon}, {Polyline}, {EdgeVisible}}};
    xlat(op::PathBegin{}, op::MoveTo{{900, 0}});
    for (int y = 0; y < 20000; ++y)
        ASSERT_OK(xlat.Try(op::LineTo{MakePoint(y % 2, y)}));
    // With the first and last points the figure has 20002. The left side wavers between 0 and 1,
    // far from the point tested, so a missing stretch near y = 19000 would show as no coverage.
    EXPECT_EQ(Coverage(PolygonsOf(xlat(op::LineTo{{900, 20000}}, op::PathEnd{})), {500, 19000}), 1);
}

TEST(TranslatorArcs, RestrictionDecidesBetweenPassingAndFlattening) {
    const op::Arc circle{.rx = 100, .ry = 100};
    const op::Arc ellipse{.rx = 100, .ry = 50};
    const op::Arc quarter{.end = kQuarterTurn, .rx = 100, .ry = 100};
    // The shape is taken by value, so the shapes above stay unturned for the cases after.
    const auto turned = [](op::Arc arc, Angle rotation) { return arc.rotation = rotation, arc; };
    // The value is the number that the destination declares beside Pie. Judging by the cases, 1
    // refuses a turned ellipse and 2 takes one turned by a quarter; 4 takes parts of circles but
    // no ellipse; 5 takes whole ellipses and 7 whole circles; 6 refuses even a circle. With 11, a
    // pie's point may lie 2 units from the arc's centre but not 3.
    const struct {
        std::uint16_t value;
        op::Pie pie;
        bool passes;
    } cases[] = {
        {1, {ellipse}, true},
        {1, {turned(ellipse, kQuarterTurn)}, false},
        {2, {turned(ellipse, kQuarterTurn)}, true},
        {2, {turned(ellipse, 100)}, false},
        {2, {turned(quarter, kQuarterTurn)}, false},
        {2, {{.skew = 0x2000, .rx = 100, .ry = 100}}, false},
        {2, {quarter, {100, 0}}, false},
        {4, {quarter}, true},
        {4, {ellipse}, false},
        {5, {ellipse}, true},
        {5, {quarter}, false},
        {6, {circle}, false},
        {7, {circle}, true},
        {7, {ellipse}, false},
        {11, {quarter, {2, -2}}, true},
        {11, {circle, {3, 0}}, false},
        {11, {turned(circle, 100)}, false},
    };
    for (const auto& test : cases)
        EXPECT_EQ(Translation({{Polygon}, {Pie, test.value}})(test.pie).at(0).word, test.passes ? Pie : Polygon)
            << &test - cases;
}

TEST(TranslatorArcs, FlattenedShapesTakeStepsByTheirSize) {
    const auto rimOf = [](const op::ArcClosed& ellipse) { return PolygonsOf(Translation{{{Polygon}}}(ellipse)).at(0); };
    EXPECT_EQ(rimOf({.rx = 3, .ry = 5, .centre = {500, 500}}).size(), 13u);
    EXPECT_EQ(rimOf({.rx = 40, .ry = 60, .centre = {500, 500}}).size(), 73u);
    // With equal radii a quarter turn of skew still gives a circle.
    for (const Point point : rimOf({.skew = kQuarterTurn, .rx = 100, .ry = 100, .centre = {500, 500}}))
        EXPECT_NEAR(std::hypot(point.x - 500, point.y - 500), 100, 1.5);

    const auto circle = [](std::uint16_t value) {
        return Translation{{{Arc, value}}}(op::MoveTo{{500, 500}}, op::Arc{.rx = 100, .ry = 100});
    };
    EXPECT_THAT(CodesOf(circle(7)), ElementsAre(MoveTo, Arc));
    const auto strokes = StrokesOf(circle(6));
    ASSERT_EQ(strokes.size(), 1u);
    // The 57 points are 56 steps around the rim and the start repeated at the end.
    EXPECT_EQ(strokes[0].size(), 57u);
    // The stroke starts on the rim, so no line runs out to it from the centre.
    EXPECT_EQ(strokes[0].front(), (Point{600, 500}));
    EXPECT_EQ(strokes[0].back(), strokes[0].front());
}

TEST(TranslatorArcs, HollowWholePieIsARimWithoutItsCentre) {
    Translation xlat{{{Polygon}, {FillStyle}}};
    const auto ops =
        xlat(op::FillStyle{qv::FillStyle::Hollow}, op::MoveTo{{500, 500}}, op::Pie{{.rx = 100, .ry = 100}, {0, 0}});
    EXPECT_THAT(PolygonsOf(ops), IsEmpty());
    const auto strokes = StrokesOf(ops);
    ASSERT_EQ(strokes.size(), 1u);
    EXPECT_EQ(strokes[0].front(), strokes[0].back());
    // A side drawn to the pie's point would leave the rim, and each of its ends is checked here.
    for (const Point point : strokes[0])
        EXPECT_NEAR(std::hypot(point.x - 500, point.y - 500), 100, 1.5);
}

TEST(TranslatorArcs, PassedShapesAreScaledAndTurnedOnce) {
    for (const std::uint16_t value : {0, 2}) {
        Translation xlat{{{Arc, value}}, "DSTROT=90"};
        xlat.dest.width = xlat.dest.height = 500;
        const auto arc = xlat(op::Arc{.end = kQuarterTurn, .rx = 100, .ry = 40}).at(0).As<op::Arc>();
        // The turn is kept in the rotation with either value, but with 2 the start is moved along
        // by a quarter as well. The size is halved with the destination: 40 becomes 20.
        EXPECT_EQ(arc.rotation, kQuarterTurn);
        EXPECT_EQ(arc.start, value == 0 ? 0 : kQuarterTurn);
        EXPECT_EQ(arc.ry, 20);
    }
}

TEST(TranslatorArcs, FlattenedShapesRunCounterClockwiseOnThePage) {
    Translation xlat{{{Polygon}}};
    // Both devices count y downwards here, where a positive angle taken as it stands would turn
    // clockwise.
    xlat.source.flags = xlat.dest.flags = {DeviceFlag::Vector, DeviceFlag::YDown};
    const op::MoveTo centre{{500, 500}};
    const auto bounds = [&](const auto& shape) { return OpsOfKind<op::Polygon>(xlat(centre, shape)).at(0).bounds; };
    // The first quarter lies above the centre, from y = 450 to 500, as it would with y upwards.
    EXPECT_EQ(bounds(op::Pie{{.end = kQuarterTurn, .rx = 100, .ry = 50}, centre.to}), (Rect{500, 450, 600, 500}));
    EXPECT_THAT(PolygonsOf(xlat(centre, op::Pie{{.rx = 100, .ry = 50}, centre.to})).at(0),
                testing::Not(testing::Contains(centre.to)));
    EXPECT_EQ(bounds(op::ArcClosed{.rotation = kQuarterTurn, .rx = 60, .ry = 40, .centre = {100, 100}}),
              (Rect{60, 40, 140, 160}));
    // An arc without width draws nothing, and no error is raised.
    EXPECT_THAT(xlat(op::Arc{.rx = 0, .ry = 50}), IsEmpty());
}

TEST(TranslatorColours, TakeTheFormOfTheDestination) {
    // The colour is not in the palette and gets the nearest entry, blue.
    EXPECT_EQ(Translation({{FillColorIndex}})(op::FillColor{{10, 10, 200}}).at(0).As<op::FillColorIndex>().value, 3);
    // A destination without fill colours gets the fill as a line colour.
    EXPECT_EQ(Translation({{LineColorIndex}})(op::FillColor{kRed}).at(0).As<op::LineColorIndex>().value, 2);
    EXPECT_EQ(Translation({{BkColor}})(op::BkColorIndex{2}).at(0).As<op::BkColor>().value, kRed);
    // An index beyond the palette becomes black.
    EXPECT_EQ(Translation({{LineColor}})(op::LineColorIndex{999}).at(0).As<op::LineColor>().value, kBlack);
    // Background and line colours do not fall back on the fill colour; they are dropped.
    EXPECT_THAT(Translation({{FillColor}})(op::BkColor{kRed}, op::LineColorIndex{2}), IsEmpty());
}

TEST(TranslatorColours, AvoidTheBackgroundOnRequest) {
    Translation xlat{{{LineColor}}, "SRCDSTBVIS=ON"};
    // The blue of this colour is 25 from white and the other channels are nearer, so it counts as
    // background. In the next one red is 26 away, which is enough to be kept.
    EXPECT_EQ(xlat(op::LineColor{{240, 250, 230}}).at(0).As<op::LineColor>().value, kBlack);
    EXPECT_EQ(xlat(op::LineColor{{229, 250, 231}}).at(0).As<op::LineColor>().value, (Rgb{229, 250, 231}));

    Translation raster{{{LineColorIndex}}, "SRCDSTBVIS=ON BKGD=0000ff"};
    raster.CollectColours();
    raster(op::LineColor{kBlue});
    // The background opens the table, and the blue line is replaced by the opposite of blue, since
    // black is not the substitute here.
    EXPECT_THAT(raster.State().colourTable->colours, ElementsAre(kBlue, Rgb{255, 255, 0}));

    // A view shows the picture on a background of its own.
    Translation view{{{LineColorIndex}}, "SRC~VWBVIS=ON", "~VW"};
    view.CollectColours();
    view(op::LineColor{{240, 250, 231}});
    EXPECT_THAT(view.State().colourTable->colours, ElementsAre(kWhite, kBlack, Rgb{240, 250, 231}));
}

TEST(TranslatorColours, LargeTableCoarsensOnlyNewColours) {
    ColourTable table;
    const auto added = [&](Rgb colour) { return table.colours.at(ColourTableAdd(table, colour)); };
    added(kWhite);
    // With white this makes 257 colours, and up to this size each one is stored exactly.
    for (int i = 0; i < 256; ++i)
        added({1, 1, static_cast<std::uint8_t>(i)});
    EXPECT_EQ(table.colours.back(), (Rgb{1, 1, 255}));
    EXPECT_EQ(added(kWhite), kWhite);
    // From here a new colour loses its two lowest bits, so 0x57 becomes 0x54, while white, which
    // is stored already, is still found whole.
    EXPECT_EQ(added({0x13, 0x57, 0xFF}), (Rgb{0x10, 0x54, 0xFC}));
    // These colours are multiples of 4 in each channel, so dropping two bits leaves them distinct
    // and each one adds an entry. Beyond 512 entries three bits are dropped, and 0x57 becomes
    // 0x50.
    for (int i = 0; table.colours.size() < 513; ++i)
        added({200, static_cast<std::uint8_t>(i / 64 * 4), static_cast<std::uint8_t>(i * 4)});
    EXPECT_EQ(added({0x13, 0x57, 0xFF}), (Rgb{0x10, 0x50, 0xF8}));
}

TEST(TranslatorColours, PatternsBlendOrPass) {
    const op::FillPattern quarterRed{2, 4, {2, 2, 0, 4}};
    Translation plain{{{FillColor}}};
    plain(op::FillColor{kRed}, op::BkColor{kBlue});
    // A destination without patterns gets one mixed colour: a quarter of the red 255 is 63 and
    // three quarters of the blue are 191, both rounded down.
    EXPECT_EQ(plain(quarterRed).at(0).As<op::FillColor>().value, (Rgb{63, 0, 191}));
    EXPECT_EQ(plain.Try(op::FillPattern{2, 4, {2, 2, 3}}), Status::BadPattern);

    Translation raster{{{FillPattern}, {FillStyle}, {FillColorIndex}, {BkColorIndex}}};
    raster.CollectColours();
    raster(op::BkColorIndex{3}, op::FillColorIndex{2});
    // A raster with patterns takes a real mixture as it is. A pattern that is one plain colour
    // turns into a solid fill instead, here in the background's blue.
    EXPECT_THAT(CodesOf(raster(quarterRed)), ElementsAre(FillPattern));
    const int solid = raster(op::FillPattern{1, 4, {0, 4}}).at(1).As<op::FillColorIndex>().value;
    // The index belongs to the collected table, so it is looked up there and not in the palette.
    EXPECT_EQ(raster.State().colourTable->colours.at(solid), kBlue);
}

TEST(TranslatorColours, PageColourIsPaintedAndTheAttributesComeBack) {
    Translation xlat{{{Polygon}, {FillColor}, {FillStyle}, {EdgeVisible}}};
    xlat(op::FillColor{kRed}, op::FillStyle{qv::FillStyle::Hollow});
    const auto ops = xlat(op::PageColor{kBlue});
    // The fill is made solid and the edges hidden before the page is painted, and then all three
    // attributes are set back to what the drawing had chosen.
    ASSERT_THAT(CodesOf(ops),
                ElementsAre(FillStyle, EdgeVisible, FillColor, Polygon, FillStyle, EdgeVisible, FillColor));
    EXPECT_EQ(ops[2].As<op::FillColor>().value, kBlue);
    EXPECT_EQ(ops[3].As<op::Polygon>().bounds, (Rect{0, 0, 1000, 1000}));
    EXPECT_EQ(ops[4].As<op::FillStyle>().value, qv::FillStyle::Hollow);
    EXPECT_EQ(ops[6].As<op::FillColor>().value, kRed);
}

TEST(TranslatorImages, BandsForARasterAreIndexedPlacedScaledAndCropped) {
    Translation xlat{{{PixmapBand}, {ColorMap}}};
    xlat.CollectColours();
    xlat.source.x = 100;
    xlat.source.y = 80;
    xlat.dest.width = xlat.dest.height = 100;
    const auto colourAt = [&](const Band& band, int x, int y) {
        return xlat.State().colourTable->colours.at(PixGet(band, x, y));
    };

    // A band pixel is 50 source units, and the first column lies left of the picture.
    auto ops = xlat(op::PixelSize{2, 2}, op::Palette{{kBlue, kRed}}, op::ColorMap{1, Opacity::Transparent},
                    BandOf({.bits = 1, .width = 3, .rows = 1, .firstRow = 4, .x = 1}, {0, 1, 0}));
    // Index 1 of the source's palette is red. In the collected table it comes third, after white
    // and blue, so the index becomes 2.
    EXPECT_EQ(ops.at(0).As<op::ColorMap>().index, 2);
    Band band = BandIn(ops.at(1));
    // The columns run from 50 to 200, which is -50 to 100 from the source's edge and -5 to 10 in
    // the destination; cropping leaves ten. The row from 200 to 250 is 120 to 170 from the
    // source's 80, so rows 12 to 16. The rows are counted from the top although the source has y
    // upwards.
    EXPECT_EQ((std::array{band.x, band.firstRow, band.width, band.rows}), (std::array{0, 12, 10, 5}));
    EXPECT_EQ(colourAt(band, 4, 16), kRed);
    EXPECT_EQ(colourAt(band, 5, 12), kBlue);

    ops = xlat(BandOf({.bits = 24, .width = 2, .rows = 1, .firstRow = 2, .x = 2}, {0x000000, 0x123456}));
    band = BandIn(ops.at(0));
    // The pixels now hold colours and not indices, so the palette set before must play no part.
    EXPECT_EQ(colourAt(band, 0, 2), kBlack);
    EXPECT_EQ(colourAt(band, 9, 4), (Rgb{0x12, 0x34, 0x56}));
}

TEST(TranslatorImages, BandsKeepTheirShareOfAVectorPicture) {
    Translation xlat{{{PixmapBand, 27}, {PixelSize}, {Palette}}, {}, "CMF"};
    xlat.source.flags = {DeviceFlag::Vector, DeviceFlag::YDown};
    xlat.dest.width = xlat.dest.height = 2000;
    xlat.dest.pitchX = xlat.dest.pitchY = 200;
    const auto ops =
        xlat(op::PixelSize{10, 10}, BandOf({.bits = 4, .width = 2, .rows = 1, .firstRow = 20, .x = 30}, {0xA, 0x7}));
    EXPECT_EQ(ops.at(0).As<op::PixelSize>().x, 10);  // 10 source units, so 20 of the destination's.
    // Then, before the band, the area it spans from its first corner to its last, with y upward; it is placed in it.
    const op::ImageArea area = ops.at(1).As<op::PixelSize>().area.value();
    EXPECT_EQ(
        (std::array<int, 6>{area.box.left, area.box.top, area.box.right, area.box.bottom, area.columns, area.rows}),
        (std::array<int, 6>{600, 1600, 640, 1580, 2, 1}));
    const Band band = BandIn(ops.at(2));
    // The area already holds the place, so the band itself starts at the origin, with its pixels
    // unchanged.
    EXPECT_EQ(band.Place(), (Point{0, 0}));
    EXPECT_THAT(band.Row(0), ElementsAre(0xA, 0x7));

    const auto planar = xlat(BandOf({.form = BandForm::Planar, .bits = 1, .width = 2, .rows = 1}, {1, 0}));
    EXPECT_THAT(CodesOf(planar), ElementsAre(PixelSize, PixmapBand));
}

TEST(TranslatorImages, BandsTakeTheDepthOfAMetafileOrAView) {
    const auto pixels = [](Translation& xlat, int bits, Pixel second) {
        const auto ops = xlat(op::Palette{{kBlue, kRed}}, BandOf({.bits = bits, .width = 2, .rows = 1}, {0, second}));
        const Band band = BandIn(ops.back());
        return std::array{static_cast<Pixel>(band.bits), PixGet(band, 0, 0), PixGet(band, 1, 0)};
    };
    Translation indexed{{{PixmapBand, 31}, {PixelSize}}, {}, "WMF"};
    // The source's blue and red are looked up in the destination's palette, where they are 3 and
    // 2, and the depth becomes its two bits.
    EXPECT_THAT(pixels(indexed, 8, 1), ElementsAre(2, 3, 2));
    // True colours go to the nearest entries: black is 1, and the darker red is still 2.
    EXPECT_THAT(pixels(indexed, 24, 0xF00000), ElementsAre(2, 1, 2));

    Translation direct{{{PixmapBand, 31}, {PixelSize}}, {}, "WMF"};
    direct.dest.bits = 24;
    direct.dest.paletteInfo = {};
    // A destination without a palette gets the colours themselves.
    EXPECT_THAT(pixels(direct, 1, 1), ElementsAre(24, 0x0000FF, 0xFF0000));

    Translation view{{{PixmapBand}, {Palette}}, {}, "~~~"};
    // A view keeps the indices and only widens the pixels from three bits to four.
    EXPECT_THAT(pixels(view, 3, 5), ElementsAre(4, 0, 5));
}

TEST(TranslatorImages, DestinationWithoutBandsGetsAWarning) {
    Translation xlat{{}};
    // The lost band is no failure: the operator succeeds, nothing is written, and the warning is
    // left with the source's job.
    EXPECT_THAT(xlat(BandOf({.bits = 1, .width = 1, .rows = 1}, {1})), IsEmpty());
    EXPECT_EQ(JobNextWarning(xlat.source.job), Warning::RasterDataLost);
}

}  // namespace
}  // namespace qv
