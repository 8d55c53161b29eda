// Joins the holes of a glyph to the contours around them, for destinations that fill one polygon at a time.

#pragma once

#include <vector>

#include "picture/primitives.h"

namespace qv {

// The last point is joined to the first.
using Contour = std::vector<Point>;

// Polygons whose even-odd interiors together are the glyph. A hole hangs on a bridge of two coincident edges that runs
// leftwards from one of its points.
std::vector<Contour> TtMergeContours(std::span<const Contour> contours);

}  // namespace qv
