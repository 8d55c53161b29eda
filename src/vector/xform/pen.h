// The engine's output: moves, lines and polygons in the destination's point format, clipped, or gathered into a figure.

#pragma once

#include "vector/xform/engine.h"
#include "vector/xlat/xlat_state.h"

namespace qv {

// As the destination declares the code, else with the point format of its lines.
OpWord XfOutWord(const XfState& engine, Gop code);

// Rounds the points when the word's format is an integer one.
Status XfWriteRecord(XlatState& state, OpWord word, std::span<Point3F> points,
                     std::span<const std::uint16_t> words = {});

// These take source coordinates, and leave the translator's current point at the last one.
Status XfPenMove(XlatState& state, Point3F point);
Status XfPenDraw(XlatState& state, Point3F point);
Status XfPenPath(XlatState& state, std::span<const Point3F> points);

// A Polygon or Polyline; drawn with the pen inside a figure, and for a destination that lacks the operator.
Status XfEmitPoly(XlatState& state, Gop code, std::span<const Point3F> points);

// Takes back the last move, if nothing has followed it.
Status XfPenDropMove(XlatState& state);

// In a figure, a path that starts where the last contour ends goes on with it, as an arc about a centre that follows a
// side does. Elsewhere it starts with a move.
Status XfPenJoin(XlatState& state, std::span<const Point3F> points);

// From one to the other, everything that the pen draws becomes one polygon.
Status StgPolyBegin(XlatState& state, OpView op);
Status StgPolyFlush(XlatState& state, OpView op);

}  // namespace qv
