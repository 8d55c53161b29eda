// Figures with holes, for destinations that fill only single polygons.

#pragma once

#include "vector/geometry/outline.h"

namespace qv {

// Polygons that together fill the even-odd area of the outlines. An outline that stands alone comes back unchanged,
// and one with others inside it as horizontal bands without holes. Outlines that cross come back as one polygon,
// joined by bridges of no area. The results must be drawn without edges.
std::vector<Outline> PolyNest(std::span<const Outline> outlines);

}  // namespace qv
