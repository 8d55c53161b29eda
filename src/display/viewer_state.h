// What a viewer window remembers between messages.

#pragma once

#include "display/view.h"
#include "display/view_messages.h"

namespace qv {

enum class ToolMode : std::uint8_t {
    None,  // A drag asks for a zoom.
    ZoomFrame,
    ColourPick,
    FrameSelection,
    BoxesShown,
    BoxSelected,
    HandleDrag,
    BoxPressed,
    HandlePressed,
};

enum class BoxHandle : std::uint8_t { None, Right, Top, TopRight };

// Positions are in pixels of the window.
struct ViewerState {
    bool sizing = false;     // The program moves the window, and not the user.
    bool paintHold = false;  // A rendering is about to paint anyway.
    bool pending = false;    // The next click only brings the window back to the front.
    std::optional<gdi::Bitmap> thumbnail;

    ToolMode mode = ToolMode::None;
    bool tracking = false;
    gdi::Point anchor;                    // Of a rubber band; the centre of a zoom frame.
    gdi::Rect startFrame;                 // The zoom frame or the font box before it moved.
    std::optional<gdi::Rect> shownFrame;  // Inverted in the window.

    std::vector<FontBox> boxes;
    FontBox selected;
    BoxHandle handle = BoxHandle::None;
};

}  // namespace qv
