// Connects to the display, and puts it behind the platform's calls.

#include "platform/display_connection.h"

#include <cstdlib>
#include <memory>

#include "platform/desktop_module.h"
#include "platform/system.h"

namespace qv {
namespace {

// Loads the desktop module on demand, hands it this table of program functions and keeps the one
// connection it returns. ShowOnDisplay then points windows, dialogs, clipboard and bell at that
// connection, and StopShowing detaches them before it goes. The entries are positional and must
// keep the order of ProgramCalls.
constexpr ProgramCalls kProgramCalls{
    GetWindow,      gdi::WindowPixels, ClientBounds,    ClientBoundsOnScreen, MoveWindow,     MdiActivate,
    MdiActiveChild, CurrentPointer,    DispatchMessage, PostMessage,          WasInterrupted,
};

std::unique_ptr<DisplayConnection> connection;
std::function<void()> lossHandler;

void StopShowing() {
    SetDesktop(nullptr);
    SetDialogDisplay(nullptr);
    SetSystemClipboard(nullptr);
    SetBell(nullptr);
}

// Qt calls exit when the display goes away, as it does when the user logs out.
void HandleExit() {
    // DisplayScope may already have ended the connection, and then an ordinary exit must not count
    // as a loss.
    if (!connection)
        return;
    StopShowing();
    if (lossHandler)
        lossHandler();
    TerminateApp();
}

}  // namespace

DisplayConnection* ConnectDisplay() {
    const char* name = std::getenv("DISPLAY");
    // A failed attempt is not remembered, so the next call tries again.
    if (connection || name == nullptr || *name == '\0')
        return connection.get();
    if (DesktopModule* module = LoadDesktopModule())
        connection = module->Connect(kProgramCalls);
    if (connection)
        std::atexit(HandleExit);
    return connection.get();
}

void ShowOnDisplay(std::function<void()> onLoss) {
    if (!ConnectDisplay())
        return;
    lossHandler = std::move(onLoss);
    SetDesktop(&connection->Windows());
    SetDialogDisplay(&connection->Dialogs());
    SetSystemClipboard(&connection->Clipboard());
    // Reads the global at each ring, so the bell must be unset before the connection is reset.
    SetBell([] { connection->RingBell(); });
}

DisplayScope::~DisplayScope() {
    if (!connection)
        return;
    StopShowing();
    lossHandler = nullptr;
    connection.reset();
}

}  // namespace qv
