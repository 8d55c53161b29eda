// Hatching: the parallel lines that fill a closed outline.

#pragma once

#include <span>
#include <utility>
#include <vector>

#include "picture/primitives.h"

namespace qv {

using HatchLine = std::pair<Point, Point>;

// The pieces of the lines at `degrees` from +x toward +y, `spacing` apart (more than 0), that lie inside the closed
// outline (its last point repeats its first) by the even-odd rule. The lines are counted from the origin, so that
// neighbouring shapes' hatches meet; ends are rounded to the nearest point. Line by line, across the angle.
std::vector<HatchLine> HatchLines(std::span<const Point> outline, int degrees, double spacing);

}  // namespace qv
