// The real screen in use.

#include "platform/exchange/real_screen.h"

#include "platform/display_connection.h"

namespace qv {
namespace {

// Chooses the screen to capture: the one set here, which is not owned, else that of the display,
// connected on demand.
RealScreen* current = nullptr;

}  // namespace

RealScreen* CurrentRealScreen() {
    if (current)
        return current;
    DisplayConnection* display = ConnectDisplay();
    return display ? &display->Screen() : nullptr;
}

void SetRealScreen(RealScreen* screen) {
    current = screen;
}

}  // namespace qv
