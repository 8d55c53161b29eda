// Tracing pictures into polygons.

#include "vector/trace/tracer.h"

#include "raster/colour.h"
#include "support/raster.h"

namespace qv {
namespace {

using testing::ElementsAre;
using Outline = std::vector<Point>;

// Each call traces into a device and a stream of its own, so nothing is left over from an earlier
// picture. The failed checks here do not stop the test that called.
std::vector<StoredOp> Trace(StoredImage& image) {
    Device traced;
    OpStream ops;
    AppendStep append{ops};
    EXPECT_OK(TraceRun(image, traced, append));
    EXPECT_TRUE(traced.IsVector() && !traced.IsRaster());
    return AllOps(ops);
}

std::vector<Outline> Outlines(const PixelGrid& grid, std::string_view settings = {}) {
    StoredImage image{grid, 24, {}, settings};
    std::vector<Outline> outlines;
    for (const op::Polygon& polygon : OpsOfKind<op::Polygon>(Trace(image)))
        outlines.push_back(polygon.points);
    return outlines;
}

// Fills the pixels whose centres lie inside an outline of level and upright edges.
void Paint(const Outline& outline, std::uint32_t value, PixelGrid& grid) {
    const Rect bounds = BoundsOf(outline);
    for (int y = bounds.top; y < bounds.bottom; ++y) {
        // An edge counts when just one of its ends has a y at or before the row, so level edges
        // and the empty edge of a repeated closing point never do. For the unit square, row 0
        // meets upright edges at 1 and 0; sorted, they fill column 0 alone. Taking the x of one
        // end is right only because the edges are upright, so outlines straightened by a tolerance
        // cannot be painted here.
        std::vector<int> crossings;
        for (std::size_t i = 0; i < outline.size(); ++i)
            if ((outline[i].y <= y) != (outline[(i + 1) % outline.size()].y <= y))
                crossings.push_back(outline[i].x);
        std::ranges::sort(crossings);
        for (std::size_t i = 0; i + 1 < crossings.size(); i += 2)
            std::fill(grid[y].begin() + crossings[i], grid[y].begin() + crossings[i + 1], value);
    }
}

// Later polygons paint over earlier ones, and a fill colour holds until the next FillColor, so the
// order of the operators matters. A pixel that no polygon covers keeps 0xFFFFFFFF, which no 24-bit
// pixel can equal, and so shows up in a comparison.
PixelGrid Repainted(StoredImage& image) {
    PixelGrid grid(image.height, std::vector<std::uint32_t>(image.width, 0xFFFFFFFF));
    std::uint32_t fill = 0;
    for (const StoredOp& op : Trace(image)) {
        if (op.word == Gop::FillColor)
            fill = PixelOf(op.As<op::FillColor>().value);
        if (op.word == Gop::Polygon)
            Paint(op.As<op::Polygon>().points, fill, grid);
    }
    return grid;
}

TEST(Tracer, ALonePixelIsAClosedSquareInItsColour) {
    StoredImage image{{{1}}, 1, {kBlack, {0x12, 0x34, 0x56}}};
    const auto ops = Trace(image);
    ASSERT_THAT(CodesOf(ops), ElementsAre(Gop::LineColor, Gop::FillColor, Gop::Polygon));
    EXPECT_EQ(ops[1].As<op::FillColor>().value, (Rgb{0x12, 0x34, 0x56}));
    // The lone pixel repeats its first corner at the end; the regions in the test of clockwise
    // outlines do not.
    EXPECT_EQ(ops[2].As<op::Polygon>().points, (Outline{{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}}));
}

// Readers of files stored bottom row first say so in their flags; their rows still come top row first.
TEST(Tracer, OutlinesGoDownTheRowsWhateverTheReaderSaysOfItsFile) {
    for (const bool storedUpwards : {false, true}) {
        StoredImage image{{{1}}, 1, {kBlack, kWhite}};
        if (storedUpwards)
            image.flags.Clear(DeviceFlag::YDown);
        Device traced;
        OpStream ops;
        AppendStep append{ops};
        ASSERT_OK(TraceRun(image, traced, append));
        EXPECT_TRUE(traced.flags.Has(DeviceFlag::YDown) && !traced.flags.Has(DeviceFlag::YUp)) << storedUpwards;
    }
}

// In the two-by-two picture one diagonal pair joins through the corner into a single outline and
// the other pair stays apart as two, which makes three.
TEST(Tracer, OutlinesRunClockwiseAlongPixelEdges) {
    EXPECT_THAT(Outlines({{5, 7, 7}, {5, 5, 5}}), ElementsAre(Outline{{0, 0}, {1, 0}, {1, 1}, {3, 1}, {3, 2}, {0, 2}},
                                                              Outline{{1, 0}, {3, 0}, {3, 1}, {1, 1}}));
    // The second diagonal may not cross the first.
    EXPECT_EQ(Outlines({{1, 2}, {2, 1}}).size(), 3U);
}

TEST(Tracer, PaintingThePolygonsInOrderGivesThePictureBack) {
    // Each noise pixel becomes a block of two by two, so every edge in this picture is at least
    // two pixels long.
    PixelGrid blocks(60, std::vector<std::uint32_t>(60));
    const PixelGrid noise = NoiseGrid(30, 30, 2);
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 60; ++x)
            blocks[y][x] = noise[y / 2][x / 2];
    for (const PixelGrid& grid : {blocks, NoiseGrid(40, 40, 1), NoiseGrid(40, 40, 2)}) {
        StoredImage image{grid, 24};
        const PixelGrid repainted = Repainted(image);
        EXPECT_EQ(repainted, image.Grid());
    }
}

TEST(Tracer, AToleranceStraightensStairsButKeepsJunctions) {
    // The border steps one column to the right in each row, from (1, 0) to (4, 4). Within the
    // tolerance it becomes one slanting side, and both outlines must keep the same two ends or a
    // gap would open between them.
    const PixelGrid stairs{{1, 2, 2, 2, 2}, {1, 1, 2, 2, 2}, {1, 1, 1, 2, 2}, {1, 1, 1, 1, 2}};
    EXPECT_THAT(Outlines(stairs, "PCXPCXGENTOL=10"), ElementsAre(Outline{{0, 0}, {0, 4}, {4, 4}, {1, 0}, {0, 0}},
                                                                 Outline{{1, 0}, {4, 4}, {5, 4}, {5, 0}, {1, 0}}));

    // Three regions meet at (2, 2), in the middle of a straight edge of the first.
    const PixelGrid three{{1, 1, 1, 1, 1, 4}, {1, 1, 1, 1, 1, 1}, {2, 2, 3, 3, 3, 3}, {2, 2, 3, 3, 3, 3}};
    // The corner at (5, 1) is cut off, but (2, 2) stays although it lies on the line from (0, 2)
    // to (6, 2).
    EXPECT_THAT(Outlines(three, "PCXPCXGENTOL=-1")[0],
                ElementsAre(Point{0, 0}, Point{0, 2}, Point{2, 2}, Point{6, 2}, Point{6, 1}, Point{5, 0}, Point{0, 0}));
}

// A tall comb has its teeth in many rows, a wide one in a few; both are cut until each piece fits.
TEST(Tracer, AnOutlineTooLongForOneOperatorIsSplit) {
    // With 4500 notches of four corners each, the region of ones has about 18000 corners; the wide
    // comb has 4100 notches and about 16400 corners.
    PixelGrid tall(9000, {1, 1, 1});
    for (std::size_t y = 1; y < tall.size(); y += 2)
        tall[y] = {1, 2, 2};
    PixelGrid wide(4, std::vector<std::uint32_t>(8200, 1));
    for (std::size_t y = 1; y < wide.size(); ++y) {
        for (std::size_t x = 1; x < wide[y].size(); x += 2)
            wide[y][x] = 2;
    }
    for (const PixelGrid& comb : {tall, wide}) {
        StoredImage image{comb, 24};
        EXPECT_EQ(Repainted(image), comb) << comb.size();
    }
}

}  // namespace
}  // namespace qv
