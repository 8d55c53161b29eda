// The screen of an X display. Qt knows only this program's windows, so the server is asked about the others.

#pragma once

#include <memory>

#include "platform/qt/event_pump.h"

struct xcb_connection_t;

namespace qv {

using XConnection = std::unique_ptr<xcb_connection_t, void (*)(xcb_connection_t*)>;

// Null when the display cannot be reached.
XConnection ConnectToXServer();

class XScreen final : public RealScreen {
public:
    XScreen(EventPump& pump, XConnection server) : pump_{pump}, server_{std::move(server)} {}

    gdi::Bitmap Grab() override;
    gdi::Point CursorPosition() override;
    std::optional<gdi::Rect> Select(const gdi::Bitmap& copy, SelectionMode mode) override;

private:
    EventPump& pump_;
    XConnection server_;
};

}  // namespace qv
