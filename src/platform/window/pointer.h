// The mouse pointer. A mouse message has its position, in the window's client area, in the two signed words of lParam.

#pragma once

#include "platform/window/window.h"

namespace qv {

// What the program wishes of the pointer, for the desktop to follow.
struct PointerState {
    WindowHandle capture{};  // Gets all mouse messages.
    int x = 0;               // Where it was last put, on the screen.
    int y = 0;
    std::optional<WindowBounds> clip{};
};

const PointerState& CurrentPointer();

void SetCapture(WindowHandle window);
void ReleaseCapture();
void SetCursorPos(int x, int y);
void ClipCursor(std::optional<WindowBounds> clip);

}  // namespace qv
