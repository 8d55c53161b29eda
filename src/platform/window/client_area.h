// The part of a window that its procedure draws on, and the frame and scroll bars around it.

#pragma once

#include "platform/window/window.h"

namespace qv {

// In pixels. Only an MDI child has its frame within its bounds; a scroll bar shares one line with the frame.
constexpr int kFrameThickness = 4;
constexpr int kTitleHeight = 19;
constexpr int kScrollBarRoom = 16;
constexpr int kFrameWidth = 2 * kFrameThickness;
constexpr int kFrameHeight = 2 * kFrameThickness + kTitleHeight;

// The wParam of Msg::HScroll and Msg::VScroll from a window's own bar. The low word of lParam is the thumb's position.
enum class ScrollRequest : std::uint8_t { LineUp, LineDown, PageUp, PageDown, ThumbPosition };

// The client area, from the window's own corner. Empty for an unknown window.
WindowBounds ClientBounds(WindowHandle window);

// The same within the screen.
WindowBounds ClientBoundsOnScreen(WindowHandle window);

// Sends Msg::Move and Msg::Size, each when that has changed.
void MoveWindow(WindowHandle window, WindowBounds bounds);

}  // namespace qv
