// What is left of a view when the windows above it, or its own image, are taken away.

#pragma once

#include "display/view.h"

namespace qv {

using RectList = std::vector<gdi::Rect>;

// Each rectangle that `cut` meets is replaced by its pieces above, to the left, to the right and below.
RectList RectListSubtract(gdi::Rect cut, const RectList& list);

// The bounds, in device pixels, of the part of the extent for which the stored image has no pixels; empty for none.
gdi::Rect ViewUncoveredBounds(const DocView& view);

// The size of the bounds of what can be seen of the client area, from (0, 0); empty when nothing can.
gdi::Rect ViewVisibleSize(const DocView& view);

}  // namespace qv
