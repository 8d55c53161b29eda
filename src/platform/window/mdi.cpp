// The placing and activation of document windows.

#include "platform/window/mdi.h"

#include <map>
#include <utility>

#include "platform/window/client_area.h"
#include "platform/window/queue.h"

namespace qv {
namespace {

// Places document windows in their client and keeps one active child for each client in a map. A
// new child gets a cascaded position, is created through CreateWindow and is then activated.
// System commands that reach DefMdiChildProc switch a child between its normal, minimised and
// maximised bounds. A child's Msg::Destroy passes the activation to the youngest child that
// remains.
constexpr int kCascadeStep = kFrameThickness + kTitleHeight;
constexpr int kCascadeLength = 8;

std::map<WindowHandle, WindowHandle> activeChildren;  // By client.

// Reads the client's present size. In a client 400 high, a minimised child lies at y = 400 - 36 =
// 364, below its normal x.
WindowBounds BoundsIn(ShowState show, const Window& child) {
    const WindowBounds client = ClientBounds(child.parent);
    switch (show) {
    case ShowState::Minimized: return {child.normalBounds.x, client.height - kIconSide, kIconSide, kIconSide};
    case ShowState::Maximized: return {0, 0, client.width, client.height};
    default: return child.normalBounds;
    }
}

void ShowChild(WindowHandle window, ShowState show) {
    ChangeWindow(window, [show](Window& child) {
        // Saved only when leaving the normal state, so going from minimised to maximised keeps the
        // bounds that a restore needs.
        if (child.show == ShowState::Normal)
            child.normalBounds = child.bounds;
        child.show = show;
        child.bounds = BoundsIn(show, child);
    });
    if (const Window* child = GetWindow(window))
        SendMessage({window, Msg::Size, 0, MakeLParam(child->bounds.width, child->bounds.height)});
}

void HandActivationOn(WindowHandle leaving) {
    // The window must still exist here, as it does while Msg::Destroy is being handled.
    const WindowHandle client = GetWindow(leaving)->parent;
    if (MdiActiveChild(client) != leaving)
        return;
    activeChildren.erase(client);
    std::vector<WindowHandle> others = ChildWindows(client);
    // The leaving child is still listed among its siblings.
    std::erase(others, leaving);
    if (!others.empty())
        MdiActivate(others.back());
}

}  // namespace

WindowHandle CreateMdiClient(WindowHandle parent, WindowBounds bounds) {
    return CreateWindow({
        .className = std::string{kMdiClientClass},
        .kind = parent == kNoWindow ? WindowKind::Framed : WindowKind::Child,
        .parent = parent,
        .bounds = bounds,
        .show = ShowState::Normal,
        .procedure = DefWindowProc,
    });
}

WindowHandle CreateMdiChild(Window child) {
    if (!GetWindow(child.parent))
        return kNoWindow;
    child.kind = WindowKind::MdiChild;
    child.show = ShowState::Normal;
    child.systemMenu = StandardSystemMenu();
    // Counted before creation: the third child finds two others and lies at 46, 46, and the ninth
    // starts again at 0, 0.
    child.bounds.x = child.bounds.y =
        static_cast<int>(ChildWindows(child.parent).size() % kCascadeLength) * kCascadeStep;
    const WindowHandle window = CreateWindow(std::move(child));
    MdiActivate(window);
    return window;
}

void MdiActivate(WindowHandle child) {
    const Window* found = GetWindow(child);
    if (!found)
        return;
    // Stored before the messages go out, so a procedure that asks for the active child gets the
    // new one.
    const WindowHandle former = std::exchange(activeChildren[found->parent], child);
    if (former == child)
        return;
    SendMessage({former, Msg::MdiActivate, 0});
    SendMessage({child, Msg::MdiActivate, 1});
}

WindowHandle MdiActiveChild(WindowHandle client) {
    const auto found = activeChildren.find(client);
    return found == activeChildren.end() ? kNoWindow : found->second;
}

LResult DefMdiChildProc(const Message& message) {
    // Zero matches none of the commands below. With the low bits masked, 0xF023 counts as
    // kScMinimize.
    const WParam command = message.id == Msg::SysCommand ? message.wParam & kSysCommandMask : 0;
    if (message.id == Msg::Destroy)
        HandActivationOn(message.window);
    else if (command == kScMinimize)
        ShowChild(message.window, ShowState::Minimized);
    else if (command == kScMaximize)
        ShowChild(message.window, ShowState::Maximized);
    else if (command == kScRestore)
        ShowChild(message.window, ShowState::Normal);
    return DefWindowProc(message);
}

}  // namespace qv
