// The translator's handlers in transform mode.

#pragma once

#include "vector/xlat/xlat_state.h"

namespace qv {

// Each draws natively where the destination's restriction code allows it, and as segments otherwise.
Status StgEllArc(XlatState& state, OpView op);
Status StgEllPie(XlatState& state, OpView op);
Status StgArcClosed(XlatState& state, OpView op);

// The solids, as wire frames.
Status StgExtrudedQuad(XlatState& state, OpView op);
Status StgArc3D(XlatState& state, OpView op);
Status StgExtrudedPoly(XlatState& state, OpView op);
Status StgMesh(XlatState& state, OpView op);

// The angle between the points of a flattened ellipse, from the sum of its radii over the picture's width.
double ArcStepDegrees(float radii, const Device& source);

}  // namespace qv
