// Outlines for tests, and the even-odd rule worked out independently of the code under test.

#pragma once

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "vector/geometry/outline.h"

namespace qv {

inline Outline Box(int left, int top, int right, int bottom) {
    return {MakePoint(left, top), MakePoint(right, top), MakePoint(right, bottom), MakePoint(left, bottom)};
}

inline Point RandomPoint(std::mt19937& random, int from, int to, int grid = 1) {
    std::uniform_int_distribution coordinate{from / grid, to / grid};
    const int x = coordinate(random);
    return MakePoint(x * grid, coordinate(random) * grid);
}

// Any outline at all: it may cross itself.
inline Outline Scribble(std::mt19937& random, int count, int from, int to, int grid = 1) {
    Outline points;
    while (count-- > 0)
        points.push_back(RandomPoint(random, from, to, grid));
    return points;
}

// A simple, jagged outline that stays between two radii.
inline Outline Star(std::mt19937& random, Point centre, int inner, int outer, int count, int grid = 1) {
    Outline points;
    for (int i = 0; i < count; ++i) {
        const double radius = std::uniform_int_distribution{inner, outer}(random);
        const double angle = 6.2831853 * i / count;
        points.push_back(MakePoint(centre.x + static_cast<int>(radius * std::cos(angle) / grid) * grid,
                                   centre.y + static_cast<int>(radius * std::sin(angle) / grid) * grid));
    }
    return points;
}

// How many of the outlines hold the point. The ray runs vertically, half a unit to its right.
inline int Coverage(const std::vector<Outline>& outlines, Point point) {
    return static_cast<int>(std::ranges::count_if(outlines, [&](const Outline& outline) {
        int crossings = 0;
        for (std::size_t i = 0; i < outline.size(); ++i) {
            const Point a = outline[i];
            const Point b = outline[(i + 1) % outline.size()];
            if ((a.x > point.x) != (b.x > point.x))
                crossings += a.y + (point.x + 0.5 - a.x) * (b.y - a.y) / (b.x - a.x) > point.y + 0.25;
        }
        return crossings % 2 == 1;
    }));
}

// Whether the point is so near an edge that rounding may put it on either side.
inline bool NearEdge(const std::vector<Outline>& outlines, Point point, double margin = 3) {
    for (const Outline& outline : outlines) {
        for (std::size_t i = 0; i < outline.size(); ++i) {
            const Point a = outline[i];
            const Point b = outline[(i + 1) % outline.size()];
            const double dx = b.x - a.x;
            const double dy = b.y - a.y;
            const double along = ((point.x - a.x) * dx + (point.y - a.y) * dy) / std::max(dx * dx + dy * dy, 1.0);
            const double t = std::clamp(along, 0.0, 1.0);
            if (std::hypot(a.x + t * dx - point.x, a.y + t * dy - point.y) < margin)
                return true;
        }
    }
    return false;
}

}  // namespace qv
