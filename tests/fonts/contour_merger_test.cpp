// Joining holes to their contours.

#include "fonts/contour_merger.h"

#include "support/picture.h"
#include "vector/geometry/outline.h"

namespace qv {
namespace {

// Merges squares within squares and checks that the resulting polygons, filled one by one, cover
// the same area as the contours under the even-odd rule. Square supplies every input contour,
// always starting at its lower-x, higher-side corner order.
Contour Square(std::int16_t x, std::int16_t y, std::int16_t side) {
    return {MakePoint(x + side, y), MakePoint(x + side, y + side), MakePoint(x, y + side), {x, y}};
}

TEST(ContourMerger, PolygonsFilledOneByOneGiveTheGlyph) {
    const struct {
        const char* name;
        std::vector<Contour> contours;
        std::size_t polygons;
    } cases[] = {
        {"l", {Square(0, 0, 10)}, 1},
        {"o, hole first", {Square(3, 3, 4), Square(0, 0, 10)}, 1},
        {"B", {Square(0, 0, 20), Square(3, 3, 4), Square(3, 12, 4)}, 1},
        {"i", {Square(0, 0, 10), Square(0, 11, 3)}, 2},
        {"%, vertices level", {Square(0, 3, 4), Square(10, 0, 10), Square(13, 3, 4)}, 2},
        {"ring in a ring", {Square(0, 0, 20), Square(2, 2, 16), Square(5, 5, 10), Square(8, 8, 4)}, 2},
    };
    for (const auto& [name, contours, count] : cases) {
        const std::vector<Contour> polygons = TtMergeContours(contours);
        EXPECT_EQ(polygons.size(), count) << name;
        // Samples the centres of 21 by 21 unit cells, so no point falls on an edge, and the last
        // row and column lie outside the largest square.
        for (int i = 0; i < 21 * 21; ++i) {
            const auto holds = [&](const Contour& c) { return OutlineContains(c, i % 21 + 0.5, i / 21 + 0.5); };
            ASSERT_EQ(std::ranges::any_of(polygons, holds), std::ranges::count_if(contours, holds) % 2 == 1) << name;
        }
    }
}

TEST(ContourMerger, TheBridgeStaysOutOfTheHole) {
    // The path leaves the outer edge at (0,7), crosses to (3,7), goes round the hole and returns
    // the same way, so the bridge encloses no area.
    const Contour expected{{10, 0}, {10, 10}, {0, 10}, {0, 7}, {3, 7}, {3, 3}, {7, 3}, {7, 7}, {3, 7}, {0, 7}, {0, 0}};
    EXPECT_THAT(TtMergeContours(std::vector{Square(0, 0, 10), Square(3, 3, 4)}), testing::ElementsAre(expected));
}

}  // namespace
}  // namespace qv
