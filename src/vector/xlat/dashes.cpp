// Dashed lines for destinations that have no line styles.

#include <cmath>
#include <cstdlib>

#include "vector/xlat/drawing.h"

namespace qv {
namespace {

constexpr int kLineStyleMask = 0x0FFF;
constexpr int kNoDot = -1;

// Each period starts with a dash, which may have no length, and may hold one dot.
struct DashPattern {
    int period;
    int dashLength;
    int dotAt;
};

// For the line styles from 1 on.
constexpr DashPattern kDashTable[] = {
    {17, 15, kNoDot}, {9, 7, kNoDot}, {5, 0, kNoDot}, {3, 0, kNoDot}, {12, 7, 9}, {12, 7, 9}, {9, 7, kNoDot},
};

// The pixels of a segment in rising order of its major coordinate, as Bresenham's walk gives them.
class PixelWalk {
public:
    PixelWalk(Point a, Point b) : alongX_{std::abs(b.y - a.y) < std::abs(b.x - a.x)} {
        if (alongX_ ? a.x > b.x : a.y > b.y)
            std::swap(a, b);
        first_ = a;
        major_ = alongX_ ? b.x - a.x : b.y - a.y;
        minor_ = alongX_ ? b.y - a.y : b.x - a.x;
    }

    int Last() const { return major_; }

    // The minor coordinate is rounded to the nearest, halves up.
    Point At(int step) const {
        const int minor = major_ == 0 ? 0 : static_cast<int>(std::floor(double(step) * minor_ / major_ + 0.5));
        return alongX_ ? MakePoint(first_.x + step, first_.y + minor) : MakePoint(first_.x + minor, first_.y + step);
    }

private:
    bool alongX_;
    Point first_;
    int major_;
    int minor_;
};

// Draws as much of the pixels `from` to `to` as the segment has.
Status WriteDash(XlatState& state, const PixelWalk& walk, int from, int to) {
    if (to < 0 || from > walk.Last())
        return Status::Ok;
    QV_TRY(state.Write(op::MoveTo{walk.At(std::max(from, 0))}));
    return state.Write(op::LineTo{walk.At(std::min(to, walk.Last()))});
}

}  // namespace

bool IsDashed(std::int16_t lineStyle) {
    const int style = lineStyle & kLineStyleMask;
    return style >= 1 && style <= std::ssize(kDashTable);
}

Status XlatDashLine(XlatState& state, Point start, Point end) {
    const DashPattern& pattern = kDashTable[(state.lineStyle & kLineStyleMask) - 1];
    const PixelWalk walk{start, end};
    const int position = state.dashPosition < pattern.period ? state.dashPosition : 0;
    for (int first = -position; first <= walk.Last(); first += pattern.period) {
        QV_TRY(WriteDash(state, walk, first, first + pattern.dashLength));
        if (pattern.dotAt != kNoDot)
            QV_TRY(WriteDash(state, walk, first + pattern.dotAt, first + pattern.dotAt));
    }
    state.dashPosition = (position + walk.Last() + 1) % pattern.period;
    return state.Write(op::MoveTo{end});
}

}  // namespace qv
