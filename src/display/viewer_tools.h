// The mouse tools of a viewer: rubber band, zoom frame, colour picker and font boxes. They leave the view as it is,
// and tell the main window what the user has chosen.

#pragma once

#include "display/viewer_state.h"

namespace qv {

// Handles the left button, mouse moves and the messages that start a tool; false for any other message.
bool ViewerToolMessage(DocView& view, const Message& message);

void ViewerCancelMode(DocView& view);
void ViewerReleasePointer(DocView& view);

// Whether Escape has anything to undo.
bool ViewerHasBackStep(const DocView& view);

void DrawFrameRect(gdi::Dc& dc, gdi::Rect frame);
BoxHandle HandleHitTest(gdi::Point at, gdi::Rect box);

}  // namespace qv
