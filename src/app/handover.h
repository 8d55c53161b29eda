// A second start hands its command line to the resident engine, and reports what becomes of it.

#pragma once

#include <optional>
#include <span>
#include <string>

#include "platform/window/message.h"

namespace qv {

struct Engine;

struct HandedLine {
    WindowHandle caller;
    std::string text;  // The caller's directory and arguments, separated by zeros.
    bool cancelled = false;
};

// The exit status; nothing when no engine is running, or when it ends before it has begun the line.
std::optional<int> HandOverCommandLine(std::span<const std::string> arguments);

// The engine's side. Lines are run in the order of their arrival, when no exclusive work runs.
void AcceptCommandLine(Engine& engine, const Message& message);
void CancelCommandLine(Engine& engine, WindowHandle caller);
void RunWaitingLine(Engine& engine);

}  // namespace qv
