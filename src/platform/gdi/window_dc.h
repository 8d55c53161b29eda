// Drawing in windows. Each has pixels and a context of its own, whose state lasts as long as the window.

#pragma once

#include "platform/gdi/dc.h"
#include "platform/window/message.h"

namespace qv::gdi {

// From (0, 0); empty for an unknown window.
Rect GetClientRect(WindowHandle window);

// Null for an unknown window. Letting go of the pointer releases the context, and the desktop shows what was drawn.
std::shared_ptr<Dc> GetDC(WindowHandle window);

struct Paint {
    std::shared_ptr<Dc> dc;  // Limited to `area` until it is let go of, which ends the painting.
    Rect area;               // In device pixels.
};

// Takes the update rectangle, which leaves the window valid, and erases it if that was asked for.
Paint BeginPaint(WindowHandle window);

enum class Erase : std::uint8_t { No, Yes };

// Adds an area in device pixels, or the whole client area, to the update rectangle. No message is sent.
void InvalidateRect(WindowHandle window, std::optional<Rect> area, Erase erase);
void ValidateWindow(WindowHandle window);
Rect GetUpdateRect(WindowHandle window);

// Moves the pixels, and invalidates what that uncovers.
void ScrollWindow(WindowHandle window, int dx, int dy);

// What erasing fills with; white at first.
void SetWindowBackground(WindowHandle window, ColorRef colour);
void EraseBackground(WindowHandle window);

// The client area as drawn; null when the window has never been drawn on.
const Bitmap* WindowPixels(WindowHandle window);

}  // namespace qv::gdi
