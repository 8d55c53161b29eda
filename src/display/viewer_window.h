// The window of a view. It never draws the picture: it tells the main window what the user wants to see.

#pragma once

#include "display/view.h"

namespace qv {

// Opens it in the MDI client, at the size that the view records. Internal when there is no MDI client.
Status ViewerCreate(DocView& view);

// While painting is held, the viewer does not ask for any.
void ViewerHoldPaint(DocView& view, bool hold);

// Posts to the main window, with the view's index.
void ViewerNotify(const DocView& view, Msg id, LParam value = 0);

// Logical units are pixels of the window for a raster picture, and the picture's own for a drawing.
gdi::Rect ViewerToLogical(const DocView& view, gdi::Rect device);
gdi::Rect ViewerToDevice(const DocView& view, gdi::Rect logical);

}  // namespace qv
