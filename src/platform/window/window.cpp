// The process's window classes and windows.

#include "platform/window/window.h"

#include <algorithm>
#include <map>
#include <memory>
#include <utility>

#include "platform/dde/dde_message.h"
#include "platform/handle_table.h"
#include "platform/link/link.h"
#include "platform/window/desktop.h"
#include "platform/window/queue.h"

namespace qv {
namespace {

// Holds the registered classes and the live windows of this process, and runs their procedures.
// CreateWindow fills gaps from the class, adds the window to the table and then sends Msg::Create.
// DestroyWindow works in the reverse direction: message, children, desktop, table, queue. Changes
// go through ChangeWindow, which lets the desktop follow. Procedures can call back into nearly all
// of this, so the code holds shared pointers and looks handles up again after a message.
struct LiveWindow : Window {
    std::uint64_t age = 0;  // Counts creations; handles rotate and so give no order.
    bool dying = false;
};

std::map<std::string, WindowClass, std::less<>> classes;
// Shared, so that a procedure outlives a call during which its window is destroyed.
HandleTable<WindowHandle, std::shared_ptr<LiveWindow>> windows;
std::uint64_t creations = 0;
WindowHandle focus{};
std::vector<WindowHandle> dispatchedFor;  // The senders of the messages being dispatched, outermost first.

// The returned pointer keeps the window's memory alive even if the window leaves the table
// meanwhile.
std::shared_ptr<LiveWindow> Live(WindowHandle window) {
    const auto* found = windows.Find(window);
    return found ? *found : nullptr;
}

void Announce(WindowHandle window, WindowEvent event) {
    if (Desktop* desktop = CurrentDesktop())
        desktop->Notify(window, event);
}

// What the window brings itself wins over the class. An unknown class is accepted if the window
// has its own procedure. The procedure is copied, so unregistering the class later leaves existing
// windows working.
bool InheritFromClass(Window& window) {
    const auto found = classes.find(window.className);
    if (found == classes.end())
        return static_cast<bool>(window.procedure);
    if (!window.procedure)
        window.procedure = found->second.procedure;
    if (window.icon.empty())
        window.icon = found->second.icon;
    return true;
}

}  // namespace

bool RegisterClass(WindowClass windowClass) {
    if (!windowClass.procedure)
        windowClass.procedure = DefWindowProc;
    // Copied first, so that the key does not depend on the object being moved from.
    const std::string name = windowClass.name;
    // emplace leaves an existing class of that name untouched.
    return classes.emplace(name, std::move(windowClass)).second;
}

void UnregisterClass(std::string_view name) {
    classes.erase(std::string{name});
}

WindowHandle CreateWindow(Window window) {
    if (!InheritFromClass(window))
        return kNoWindow;
    // Replaces any system menu that the caller supplied.
    if (window.kind == WindowKind::Framed)
        window.systemMenu = StandardSystemMenu();
    // The window must be in the table before Msg::Create, or the message would not find it.
    const WindowHandle handle = windows.Add(std::make_shared<LiveWindow>(LiveWindow{std::move(window), ++creations}));
    if (handle == kNoWindow)
        return kNoWindow;
    Announce(handle, WindowEvent::Created);
    if (SendMessage({handle, Msg::Create}) == kRefuseCreation)
        DestroyWindow(handle);
    // The procedure may also have destroyed the window while handling Msg::Create, without
    // refusing.
    return IsWindow(handle) ? handle : kNoWindow;
}

void DestroyWindow(WindowHandle window) {
    const auto live = Live(window);
    // The mark stops recursion: a procedure that calls DestroyWindow while handling Msg::Destroy
    // returns here.
    if (!live || std::exchange(live->dying, true))
        return;
    SendMessage({window, Msg::Destroy});
    // The loop runs over a copy of the list, and a child that has already gone is passed over.
    for (const WindowHandle child : ChildWindows(window))
        DestroyWindow(child);
    Announce(window, WindowEvent::Destroyed);
    // Taken out only after the desktop was told, since GetWindow must still answer during that
    // call.
    windows.Take(window);
    // Comes after the removal, when PostMessage no longer accepts messages for this window.
    DropMessagesFor(window);
    if (focus == window)
        focus = kNoWindow;
}

bool IsWindow(WindowHandle window) {
    return IsRemote(window) ? IsLinked(window) : windows.Find(window) != nullptr;
}

const Window* GetWindow(WindowHandle window) {
    return Live(window).get();
}

void ChangeWindow(WindowHandle window, const std::function<void(Window&)>& change) {
    if (const auto live = Live(window)) {
        // Applied before the announcement, so the desktop reads the new values. It is told even if
        // they equal the old ones.
        change(*live);
        Announce(window, WindowEvent::Changed);
    }
}

std::vector<WindowHandle> ChildWindows(WindowHandle parent) {
    std::vector<WindowHandle> children;
    for (const auto& [handle, window] : windows.All()) {
        if (window->parent == parent)
            children.push_back(handle);
    }
    // The ages come from the creation counter, so the last element is the youngest child, which
    // the MDI code relies on.
    std::ranges::sort(children, {}, [](WindowHandle child) { return Live(child)->age; });
    return children;
}

std::vector<WindowHandle> SharedWindows() {
    std::vector<WindowHandle> shared;
    for (const auto& [handle, window] : windows.All()) {
        if (window->reach == WindowReach::Shared)
            shared.push_back(handle);
    }
    return shared;
}

WindowHandle FindLocalWindow(std::string_view className, std::string_view title) {
    for (const WindowHandle handle : SharedWindows()) {
        if (GetWindow(handle)->className == className && GetWindow(handle)->title == title)
            return handle;
    }
    return kNoWindow;
}

WindowHandle FindWindow(std::string_view className, std::string_view title) {
    const WindowHandle local = FindLocalWindow(className, title);
    return local != kNoWindow ? local : FindRemoteWindow(className, title);
}

void ShowWindow(WindowHandle window, ShowState show) {
    const Window* current = GetWindow(window);
    if (!current || current->show == show)
        return;
    ChangeWindow(window, [show](Window& changed) { changed.show = show; });
    // Width is the low word and height the high word: 640 by 480 gives 0x01E00280. Hiding sends no
    // size.
    if (show != ShowState::Hidden)
        SendMessage({window, Msg::Size, 0, MakeLParam(current->bounds.width, current->bounds.height)});
}

bool IsIconic(WindowHandle window) {
    const Window* found = GetWindow(window);
    return found && found->show == ShowState::Minimized;
}

void SetWindowText(WindowHandle window, std::string_view title) {
    ChangeWindow(window, [title](Window& changed) { changed.title = title; });
}

void SetWindowCursor(WindowHandle window, Cursor cursor) {
    ChangeWindow(window, [cursor](Window& changed) { changed.cursor = cursor; });
}

void RedrawWindow(WindowHandle window) {
    SendMessage({window, Msg::Paint});
    // The procedure may have destroyed the window while painting.
    if (GetWindow(window))
        Announce(window, WindowEvent::Painted);
}

WindowHandle GetFocus() {
    return focus;
}

void SetFocus(WindowHandle window) {
    // An unknown window leaves the focus where it is.
    if (window == focus || !GetWindow(window))
        return;
    focus = window;
    Announce(window, WindowEvent::Focused);
}

LResult DispatchMessage(const Message& message) {
    const auto live = Live(message.window);
    if (!live)
        return 0;
    // Dispatches nest when a procedure sends or runs its own loop, so the senders form a stack,
    // and each call removes the one it added.
    dispatchedFor.push_back(message.sender);
    const LResult result = live->procedure(message);
    dispatchedFor.pop_back();
    return result;
}

bool IsDispatchingFor(WindowHandle process) {
    // The whole stack counts, so a message from that process is still found beneath nested local
    // ones.
    return std::ranges::any_of(dispatchedFor, [&](WindowHandle sender) { return AreNeighbours(sender, process); });
}

LResult DefWindowProc(const Message& message) {
    // The system command only sends Msg::Close, which goes through the window's own procedure
    // first. That procedure can keep the window open by not passing the message on to here.
    if (message.id == Msg::Close)
        DestroyWindow(message.window);
    else if (message.id == Msg::SysCommand && (message.wParam & kSysCommandMask) == kScClose)
        SendMessage({message.window, Msg::Close});
    else
        DiscardDdeCargo(message);
    // Zero differs from kRefuseCreation, so a Msg::Create passed on to here lets the creation go
    // ahead.
    return 0;
}

OwnedWindow::~OwnedWindow() {
    DestroyWindow(handle_);
}

bool OwnedWindow::Create(Window window) {
    // The procedure may need the handle while the window is still being created.
    window.procedure = [this, procedure = std::move(window.procedure)](const Message& message) {
        // Set before the inner procedure runs, so Handle() already works during Msg::Create.
        if (message.id == Msg::Create)
            handle_ = message.window;
        const LResult result = procedure(message);
        // Cleared after the inner procedure, which can still use the handle while it cleans up.
        // This also covers a refused creation, since CreateWindow then destroys the window.
        if (message.id == Msg::Destroy)
            handle_ = kNoWindow;
        return result;
    };
    return CreateWindow(std::move(window)) != kNoWindow;
}

}  // namespace qv
