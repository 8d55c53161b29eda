// Closed outlines: the tests that nesting and polygon clipping share.

#include "vector/geometry/outline.h"

#include <algorithm>
#include <cmath>

namespace qv {
namespace {

// Finds where segments meet, tests points against outlines and strips repeated points; Between
// supplies the range test for SegIntersect.
bool Between(double value, int a, int b) {
    return value >= std::min(a, b) && value <= std::max(a, b);
}

}  // namespace

std::optional<Point> SegIntersect(Point p1, Point p2, Point p3, Point p4) {
    const double dx1 = p2.x - p1.x;
    const double dy1 = p2.y - p1.y;
    const double dx2 = p4.x - p3.x;
    const double dy2 = p4.y - p3.y;
    const double determinant = dx1 * dy2 - dy1 * dx2;
    if (determinant == 0)
        return std::nullopt;

    // Divided by the determinant, this is the fraction of the way from p1 to p2. For (0, 0)-(10,
    // 0) and (4, -5)-(4, 5) it is 40 / 100, giving (4, 0).
    const double along = (p3.x - p1.x) * dy2 - (p3.y - p1.y) * dx2;
    const double x = std::round(p1.x + along * dx1 / determinant);
    const double y = std::round(p1.y + along * dy1 / determinant);
    // The rounded point is tested, so a crossing less than half a unit past an end can still
    // count.
    if (!Between(x, p1.x, p2.x) || !Between(y, p1.y, p2.y) || !Between(x, p3.x, p4.x) || !Between(y, p3.y, p4.y))
        return std::nullopt;
    return MakePoint(x, y);
}

bool OutlineContains(std::span<const Point> outline, double x, double y) {
    bool inside = false;
    for (std::size_t i = 0; i < outline.size(); ++i) {
        const Point a = outline[i];
        const Point b = outline[i == 0 ? outline.size() - 1 : i - 1];
        // Counts edges to the right of the point. The first test fails for level edges, so the
        // division is never by 0.
        if ((a.y > y) != (b.y > y) && (x - a.x) < (y - a.y) * (b.x - a.x) / (b.y - a.y))
            inside = !inside;
    }
    return inside;
}

Outline WithoutRepeats(std::span<const Point> outline) {
    Outline points;
    std::ranges::unique_copy(outline, std::back_inserter(points));
    // Repeats are already gone, so at most one closing point remains; a single point is kept.
    if (points.size() > 1 && points.front() == points.back())
        points.pop_back();
    return points;
}

}  // namespace qv
