// The program's icon, and the small window that stands for a minimised frame.

#pragma once

#include <memory>

#include "platform/qt/windows.h"

class QIcon;

namespace qv {

QIcon ProgramIcon();

// It shows the icon or the percentage, also in the tray if there is one, and opens the system menu.
std::unique_ptr<ShownWindow> MakeFrameIcon(WindowHandle frame, EventPump& pump, bool& helpKeyDown);

}  // namespace qv
