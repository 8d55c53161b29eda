// Rectangles that a user has marked, and their fit to a picture's proportions.

#pragma once

#include "picture/primitives.h"

namespace qv {

Rect RectFromPoints(Point a, Point b);

enum class RectAnchor { Centre, TopLeft };

// A rectangle with the proportions of `reference` that shares the longer side of `frame`. When that leaves `bound`, and
// cannot be moved back in by a third of its size, it shares the shorter side instead.
Rect RectFitAspect(Rect frame, Rect reference, Rect bound, RectAnchor anchor);

}  // namespace qv
