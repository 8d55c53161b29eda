// Clipping of one polygon by another.

#pragma once

#include <span>

#include "base/status.h"
#include "picture/primitives.h"

namespace qv {

struct Device;

enum class PieceForm { Polygon, Figure };

// Writes the boundary of each piece of the area common to both outlines to the Device's OpStream, and polls its
// cancel callback on the way.
Status ClipPolygonByPolygon(Device& device, std::span<const Point> first, std::span<const Point> second,
                            PieceForm form);

}  // namespace qv
