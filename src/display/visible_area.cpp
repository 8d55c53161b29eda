// Subtracting rectangles from a view.

#include "display/visible_area.h"

#include <numeric>

#include "display/display.h"
#include "display/image_rows.h"
#include "display/view_geometry.h"
#include "platform/window/client_area.h"

namespace qv {
namespace {

// Works out what remains of a rectangle once others are cut from it, and reduces the pieces to
// their bounds. Both view functions build a list, subtract from it and end here; an empty list
// gives an empty rectangle.
gdi::Rect BoundsOfAll(const RectList& list) {
    return std::accumulate(list.begin(), list.end(), gdi::Rect{}, gdi::UnionRect);
}

}  // namespace

RectList RectListSubtract(gdi::Rect cut, const RectList& list) {
    RectList left;
    for (const gdi::Rect rect : list) {
        const gdi::Rect hole = gdi::IntersectRect(rect, cut);
        if (hole.IsEmpty()) {
            left.push_back(rect);
            continue;
        }
        // The four pieces never overlap. Cutting (4, 4, 6, 6) from (0, 0, 10, 10) leaves (0, 0,
        // 10, 4), (0, 4, 4, 6), (6, 4, 10, 6) and (0, 6, 10, 10).
        left.insert(left.end(), {{rect.left, rect.top, rect.right, hole.top},
                                 {rect.left, hole.top, hole.left, hole.bottom},
                                 {hole.right, hole.top, rect.right, hole.bottom},
                                 {rect.left, hole.bottom, rect.right, rect.bottom}});
    }
    // A cut that reaches an edge leaves pieces without area, which go here.
    std::erase_if(left, [](gdi::Rect rect) { return rect.IsEmpty(); });
    return left;
}

gdi::Rect ViewUncoveredBounds(const DocView& view) {
    const RasterStore* image = AsRasterStore(view.device.opStream);
    if (!image || !view.imageKept)
        return {};
    return BoundsOfAll(RectListSubtract(ViewRectToDevice(view, ImageBounds(*image)), {view.extent}));
}

gdi::Rect ViewVisibleSize(const DocView& view) {
    const Window* window = GetWindow(view.window);
    if (!window || window->show == ShowState::Hidden)
        return {};
    const WindowBounds client = ClientBounds(view.window);
    RectList visible{
        gdi::Rect{0, 0, client.width, client.height}.Moved(window->bounds.x + client.x, window->bounds.y + client.y)};
    for (const DocView* other : view.display.views.ordered) {
        // Only views activated later can cover this one.
        if (other->stacking > view.stacking)
            visible = RectListSubtract(ViewClientRect(*other), visible);
    }
    const gdi::Rect bounds = BoundsOfAll(visible);
    // Moved to the origin because callers get a size, not a position.
    return bounds.Moved(-bounds.left, -bounds.top);
}

}  // namespace qv
