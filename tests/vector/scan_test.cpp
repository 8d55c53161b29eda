// The scan converter and the step that drives it.

#include <cmath>
#include <random>
#include <set>

#include "drawing_rig.h"
#include "raster/band_access.h"
#include "vector/scan/edge_table.h"

namespace qv {
namespace {

using testing::ElementsAre;

// Leaves the outline undrawn, so that what a test sees is the inside of the figure alone.
constexpr op::EdgeVisible kNoEdges{Edges::Hidden};

TEST(Scan, AFillLeavesOutItsBottomRowAndRightColumn) {
    DrawingRig rig{6, 6};
    // On row y the slanted side crosses at x = 5 - y, and that column is left out: row 0 fills
    // columns 0 to 4, row 4 column 0 alone, and row 5 nothing.
    rig.Add(kNoEdges).Polygon({{0, 0}, {5, 0}, {0, 5}});
    EXPECT_THAT(rig.Rows(), ElementsAre("#####.", "####..", "###...", "##....", "#.....", "......"));
}

TEST(Scan, AFigureThatTheDrawingLeavesOpenIsStillFilled) {
    DrawingRig rig{6, 6};
    // No line leads back from (0, 5) to (0, 0) and nothing ends the path. The side down column 0
    // has to be supplied, or the rows would have a right end and no left one.
    rig.Add(kNoEdges, op::PathBegin{}, op::MoveTo{{0, 0}}, op::LineTo{{5, 0}}, op::LineTo{{0, 5}});
    EXPECT_THAT(rig.Rows(), ElementsAre("#####.", "####..", "###...", "##....", "#.....", "......"));
}

TEST(Scan, TheClipRectangleHoldsUntilItIsSwitchedOff) {
    DrawingRig rig{8, 8};
    rig.Add(op::ClipRect{{2, 2}, {5, 5}}).Box({0, 0, 7, 7}).Line({0, 0}, {7, 7});
    // The last member, 0, switches the clip off. This line on row 7 lies outside the old rectangle
    // and would vanish if the clip still held.
    rig.Add(op::ClipRect{{}, {}, 0}).Line({0, 7}, {1, 7});
    // The fill stops short of the rectangle's right and bottom sides and keeps to columns and rows
    // 2 to 4. The diagonal line includes the end at which it is cut, hence the lone pixel at (5,
    // 5).
    EXPECT_THAT(rig.Rows(), ElementsAre("........", "........", "..###...", "..###...", "..###...", ".....#..",
                                        "........", "##......"))
        << "The box's edges lie beyond the rectangle, whose sides draw none";
}

// Away from the outline, by a pixel either way, the cut box is the turned oblong.
TEST(Scan, TheClipRectangleTurnsWithThePicture) {
    DrawingRig clipped{21, 21, "DSTROT=30"};
    // The box reaches well past the rectangle on all four sides, so the shape that remains is the
    // rectangle's own.
    clipped.Add(kNoEdges, op::ClipRect{{3, 7}, {17, 13}}).Box({-10, -10, 30, 30});
    DrawingRig oblong{21, 21, "DSTROT=30"};
    oblong.Add(kNoEdges).Box({3, 7, 17, 13});
    const std::vector<std::string> cut = clipped.Rows();
    const std::vector<std::string> wanted = oblong.Rows();
    // True where the nine pixels around (x, y) agree in the wanted picture. Pixels next to the
    // outline, where rounding may differ, are thus not compared. It reads one pixel beyond on each
    // side, so the caller must keep x and y off the border; at 0 the unsigned subtraction would
    // wrap.
    const auto sameAround = [&](std::size_t x, std::size_t y) {
        for (std::size_t row = y - 1; row <= y + 1; ++row) {
            if (wanted[row].substr(x - 1, 3) != std::string(3, wanted[y][x]))
                return false;
        }
        return true;
    };
    int inked = 0;
    for (std::size_t y = 1; y + 1 < wanted.size(); ++y) {
        for (std::size_t x = 1; x + 1 < wanted[y].size(); ++x) {
            if (sameAround(x, y)) {
                EXPECT_EQ(cut[y][x], wanted[y][x]) << x << ", " << y;
            }
            inked += cut[y][x] == '#';
        }
    }
    // Two blank pictures would agree everywhere, so there must be ink as well. The rectangle
    // covers 14 by 6, or 84 units, which leaves ample room above 40.
    EXPECT_GT(inked, 40);
}

TEST(Scan, ThePageColourCoversTheFirstRowToo) {
    DrawingRig rig{3, 2};
    EXPECT_THAT(rig.Add(op::PageColor{{255, 0, 0}}).Rows(), ElementsAre("RRR", "RRR"));
}

// The first column whose centre lies at or right of the side's crossing of the row's centre.
TEST(Scan, EdgesAreTheFirstColumnAtOrPastTheirCrossing) {
    for (const Point end : {Point{7, -3}, {-7, -3}, {2, -9}, {-5, -8}, {30000, -29999}, {-30000, -29999}}) {
        const int height = -end.y;
        const ScanEdge edge{{0, 0}, end};
        for (int row = 0; row < height; ++row) {
            // For the end (7, -3), row 1 crosses at 7 / 3 = 2.33 and gives column 3; for (-7, -3)
            // it crosses at -2.33 and gives -2. The 1e-9 keeps a crossing that is exactly a whole
            // number from being pushed up a column by floating-point error. The long ends run for
            // almost 30000 rows, where a small error in the slope would add up.
            const auto crossing = std::ceil(static_cast<double>(end.x) * row / height - 1e-9);
            ASSERT_EQ(edge.XAt(-row), static_cast<int>(crossing)) << end.x << ", " << end.y << " row " << row;
        }
    }
}

TEST(Scan, LinesHaveBothEndsAndTheirWidth) {
    DrawingRig rig{11, 9};
    rig.Line({0, 0}, {10, 3}).Add(op::LineWidth{4}).Line({-30000, 6}, {3, 6});
    // The first line has one pixel in each column: at x = 5 its height is 1.5, which stays on row
    // 1, and at x = 6 it is 1.8, on row 2. A width of 4 at y = 6 covers rows 5 to 8, one above and
    // two below. That line starts far left of the page and still ends exactly in column 3.
    EXPECT_THAT(rig.Rows(), ElementsAre("##.........", "..####.....", "......###..", ".........##", "...........",
                                        "####.......", "####.......", "####.......", "####......."));
}

// A far edge of the drawing's box maps onto the row or column just past the picture; a point on it belongs to the
// last one, whatever the line's width or direction, and a point beyond it to none.
TEST(Scan, APointOnTheFarEdgesIsDrawnOnTheLastRowOrColumn) {
    DrawingRig lines{7, 5};
    lines.Line({0, 5}, {2, 5}).Line({7, 0}, {7, 1}).Line({0, 6}, {6, 6}).Line({2, 1}, {3, 5});
    lines.Add(op::LineWidth{2}).Line({7, 3}, {7, 3}).Add(op::LineWidth{3}).Line({5, 5}, {6, 5});
    EXPECT_THAT(lines.Rows(), ElementsAre("......#", "..#...#", "..#....", "...#.##", "####.##"));

    DrawingRig frame{6, 4};
    frame.Add(op::FillStyle{FillStyle::Hollow}).Box({0, 0, 6, 4}).Line({0, 0}, {6, 4});
    // The end (6, 4) moves to (5, 3) before the line is traced, which changes its slope. At x = 4
    // the height is 4 * 3 / 5 = 2.4, on row 2; with the end left where it was, it would be 4 * 4 /
    // 6 = 2.67, on row 3.
    EXPECT_THAT(frame.Rows(), ElementsAre("######", "###..#", "#..###", "######"));
}

TEST(Scan, DashesKeepTheirPeriodAndRestartAtEverySegment) {
    DrawingRig rig{24, 5};
    std::int16_t y = 0;
    for (const std::int16_t style : {2, 3, 5, -1})
        rig.Add(op::LineStyle{style}).Line({0, y}, {23, y}), ++y;
    // The second segment starts in column 7 with a fresh pattern, so the ink is in columns 0 and
    // 5, then 7, 12, 17 and 22. A pattern that ran on would have inked 10, 15 and 20 instead.
    rig.Add(op::LineStyle{3}).Line({0, y}, {7, y}).Add(op::LineTo{{23, y}});
    EXPECT_THAT(rig.Rows(),
                ElementsAre("#######..#######..######", "#....#....#....#....#...", "#######..#...#######..#.",
                            "########################", "#....#.#....#....#....#."));
}

// Each style's own pattern, a pixel that the period does not count being drawn; style 7 repeats style 2.
TEST(Scan, EveryLineStyleHasItsDashPattern) {
    DrawingRig rig{24, 4};
    std::int16_t y = 0;
    for (const std::int16_t style : {1, 4, 6, 7})
        rig.Add(op::LineStyle{style}).Line({0, y}, {23, y}), ++y;
    // Style 1 has 15 pixels on and 2 off, style 4 has 1 on and 2 off, and style 6 has 7 on, then 2
    // off, 1 on, 2 off, 1 on and 2 off, a period of 15.
    EXPECT_THAT(rig.Rows(), ElementsAre("###############..#######", "#..#..#..#..#..#..#..#..",
                                        "#######..#..#..#######..", "#######..#######..######"));
}

TEST(Scan, EachFillStyleHasItsHatch) {
    // Indexed by the style less 3, so the order of the entries must match the style numbers and
    // their count the bounds of the loop below.
    const std::vector<std::string> hatches[] = {
        {"#.......", ".#......", "..#.....", "...#....", "....#...", ".....#..", "......#.", ".......#"},
        {".......#", "......#.", ".....#..", "....#...", "...#....", "..#.....", ".#......", "#......."},
        {"#......#", ".#....#.", "..#..#..", "...##...", "...##...", "..#..#..", ".#....#.", "#......#"},
        {"#.......", "#.......", "#.......", "#.......", "#.......", "#.......", "#.......", "#......."},
        {"########", "........", "........", "........", "........", "........", "........", "........"},
        {"########", "#.......", "#.......", "#.......", "#.......", "#.......", "#.......", "#......."},
    };
    for (int style = 3; style <= 8; ++style) {
        DrawingRig rig{8, 8};
        rig.Add(kNoEdges, op::FillColorIndex{1}, op::FillStyle{static_cast<FillStyle>(style)}).Box({0, -1, 9, 8});
        EXPECT_EQ(rig.Rows(), hatches[style - 3]) << style;
    }
}

TEST(Scan, HatchesAlignToThePageAndMayLetTheBackgroundThrough) {
    DrawingRig rig{12, 5};
    rig.Add(kNoEdges, op::FillColorIndex{DrawingRig::kGreen}).Box({0, -1, 12, 5});
    rig.Add(op::FillColorIndex{1}, op::BkColorIndex{DrawingRig::kRed}, op::FillStyle{FillStyle::FirstHatch});
    // The first box is still opaque and paints red between its lines; the second lets the green
    // below show.
    rig.Box({1, -1, 6, 5}).Add(op::BkMode{Opacity::Transparent}).Box({6, -1, 11, 5});
    // The hatch's lines fall on rows 0 and 4 and columns 4 and 8 of the page. Counted from the
    // left sides of the boxes, 1 and 6, they would stand in columns 1, 5, 6 and 10.
    EXPECT_THAT(rig.Rows(),
                ElementsAre("G##########G", "GRRR#RGG#GGG", "GRRR#RGG#GGG", "GRRR#RGG#GGG", "G##########G"));
}

TEST(Scan, APatternOfAnySizeRepeats) {
    DrawingRig rig{7, 4};
    rig.Add(kNoEdges, op::BkColorIndex{0}, op::FillPattern{3, 3, {1, 2, 0, 1, 2, 3}}).Box({-2, -1, 9, 4});
    // Row 3 repeats row 0 and column 3 repeats column 0. A size of 3 does not divide the 8 bits of
    // a byte, so a repeat by whole bytes would show here.
    EXPECT_THAT(rig.Rows(), ElementsAre("#..#..#", ".##.##.", "#######", "#..#..#"));
}

TEST(Scan, TransparentIndexesOfAnImageAreNotPainted) {
    DrawingRig rig{4, 1};
    rig.Add(op::Palette{{kWhite, {255, 0, 0}}}, op::ColorMap{0, Opacity::Transparent}).Line({0, 0}, {3, 0});
    GraphOp image;
    MutableBand band;
    ASSERT_OK(BandAlloc({.bits = 1, .width = 4, .rows = 1}, image, band));
    // Columns 1 and 2 get index 1, red. The outer two hold index 0, the transparent one, and there
    // the black line drawn earlier must survive; an opaque image would turn them white.
    PixFill(band, 1, 0, 2, 1);
    ASSERT_OK(rig.source.ops.Write(image));
    EXPECT_THAT(rig.Rows(), ElementsAre("#RR#"));
}

// 300 colours make the strips 16 bits deep, so that the page needs two of them.
Picture BusyPage(std::string_view settings) {
    DrawingRig rig{1500, 1500, settings};
    // Drawn before the attributes below are set. The caller checks this column and the blank one
    // beside it, which the random lines cannot reach: their points start at x = 10 and their width
    // is at most 9.
    rig.Line({0, 0}, {0, 1499});
    // The fixed seed gives each call the same page, without which two settings could not be
    // compared.
    std::mt19937 random{1};
    const auto point = [&] { return MakePoint(10 + random() % 1490, random() % 1500); };
    for (int i = 0; i < 300; ++i) {
        // The red wraps round after 32 steps and the green then moves on, so the 300 colours
        // differ: i = 1 gives (8, 0, 128) and i = 33 gives (8, 16, 128).
        const Rgb colour{static_cast<std::uint8_t>(i * 8), static_cast<std::uint8_t>(i / 32 * 16), 128};
        rig.Add(op::LineColor{colour}, op::LineWidth{static_cast<std::int16_t>(i % 9)}).Line(point(), point());
    }
    rig.Add(op::FillStyle{FillStyle::Hollow}, op::LineWidth{9}, op::LineStyle{1}).Polygon({point(), point(), point()});
    // Painted and stroked glyphs, turned so that each crosses many strips.
    for (const char* typeface : {"Times New Roman", "DEFAULT"}) {
        const auto id = static_cast<std::int16_t>(rig.source.fonts.size() + 1);
        FontAdd(rig.source, typeface, id);
        TagSet(*rig.source.tags, Concat("SRCSF", typeface), typeface);
        rig.Add(op::SelectFont{id}, op::CharSize{60, 150}, op::TextAngle{kQuarterTurn / 3});
        rig.Add(op::MoveTo{MakePoint(100, id * 600)}, op::Text{"Banded Hxg%"});
    }
    return rig.Rasterise().pages.at(0);
}

// Settings from the command line are upper-cased; a face that is not there gives way to the default typeface.
TEST(Scan, TextFindsItsFaceInAnyCaseAndElseTheDefault) {
    const auto paint = [](std::string_view typeface) {
        DrawingRig rig{200, 60};
        FontAdd(rig.source, "Own", 1);
        TagSet(*rig.source.tags, "SRCSFOwn", typeface);
        rig.Add(op::SelectFont{1}, op::CharSize{20, 40}, op::MoveTo{{10, 40}}, op::Text{"Hxg"});
        return rig.Rasterise();
    };
    const RasterResult named = paint("Arial");
    ASSERT_OK(named.status);
    for (const std::string_view typeface : {"ARIAL", "arial"}) {
        const RasterResult result = paint(typeface);
        ASSERT_OK(result.status) << typeface;
        EXPECT_TRUE(result.pages.at(0).pixels == named.pages.at(0).pixels) << typeface;
    }
    const RasterResult missing = paint("NOSUCH");
    ASSERT_OK(missing.status);
    // Both checks are needed: a blank page would also differ from Arial, and ink alone would not
    // show that the face had changed.
    EXPECT_GT(std::ranges::count(missing.pages.at(0).pixels, kBlack), 0);
    EXPECT_FALSE(missing.pages.at(0).pixels == named.pages.at(0).pixels);
}

TEST(Scan, ThePictureDoesNotDependOnTheBandBudget) {
    const Picture small = BusyPage("BUFFERSIZE=1");
    EXPECT_TRUE(small.pixels == BusyPage("BUFFERSIZE=60000").pixels);
    // The first line was drawn before any attribute that the page ends with.
    for (int y = 0; y < small.height; ++y)
        ASSERT_TRUE(small.At(0, y) == kBlack && small.At(1, y) == kWhite) << y;
}

// More colours than a palette of 16384 entries holds: past the first 256, each keeps the top five bits of its channels.
TEST(Scan, ADrawingOfManyThousandColoursKeepsEachCloseAndTheFirstExact) {
    constexpr int kSide = 200;
    DrawingRig rig{kSide, kSide, "DSTDEP=24"};
    const auto colourAt = [](int x, int y) {
        return Rgb{static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y),
                   static_cast<std::uint8_t>(x * 37 + y * 101)};
    };
    // Red is x and green is y, so no two pixels share a colour. The order of the loops decides
    // which colours come first: 200 on row 0 and 56 more on row 1 make the pixel at (55, 1) the
    // 256th.
    for (std::int16_t y = 0; y < kSide; ++y) {
        for (std::int16_t x = 0; x < kSide; ++x)
            rig.Add(op::LineColor{colourAt(x, y)}).Line({x, y}, {x, y});
    }
    const RasterResult result = rig.Rasterise();
    ASSERT_OK(result.status);
    const Picture& page = result.pages.at(0);
    std::set<std::uint32_t> colours;
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            const Rgb drawn = page.At(x, y);
            const Rgb wanted = colourAt(x, y);
            // Dropping the low three bits can lower a channel by 7 at most and never raises it: 55
            // becomes 48.
            const auto close = [](std::uint8_t a, std::uint8_t b) { return a <= b && b - a < 8; };
            ASSERT_TRUE(close(drawn.red, wanted.red) && close(drawn.green, wanted.green) &&
                        close(drawn.blue, wanted.blue))
                << x << ", " << y;
            colours.insert(drawn.red << 16 | drawn.green << 8 | drawn.blue);
        }
    }
    // Five bits leave red and green 25 values each below 200, and blue up to 32, so as many as
    // 20000 colours can come out.
    EXPECT_GT(colours.size(), 16384U);
    EXPECT_TRUE(page.At(55, 1) == colourAt(55, 1));  // The 256th colour is still exact.
}

TEST(Scan, AttributesCarryOverToTheNextPage) {
    DrawingRig rig{3, 1};
    // The colour is set once, ahead of the page break; if the new page reset it, the second dot
    // would not be blue.
    rig.Add(op::LineColorIndex{DrawingRig::kBlue}).Line({0, 0}, {0, 0}).Add(op::Page{}).Line({2, 0}, {2, 0});
    const RasterResult result = rig.Rasterise();
    ASSERT_EQ(result.pages.size(), 2U);
    EXPECT_THAT(result.pages[0].Rows(), ElementsAre("B.."));
    EXPECT_THAT(result.pages[1].Rows(), ElementsAre("..B"));
}

TEST(Scan, APageBreakBeforeAnyDrawingLeavesTheFirstPageBlank) {
    DrawingRig rig{3, 1};
    rig.Add(op::Page{}).Line({1, 0}, {1, 0});
    const RasterResult result = rig.Rasterise();
    ASSERT_EQ(result.pages.size(), 2U);
    EXPECT_THAT(result.pages[0].Rows(), ElementsAre("..."));
    EXPECT_THAT(result.pages[1].Rows(), ElementsAre(".#."));
}

TEST(Scan, GreyBecomesHalfInkAtOneBit) {
    for (const char* method : {"HALF", "DITH", "DIFF"}) {
        DrawingRig rig{32, 32, Concat("DSTDEP=1 SRCDSTCPROC=", method)};
        rig.Add(kNoEdges, op::FillColor{{128, 128, 128}}).Box({0, -1, 32, 32});
        // The page has 32 * 32 = 1024 pixels and a grey of 128 should ink about half of them. The
        // margin lets the methods differ in their patterns.
        EXPECT_NEAR(std::ranges::count(rig.Rasterise().pages.at(0).pixels, kBlack), 512, 64) << method;
    }
}

// Whichever span paints a pixel, its threshold is that of its place on the page.
TEST(Scan, DitherIsTiedToThePage) {
    for (const char* settings :
         {"DSTDEP=1 SRCDSTCPROC=HALF", "DSTDEP=1 SRCDSTCPROC=DITH", "DSTDEP=4 SRCDSTCPROC=DITH"}) {
        const auto paint = [&](std::vector<Rect> boxes) {
            DrawingRig rig{32, 32, settings};
            rig.Add(kNoEdges, op::FillColor{{100, 140, 180}});
            for (const Rect& box : boxes)
                rig.Box(box);
            return rig.Rasterise().pages.at(0).pixels;
        };
        // The three boxes meet at columns 3 and 13 without overlapping, as a fill leaves out its
        // right column. A pattern counted from the start of a span would be shifted at these
        // uneven places and differ from that of the single box.
        EXPECT_EQ(paint({{0, -1, 3, 32}, {3, -1, 13, 32}, {13, -1, 32, 32}}), paint({{0, -1, 32, 32}})) << settings;
    }
}

TEST(Scan, TheUserCanCancel) {
    DrawingRig rig{4, 4};
    rig.dest.cancel = [](JobStatus&) { return true; };
    EXPECT_EQ(rig.Rasterise().status, Status::UserAbort);
}

}  // namespace
}  // namespace qv
