// The screen of a real display, as far as capturing it goes. Positions are in the pixels of its copy.

#pragma once

#include <optional>

#include "platform/gdi/bitmap.h"

namespace qv {

enum class SelectionMode : std::uint8_t { Window, Area };

class RealScreen {
public:
    // A 24-bit copy of the whole screen; without pixels when it cannot be read.
    virtual gdi::Bitmap Grab() = 0;

    virtual gdi::Point CursorPosition() = 0;

    // Covers the screen with `copy` until the person has clicked on a window or dragged out an area, which then
    // includes both corners. Nothing when they cancel.
    virtual std::optional<gdi::Rect> Select(const gdi::Bitmap& copy, SelectionMode mode) = 0;

protected:
    ~RealScreen() = default;
};

// The one that was set, else the display's. Null when there is none.
RealScreen* CurrentRealScreen();
void SetRealScreen(RealScreen* screen);

}  // namespace qv
