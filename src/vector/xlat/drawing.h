// Drawing in destination coordinates. These respect the open figure, own clipping, the point limit and whatever the
// destination lacks, and they move the current point.

#pragma once

#include "vector/xlat/xlat_state.h"

namespace qv {

Status XlatMoveOut(XlatState& state, Point to);
Status XlatLineOut(XlatState& state, Point start, Point end);

// One XlatLineOut for each pair of neighbours.
Status XlatSegmentsOut(XlatState& state, std::span<const Point> points);

Status XlatPolylineOut(XlatState& state, std::span<const Point> points);
Status XlatPolygonOut(XlatState& state, Outline points);

// Fills the even-odd area of the closed outlines, and draws their edges when those are visible.
Status XlatShapeOut(XlatState& state, std::span<const Outline> outlines);

// XlatDashLine draws a segment as the separate dashes of a line style that IsDashed.
bool IsDashed(std::int16_t lineStyle);
Status XlatDashLine(XlatState& state, Point start, Point end);

}  // namespace qv
