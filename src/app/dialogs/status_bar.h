// The status bar of a frame that is more than an icon, and the Cancel button at its end.

#pragma once

#include "app/engine.h"
#include "platform/gdi/dc.h"

namespace qv {

// The status text and, as the tags PERCENTDONE and ABORTBUTTON allow, the percentage and room for the button.
void StatusBarPaint(const Engine& engine, gdi::Dc& dc, gdi::Rect bar);

void StatusPercentPaint(const Engine& engine, gdi::Dc& dc, gdi::Rect box);

enum class ButtonState : std::uint8_t { Normal, Selected };

void CancelButtonDraw(gdi::Dc& dc, gdi::Rect item, ButtonState state);

}  // namespace qv
