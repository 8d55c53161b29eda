// The message queue. Every call here is re-entrant: a window procedure may run a message loop of its own.

#pragma once

#include <functional>
#include <optional>

#include "platform/window/desktop.h"
#include "platform/window/window.h"

namespace qv {

// A timeout that does not sleep, and a patience that does not wait for another process.
constexpr Timeout kNoWait = std::chrono::milliseconds{0};

// Calls the window's procedure and returns its answer. While it waits for another process, messages that
// are sent to this one are served. Zero when the window is gone or has not answered within `patience`; with
// kNoWait a window of another process gets the message and its answer is not waited for.
LResult SendMessage(Message message, Timeout patience = {});

// False when the window is gone. What a DDE message carries is given up either way.
bool PostMessage(Message message);

// Msg::Quit is handed out once the queue is otherwise empty.
void PostQuitMessage(int exitCode);

// Removes and returns the next message, if there is one.
std::optional<Message> PeekMessage();

// Sleeps until there is a message.
Message GetMessage();

// Dispatches messages, sleeping between them, until `done` holds. Msg::Quit stays in the queue, for
// the loop it is meant for.
void DispatchUntil(const std::function<bool()>& done);

// Dispatches messages until none is left, except Msg::Quit.
void PumpMessages(const std::function<void(const Message&)>& dispatch = DispatchMessage);

// Whether a message from a window of the process of `process` waits in the queue or is being dispatched.
bool IsServing(WindowHandle process);

// Removes the window's queued messages; with an `id`, only those.
void DropMessagesFor(WindowHandle window, std::optional<Msg> id = {});

// Has `source` called whenever the queue is read and `descriptor` is readable. A negative descriptor ends this.
void SetMessageSource(int descriptor, std::function<void()> source);

}  // namespace qv
