// Fits rectangles, one axis at a time.

#include "picture/rect_fit.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "base/numeric.h"

namespace qv {
namespace {

// Fits a frame to a reference's proportions by holding one side and working out the other.
// FitHeight keeps the width, so tall frames and the attempt on the shorter side swap the axes, use
// the same code and swap back.
Rect Transposed(Rect rect) {
    return {rect.top, rect.left, rect.bottom, rect.right};
}

// Keeps the frame's width. False when the result leaves the bound.
bool FitHeight(Rect frame, Rect reference, Rect bound, RectAnchor anchor, Rect& fitted) {
    const int height = Saturate<std::int16_t>(1.0 * frame.Width() * reference.Height() / reference.Width() + 0.5);
    int top = frame.top;
    if (anchor == RectAnchor::Centre) {
        top += (frame.Height() - height) / 2;
        // A 300 by 200 frame at top 5 with a 4:3 reference gets height 225 and top -7. With the
        // bound's top at 0 it moves down 7, well within 75.
        const int inside = std::max<int>(std::min(top, bound.bottom - height), bound.top);
        if (std::abs(inside - top) <= height / 3)
            top = inside;
    }
    fitted = {frame.left, Saturate<std::int16_t>(top), frame.right, Saturate<std::int16_t>(top + height)};
    return top >= bound.top && top + height <= bound.bottom;
}

}  // namespace

Rect RectFromPoints(Point a, Point b) {
    return BoundsOf(std::array{a, b});
}

Rect RectFitAspect(Rect frame, Rect reference, Rect bound, RectAnchor anchor) {
    if (reference.Width() <= 0 || reference.Height() <= 0)
        return frame;
    if (frame.Height() > frame.Width())
        return Transposed(RectFitAspect(Transposed(frame), Transposed(reference), Transposed(bound), anchor));
    Rect fitted;
    if (FitHeight(frame, reference, bound, anchor, fitted))
        return fitted;
    // The result is filled in even when it leaves the bound, so this last attempt stands
    // unchecked.
    FitHeight(Transposed(frame), Transposed(reference), Transposed(bound), anchor, fitted);
    return Transposed(fitted);
}

}  // namespace qv
