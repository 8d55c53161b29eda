// Flattening of Bezier curves by midpoint subdivision in integers.

#include "vector/geometry/bezier.h"

#include <cstdlib>
#include <span>

namespace qv {
namespace {

constexpr int kFlatStep = 8;  // Control points that follow each other more closely are split only once more.

// The binomially weighted mean of two to four points, rounded toward minus infinity.
Point Blend(std::span<const Point> points) {
    const int order = static_cast<int>(points.size()) - 1;
    int x = 0;
    int y = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const int weight = i == 0 || i + 1 == points.size() ? 1 : order;
        x += weight * points[i].x;
        y += weight * points[i].y;
    }
    return MakePoint(x >> order, y >> order);
}

bool IsFlat(std::span<const Point> points) {
    for (std::size_t i = 1; i < points.size(); ++i) {
        if (std::abs(points[i].x - points[i - 1].x) >= kFlatStep ||
            std::abs(points[i].y - points[i - 1].y) >= kFlatStep)
            return false;
    }
    return true;
}

template <std::size_t N>
void Subdivide(const std::array<Point, N>& curve, int depth, std::vector<Point>& ends) {
    if (depth <= 0) {
        ends.push_back(curve.back());
        return;
    }
    std::array<Point, N> left;
    std::array<Point, N> right;
    for (std::size_t i = 0; i < N; ++i) {
        left[i] = Blend(std::span{curve}.first(i + 1));
        right[i] = Blend(std::span{curve}.subspan(i));
    }
    const int next = IsFlat(curve) ? 0 : depth - 1;
    Subdivide(left, next, ends);
    Subdivide(right, next, ends);
}

}  // namespace

void BezierSubdivide(const std::array<Point, 4>& cubic, int depth, std::vector<Point>& ends) {
    Subdivide(cubic, depth, ends);
}

void CurveSubdivide(const std::array<Point, 3>& quadratic, int depth, std::vector<Point>& ends) {
    Subdivide(quadratic, depth, ends);
}

}  // namespace qv
