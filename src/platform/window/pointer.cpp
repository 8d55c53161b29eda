// The state of the mouse pointer.

#include "platform/window/pointer.h"

namespace qv {
namespace {

PointerState pointer;

}  // namespace

const PointerState& CurrentPointer() {
    return pointer;
}

void SetCapture(WindowHandle window) {
    pointer.capture = window;
}

void ReleaseCapture() {
    pointer.capture = kNoWindow;
}

void SetCursorPos(int x, int y) {
    pointer.x = x;
    pointer.y = y;
}

void ClipCursor(std::optional<WindowBounds> clip) {
    pointer.clip = clip;
}

}  // namespace qv
