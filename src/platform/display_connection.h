// The connection to a real display, which the desktop module makes on first need.

#pragma once

#include <functional>

#include "platform/dialog/dialog_display.h"
#include "platform/exchange/real_screen.h"
#include "platform/exchange/system_clipboard.h"
#include "platform/gdi/window_dc.h"
#include "platform/signals.h"
#include "platform/window/client_area.h"
#include "platform/window/mdi.h"
#include "platform/window/pointer.h"
#include "platform/window/queue.h"

namespace qv {

// The calls of the program that the module needs, and cannot link against.
struct ProgramCalls {
    decltype(&GetWindow) getWindow;
    decltype(&gdi::WindowPixels) windowPixels;
    decltype(&ClientBounds) clientBounds;
    decltype(&ClientBoundsOnScreen) clientBoundsOnScreen;
    decltype(&MoveWindow) moveWindow;
    decltype(&MdiActivate) mdiActivate;
    decltype(&MdiActiveChild) mdiActiveChild;
    decltype(&CurrentPointer) currentPointer;
    decltype(&DispatchMessage) dispatchMessage;
    decltype(&PostMessage) postMessage;
    decltype(&WasInterrupted) wasInterrupted;
};

class DisplayConnection {
public:
    virtual ~DisplayConnection() = default;

    virtual Desktop& Windows() = 0;
    virtual DialogDisplay& Dialogs() = 0;
    virtual SystemClipboard& Clipboard() = 0;
    virtual RealScreen& Screen() = 0;
    virtual void RingBell() = 0;
};

// Null when no display is named, it cannot be reached, or the module is missing. This alone shows nothing.
DisplayConnection* ConnectDisplay();

// From now on windows, dialogs, message boxes, the bell and the clipboard are the display's, if there is one.
// The process cannot outlive its display: `onLoss` is the last that it does then.
void ShowOnDisplay(std::function<void()> onLoss);

// Ends the connection, if one was made, when it goes.
class DisplayScope {
public:
    DisplayScope() = default;
    DisplayScope(const DisplayScope&) = delete;
    DisplayScope& operator=(const DisplayScope&) = delete;
    ~DisplayScope();
};

}  // namespace qv
