// Window classes and windows: a model in plain memory, which a Desktop may show.

#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/window/menu.h"
#include "platform/window/message.h"

namespace qv {

constexpr int kScreenDotsPerInch = 96;

enum class Cursor : std::uint8_t {
    Arrow,
    Wait,
    Cross,
    SizeWestEast,
    SizeNorthSouth,
    SizeDiagonal,
};
enum class ShowState : std::uint8_t { Hidden, Normal, Minimized, Maximized };
enum class WindowKind : std::uint8_t {
    Popup,
    Framed,
    Child,
    MdiChild,
};

// Other processes can find and address only shared windows, whose procedures must therefore never
// take a parameter for a pointer.
enum class WindowReach : std::uint8_t { Private, Shared };

// In pixels, within the parent or the screen.
struct WindowBounds {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    friend bool operator==(const WindowBounds&, const WindowBounds&) = default;
};

// A percentage box that a minimised window shows in place of its icon.
struct IconProgress {
    enum class Fill : std::uint8_t { Inverted, Red };
    int percent = 0;
    Fill fill = Fill::Inverted;
};

// One along the bottom or the right edge of a window.
struct WindowScrollBar {
    bool shown = false;
    int minimum = 0;
    int maximum = 0;
    int position = 0;
};

struct WindowClass {
    std::string name;
    WindowProcedure procedure{};
    std::string icon{};  // A resource name.
};

struct Window {
    std::string className;
    std::string title{};
    WindowKind kind = WindowKind::Popup;
    WindowReach reach = WindowReach::Private;
    WindowHandle parent{};  // The parent or owner, with which the window is destroyed.
    int id = 0;             // Tells a child from its siblings.
    WindowBounds bounds{};
    ShowState show = ShowState::Hidden;
    bool enabled = true;
    Cursor cursor = Cursor::Arrow;
    std::string icon{};  // The class's, when empty at creation.
    std::optional<IconProgress> progress{};
    WindowScrollBar horizontalBar{};
    WindowScrollBar verticalBar{};
    WindowBounds normalBounds{};  // Of an MDI child, while it is minimised or maximised.
    Menu systemMenu{};            // A framed window starts with the standard one.
    WindowProcedure procedure{};  // The class's, when empty at creation.
};

// False when the name is taken.
bool RegisterClass(WindowClass windowClass);
void UnregisterClass(std::string_view name);

// What a procedure answers to Msg::Create to stop the creation.
constexpr LResult kRefuseCreation = -1;

// A window that brings its own procedure needs no registered class. kNoWindow when there is no
// procedure or it refuses.
WindowHandle CreateWindow(Window window);

// Sends Msg::Destroy, then destroys the children. A window may destroy itself.
void DestroyWindow(WindowHandle window);

// A window of another process counts for as long as that process is linked.
bool IsWindow(WindowHandle window);

// Null unless it is a window of this process.
const Window* GetWindow(WindowHandle window);

// Applies `change` and tells the desktop. Nothing happens for an unknown window.
void ChangeWindow(WindowHandle window, const std::function<void(Window&)>& change);

// The children of `parent`, or the windows without one for kNoWindow, oldest first.
std::vector<WindowHandle> ChildWindows(WindowHandle parent);

std::vector<WindowHandle> SharedWindows();

// A shared window of this process, else of a linked one.
WindowHandle FindWindow(std::string_view className, std::string_view title);
WindowHandle FindLocalWindow(std::string_view className, std::string_view title);

// Sends Msg::Size when the state changes.
void ShowWindow(WindowHandle window, ShowState show);
bool IsIconic(WindowHandle window);
void SetWindowText(WindowHandle window, std::string_view title);
void SetWindowCursor(WindowHandle window, Cursor cursor);

// Sends Msg::Paint and has the desktop show the result.
void RedrawWindow(WindowHandle window);

WindowHandle GetFocus();
void SetFocus(WindowHandle window);

// Calls the procedure of a window of this process; zero for any other handle.
LResult DispatchMessage(const Message& message);

// Whether a message from a window of the process of `process` is being dispatched.
bool IsDispatchingFor(WindowHandle process);

// The handling of every message that a procedure leaves alone.
LResult DefWindowProc(const Message& message);

// Destroys its window, if that still exists, when it goes.
class OwnedWindow {
public:
    OwnedWindow() = default;
    OwnedWindow(const OwnedWindow&) = delete;
    OwnedWindow& operator=(const OwnedWindow&) = delete;
    ~OwnedWindow();

    // `window` must bring its own procedure.
    bool Create(Window window);
    WindowHandle Handle() const { return handle_; }

private:
    WindowHandle handle_{};
};

}  // namespace qv
