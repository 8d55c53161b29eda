// Fitting a marked rectangle to a picture's proportions.

#include "picture/rect_fit.h"

#include "support/picture.h"

namespace qv {
namespace {

TEST(RectFit, UsesTheLongerSideUnlessThatLeavesTheBound) {
    constexpr Rect kSquare{0, 0, 7, 7};
    constexpr Rect kBound{0, 0, 100, 100};
    const std::tuple<Rect, RectAnchor, Rect> cases[] = {
        {{20, 40, 60, 50}, RectAnchor::TopLeft, {20, 40, 60, 80}},
        {{20, 40, 60, 50}, RectAnchor::Centre, {20, 25, 60, 65}},
        {{40, 20, 50, 60}, RectAnchor::Centre, {25, 20, 65, 60}},
        {{20, 5, 60, 15}, RectAnchor::Centre, {20, 0, 60, 40}},  // Moved back in.
        {{20, 0, 60, 10}, RectAnchor::Centre, {35, 0, 45, 10}},  // Too far out for that.
        {{20, 80, 60, 90}, RectAnchor::TopLeft, {20, 80, 30, 90}},
    };
    for (const auto& [frame, anchor, fitted] : cases)
        EXPECT_EQ(RectFitAspect(frame, kSquare, kBound, anchor), fitted);
}

}  // namespace
}  // namespace qv
