// Message boxes.

#pragma once

#include <string>

#include "platform/window/message.h"

namespace qv {

// The values are the ids of the buttons.
enum class Answer : std::uint8_t { Ok = 1, Cancel = 2, Yes = 6, No = 7 };

enum class BoxIcon : std::uint8_t { Error, Question, Information };
enum class BoxButtons : std::uint8_t { Ok, YesNo, YesNoCancel };

struct MessageBoxSpec {
    WindowHandle owner{};
    std::string text;
    std::string caption;
    BoxIcon icon = BoxIcon::Error;
    BoxButtons buttons = BoxButtons::Ok;
};

// With no desktop the text goes to standard error, and the answer is the one that changes nothing.
Answer MessageBox(const MessageBoxSpec& box);

}  // namespace qv
