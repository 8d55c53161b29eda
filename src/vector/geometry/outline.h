// Closed outlines: the tests that nesting and polygon clipping share.

#pragma once

#include <optional>
#include <span>
#include <vector>

#include "picture/primitives.h"

namespace qv {

// The last point is joined to the first, whether or not it repeats it.
using Outline = std::vector<Point>;

// Where the segments p1-p2 and p3-p4 meet, rounded to the nearest point. Parallel segments never meet.
std::optional<Point> SegIntersect(Point p1, Point p2, Point p3, Point p4);

// The even-odd rule. A point exactly on the outline may count as either.
bool OutlineContains(std::span<const Point> outline, double x, double y);

// Without points that repeat the one before them, and without a closing point.
Outline WithoutRepeats(std::span<const Point> outline);

}  // namespace qv
