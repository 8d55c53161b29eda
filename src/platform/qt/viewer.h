// Windows that the program draws in.

#pragma once

#include <memory>

#include "platform/qt/windows.h"

namespace qv {

// It shows the window's pixels and scroll bars, and the frame of an MDI child. `parent` may be null.
std::unique_ptr<ShownWindow> MakeViewer(WindowHandle window, EventPump& pump, QWidget* parent);

}  // namespace qv
