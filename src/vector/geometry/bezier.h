// Flattening of Bezier curves by midpoint subdivision in integers.

#pragma once

#include <array>
#include <vector>

#include "picture/primitives.h"

namespace qv {

// Appends the end points of at most 2^depth segments; the curve's first point is not appended.
void BezierSubdivide(const std::array<Point, 4>& cubic, int depth, std::vector<Point>& ends);
void CurveSubdivide(const std::array<Point, 3>& quadratic, int depth, std::vector<Point>& ends);

}  // namespace qv
