// The geometry of windows.

#include "platform/window/client_area.h"

#include <algorithm>

#include "platform/window/queue.h"

namespace qv {

// Works out where a window's client area lies, and moves windows. The area is what frame, title
// and scroll bars leave of the window's size, and its place on the screen comes from adding up the
// offsets of the parents. A move stores the new bounds first and then sends messages for what
// changed.
WindowBounds ClientBounds(WindowHandle window) {
    const Window* found = GetWindow(window);
    if (!found)
        return {};
    WindowBounds client{0, 0, found->bounds.width, found->bounds.height};
    if (found->show == ShowState::Minimized)
        return client;
    if (found->kind == WindowKind::MdiChild) {
        client = {kFrameThickness, kFrameThickness + kTitleHeight, client.width - kFrameWidth,
                  client.height - kFrameHeight};
    }
    client.width = std::max(client.width - (found->verticalBar.shown ? kScrollBarRoom : 0), 0);
    client.height = std::max(client.height - (found->horizontalBar.shown ? kScrollBarRoom : 0), 0);
    return client;
}

WindowBounds ClientBoundsOnScreen(WindowHandle window) {
    const Window* found = GetWindow(window);
    if (!found)
        return {};
    const bool inParent = found->kind == WindowKind::Child || found->kind == WindowKind::MdiChild;
    // Climbs through the parents until a window of another kind, whose own bounds count as screen
    // positions.
    const WindowBounds parent = inParent ? ClientBoundsOnScreen(found->parent) : WindowBounds{};
    WindowBounds client = ClientBounds(window);
    client.x += parent.x + found->bounds.x;
    client.y += parent.y + found->bounds.y;
    return client;
}

void MoveWindow(WindowHandle window, WindowBounds bounds) {
    const Window* found = GetWindow(window);
    if (!found || found->bounds == bounds)
        return;
    // Copied beforehand, since found may show the new bounds once the window has changed.
    const WindowBounds former = found->bounds;
    ChangeWindow(window, [bounds](Window& moved) { moved.bounds = bounds; });
    if (bounds.x != former.x || bounds.y != former.y)
        SendMessage({window, Msg::Move, 0, MakeLParam(bounds.x, bounds.y)});
    if (bounds.width != former.width || bounds.height != former.height)
        SendMessage({window, Msg::Size, 0, MakeLParam(bounds.width, bounds.height)});
}

}  // namespace qv
