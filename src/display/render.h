// Showing a Document in a view, and changing what the view shows.

#pragma once

#include "display/display.h"

namespace qv {

// The rectangle and the point are in pixels of the view's window.
struct RenderRequest {
    OpCommand command = OpCommand::Render;

    // Resize: the new client area. ZoomToRect: the crop. Reload, Repaint: what to paint, or empty for everything.
    // ZoomBy: what is to fill the window, in place of a factor.
    gdi::Rect rect{};

    gdi::Point point{};  // Centre: the new centre. Scroll: the distance, for a drawing in its own units.
    double factor = 1;   // ZoomBy: above 1 shows more of the picture.
    std::optional<std::vector<Tag>> tags{};  // Replace the view's own.
};

// The first rendering of a window view opens its viewer in the MDI client; that of a printer view prints the pages.
// A view whose first rendering fails is destroyed. While another operation runs the request waits, and this gives Ok.
Status RenderDocToView(const DocumentPtr& document, RenderRequest request, DocView& view);

// Renders what a viewer asks for with a notification. False for a message that asks for nothing of the kind.
bool RenderForViewer(Display& display, const Message& notification);

}  // namespace qv
