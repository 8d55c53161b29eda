// The messages between a viewer window, whoever drives it, and the main window.

#pragma once

#include <bit>

#include "picture/primitives.h"
#include "platform/gdi/types.h"
#include "platform/window/message.h"

namespace qv {

// To a viewer.
constexpr Msg kUmPickColour{1033};  // And back, with wParam 1 and the colour as 0xRRGGBB in lParam, or with wParam 0.
constexpr Msg kUmSelectFrame{1038};
constexpr Msg kUmZoomFrame{1040};  // wParam is the factor.
constexpr Msg kUmFontBoxes{1041};  // To be sent; lParam points to a std::vector<FontBox>.
constexpr Msg kUmEraseView{1124};

// In the wParam of Msg::Size, for this once.
constexpr WParam kSizeToWidth = 0x2000;
constexpr WParam kSizeToFill = 0x4000;
constexpr WParam kSizeToFit = 0x8000;

// To the main window.
constexpr Msg kUmFontResized{1042};  // wParam is the box's id; lParam has the two scales, in 1/2048.
constexpr Msg kUmFontClicked{1043};  // lParam has the box's id and kind.

// To the main window, with the view's index in wParam. Logical units are pixels of the window for a raster picture,
// and the picture's own for a drawing.
constexpr Msg kUmZoomToRect{1125};     // lParam is a logical rectangle.
constexpr Msg kUmDoubleClick{1126};    // lParam is a logical point.
constexpr Msg kUmViewDestroyed{1128};  // Sent.
constexpr Msg kUmShowRect{1129};       // lParam is a logical rectangle.
constexpr Msg kUmGoBack{1130};
constexpr Msg kUmGoHome{1131};
constexpr Msg kUmRedrawRect{1132};  // lParam is a rectangle in pixels of the window.
constexpr Msg kUmRealisePalette{1133};
constexpr Msg kUmFrameSelected{1134};  // lParam is a logical rectangle.
constexpr Msg kUmNewDrawingPage{1138};

struct FontBox {
    std::int16_t id = 0;
    std::uint16_t kind = 0;
    gdi::Rect box;  // In logical units.
};

constexpr Rect NarrowRect(gdi::Rect rect) {
    const Point first = MakePoint(rect.left, rect.top);
    const Point end = MakePoint(rect.right, rect.bottom);
    return {first.x, first.y, end.x, end.y};
}

// A rectangle travels by value, since other processes can post to the main window too.
constexpr LParam PackRect(gdi::Rect rect) {
    return std::bit_cast<LParam>(NarrowRect(rect));
}

constexpr gdi::Rect UnpackRect(LParam packed) {
    return std::bit_cast<Rect>(packed);
}

constexpr gdi::Point UnpackPoint(LParam packed) {
    return {LowWord<std::int16_t>(packed), HighWord<std::int16_t>(packed)};
}

}  // namespace qv
