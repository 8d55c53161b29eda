// The names and messages by which other processes know the engine.

#pragma once

#include <string_view>

#include "platform/window/message.h"

namespace qv {

constexpr std::string_view kServiceName = "QVImport";  // Also the engine's section of WIN.INI.
constexpr std::string_view kRequestTopic = "Request";
constexpr std::string_view kProgramPathKey = "QVIMPORT";
constexpr std::string_view kFrameClass = "QVFrame";
constexpr std::string_view kFrameTitle = "Vimbra Import";

constexpr Msg kUmProgress{2021};       // To a client; wParam is the percentage.
constexpr Msg kUmEngineFault{2022};    // To a client; wParam is the fault's number.
constexpr Msg kUmEngineClosing{2023};  // To everybody.

constexpr WParam kCancelCommand = 120;  // A Msg::Command for the frame.

}  // namespace qv
