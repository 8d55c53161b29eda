// What shows the window model to a person. Without a desktop nothing ever waits for one.

#pragma once

#include <chrono>
#include <optional>
#include <span>

#include "platform/window/message.h"
#include "platform/window/message_box.h"

namespace qv {

enum class WindowEvent : std::uint8_t { Created, Changed, Painted, Focused, Destroyed };

// A descriptor that ends a wait when it can be read or written, as asked.
struct Watch {
    int descriptor = -1;
    bool readable = true;
    bool writable = false;
};

// No value: without limit.
using Timeout = std::optional<std::chrono::milliseconds>;

enum class Key : std::uint8_t {
    Backspace = 0x08,
    Return = 0x0D,
    Control = 0x11,
    Escape = 0x1B,
    PageUp = 0x21,
    PageDown = 0x22,
    End = 0x23,
    Home = 0x24,
    Left = 0x25,
    Up = 0x26,
    Right = 0x27,
    Down = 0x28,
    F1 = 0x70,
};

class Desktop {
public:
    virtual ~Desktop() = default;

    // GetWindow still answers for the window during the call.
    virtual void Notify(WindowHandle window, WindowEvent event) = 0;

    // Turns the person's input into window messages. Returns when there has been some, when a watch is
    // ready, or after `timeout`.
    virtual void ProcessInput(std::span<const Watch> watches, Timeout timeout) = 0;

    virtual Answer Ask(const MessageBoxSpec& box) = 0;
    virtual bool IsKeyDown(Key key) const = 0;
};

// Null when nothing is shown.
Desktop* CurrentDesktop();
void SetDesktop(Desktop* desktop);

bool IsKeyDown(Key key);

}  // namespace qv
