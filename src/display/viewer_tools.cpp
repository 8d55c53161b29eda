// The tools' modes, and the inverted frames that they draw.

#include "display/viewer_tools.h"

#include "display/display.h"
#include "display/gpi/gpi_writer.h"
#include "display/viewer_window.h"
#include "picture/rect_fit.h"
#include "platform/gdi/window_dc.h"
#include "platform/scoped_value.h"
#include "platform/window/client_area.h"
#include "platform/window/pointer.h"
#include "platform/window/queue.h"
#include "raster/band_index.h"
#include "raster/colour.h"

namespace qv {
namespace {

using enum ToolMode;

// Runs the mouse tools of a viewer window as a state machine. ViewerToolMessage makes a
// short-lived Tools for each message, while the mode, the anchor and the frames stay in the view's
// ViewerState between messages. Press, Move and Release act by mode, and results go to the main
// window as messages. Frames are drawn by inverting pixels, so whatever was drawn must be drawn
// again unchanged to remove it. Leave is the common way back to no tool.
constexpr int kSmallestFrame = 10;
constexpr int kFewestPixels = 5;  // Of what is shown, to zoom in further.
constexpr int kFewestUnits = 50;
constexpr int kUnitScale = 2048;
constexpr int kGreatestGrowth = 10;  // Of a font box in one drag.
// The order decides overlaps, since the hit test takes the first match. In a box 10 wide and 20
// high the top square spans 1 to 9 and the corner's 6 to 14, so x = 8 grabs the top.
constexpr BoxHandle kHandles[] = {BoxHandle::Top, BoxHandle::TopRight, BoxHandle::Right};

bool PointInRect(gdi::Point at, gdi::Rect rect) {
    // The right and bottom edges count as inside, so even a box without width can be hit.
    return at.x >= rect.left && at.x <= rect.right && at.y >= rect.top && at.y <= rect.bottom;
}

gdi::Point Clamped(gdi::Point at, gdi::Rect limits) {
    // If the limits are the wrong way round, the left and top win, because the maximum is taken
    // last.
    return {std::max(std::min(at.x, limits.right), limits.left), std::max(std::min(at.y, limits.bottom), limits.top)};
}

gdi::Rect Around(gdi::Point centre, int halfWidth, int halfHeight) {
    return {centre.x - halfWidth, centre.y - halfHeight, centre.x + halfWidth, centre.y + halfHeight};
}

gdi::Point HandleCentre(BoxHandle handle, gdi::Rect box) {
    return {handle == BoxHandle::Top ? (box.left + box.right) / 2 : box.right,
            handle == BoxHandle::Right ? (box.top + box.bottom) / 2 : box.top};
}

gdi::Rect HandleSquare(BoxHandle handle, gdi::Rect box) {
    // A fifth of the box's height, rounded to the nearest: a height of 22 gives 4, and 23 gives 5.
    const int half = (box.Height() + 2) / 5;
    return Around(HandleCentre(handle, box), half, half);
}

Cursor CursorOver(BoxHandle handle) {
    switch (handle) {
    case BoxHandle::Right: return Cursor::SizeWestEast;
    case BoxHandle::Top: return Cursor::SizeNorthSouth;
    case BoxHandle::TopRight: return Cursor::SizeDiagonal;
    default: return Cursor::Arrow;
    }
}

std::array<gdi::Point, 5> OutlineOf(gdi::Rect r) {
    // The first corner is repeated because a polyline does not close itself.
    return {{{r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom}, {r.left, r.top}}};
}

void DrawHandles(gdi::Dc& dc, gdi::Rect box) {
    // Without a pen only the inside of each square is painted.
    dc.state.pen = {WmfPenStyle::Null};
    dc.state.brush = gdi::SolidBrush({kBlack});
    for (const BoxHandle handle : kHandles)
        dc.Polygon(OutlineOf(HandleSquare(handle, box)));
}

class Tools {
public:
    explicit Tools(DocView& view) : view_{view}, state_{*view.viewer} {}

    void Enter(ToolMode mode, Cursor cursor) {
        // Leaving the former tool resets the mode, the flag and the cursor, so this must come
        // before they are set.
        ViewerCancelMode(view_);
        state_.mode = mode;
        view_.flags.Assign(ViewFlag::FrameSelection, mode == FrameSelection);
        SetWindowCursor(view_.window, cursor);
    }

    void StartZoomFrame(int factor) {
        Enter(ZoomFrame, Cursor::Cross);
        const gdi::Rect extent = view_.extent;
        state_.anchor = {extent.Width() / 2, extent.Height() / 2};
        // The frame is the extent divided by the factor, rounded: 800 at a factor of 4 gives a
        // half width of 804 / 8 = 100, so 200 in all. The factor must be at least 1, which the
        // caller sees to.
        state_.startFrame =
            Around(state_.anchor, (extent.Width() + factor) / (2 * factor), (extent.Height() + factor) / (2 * factor));
        // The reach is worked out from the anchor and the start frame, so both must be set by now.
        const gdi::Rect reach = ZoomFrameReach();
        const WindowBounds client = ClientBoundsOnScreen(view_.window);
        // The pointer is held where the frame's centre may go, in screen coordinates.
        ClipCursor(WindowBounds{client.x + reach.left, client.y + reach.top, reach.Width(), reach.Height()});
        PutPointer(state_.anchor);
        Track();
        ShowFrame(state_.startFrame);
    }

    void ShowBoxes(const std::vector<FontBox>& boxes) {
        // An empty list leaves the current tool running.
        if (boxes.empty())
            return;
        Enter(BoxesShown, Cursor::Cross);
        state_.boxes = boxes;
        for (FontBox& each : state_.boxes) {
            // The mapping can turn a box's corners round, and the hit test needs them in order.
            each.box = ViewerToDevice(view_, each.box).Ordered();
            // These outlines are not recorded in shownFrame, so Untrack does not remove them.
            // PressBox inverts them again, and ViewerCancelMode asks for a redraw instead.
            Invert(DrawFrameRect, each.box);
        }
    }

    void Press(gdi::Point at) {
        switch (state_.mode) {
        case None:
        case FrameSelection: return StartRubberBand(at);
        // This frame follows the pointer with no button held, so the press ends the tool and not
        // the release.
        case ZoomFrame: return DropZoomFrame(at);
        case ColourPick: return PickColour(at);
        case BoxesShown: return PressBox(at);
        case BoxSelected: return PressSelectedBox(at);
        default: return;
        }
    }

    void Move(gdi::Point at) {
        if (!state_.tracking)
            return;
        switch (state_.mode) {
        case None:
        case FrameSelection: return ShowFrame(RubberBandTo(at));
        case ZoomFrame: return ShowFrame(ZoomFrameAt(at));
        case BoxSelected: return SetWindowCursor(view_.window, CursorOver(HandleHitTest(at, state_.selected.box)));
        // The drag begins with the first move after the press, so a plain click on a handle
        // changes no size.
        case HandlePressed: return GrabHandle();
        case HandleDrag: return DragHandle(at);
        default: return;
        }
    }

    void Release(gdi::Point at) {
        if (state_.mode == BoxPressed || state_.mode == HandlePressed) {
            state_.mode = BoxSelected;
            // Move ignores everything while tracking is off, and the cursor must go on changing
            // over the handles.
            Track();
        } else if (state_.mode == HandleDrag) {
            DropHandle();
        } else if (state_.tracking && (state_.mode == None || state_.mode == FrameSelection)) {
            EndRubberBand(RubberBandTo(at));
        }
    }

    void DoubleClick(gdi::Point at) {
        if (state_.mode == BoxSelected) {
            if (const FontBox* box = BoxAt(at))
                ChangeFont(*box);
            return;
        }
        state_.pending = false;
        Untrack();
        // An empty rectangle at the point lets the conversion for rectangles serve for a single
        // point.
        const gdi::Rect logical = ViewerToLogical(view_, Around(at, 0, 0));
        ViewerNotify(view_, kUmDoubleClick, MakeLParam(logical.left, logical.top));
    }

    void Untrack() {
        // The mode is left alone here, so a frame selection can be tried again; Leave is what ends
        // it.
        ShowFrame(std::nullopt);
        ViewerReleasePointer(view_);
    }

    void Leave() {
        Untrack();
        state_.mode = None;
        view_.flags.Clear(ViewFlag::FrameSelection);
        SetWindowCursor(view_.window, Cursor::Arrow);
    }

private:
    // Drawing a second time removes it.
    void Invert(void (*draw)(gdi::Dc&, gdi::Rect), gdi::Rect rect) const {
        const std::shared_ptr<gdi::Dc> dc = gdi::GetDC(view_.window);
        // Frames are kept in window pixels, whatever mapping the view itself uses.
        UseDevicePixels(*dc);
        const ScopedValue tools{dc->state, {.rop2 = gdi::Rop2::Not}};
        draw(*dc, rect);
    }

    void ShowFrame(std::optional<gdi::Rect> frame) {
        // The old frame goes before the new one is drawn, even when they are equal: two inversions
        // then leave it visible. An empty argument only removes.
        if (const auto former = std::exchange(state_.shownFrame, frame))
            Invert(DrawFrameRect, *former);
        if (frame)
            Invert(DrawFrameRect, *frame);
    }

    void Track() {
        state_.tracking = true;
        // With the pointer captured, a drag that goes outside the window still reports its moves
        // and its release.
        SetCapture(view_.window);
    }

    void PutPointer(gdi::Point at) const {
        const WindowBounds client = ClientBoundsOnScreen(view_.window);
        SetCursorPos(client.x + at.x, client.y + at.y);
    }

    bool CanZoomIn() const {
        const int fewest = view_.ShowsRaster() ? kFewestPixels : kFewestUnits;
        // Both directions must have enough left: a raster view 40 pixels wide but 4 high cannot
        // zoom in further.
        return view_.world.width >= fewest && view_.world.height >= fewest;
    }

    void AskForZoom(gdi::Rect frame) const {
        const Rect extent = NarrowRect(view_.extent);
        const gdi::Rect fitted = RectFitAspect(NarrowRect(frame), extent, extent, RectAnchor::Centre);
        if (!fitted.IsEmpty())
            ViewerNotify(view_, kUmZoomToRect, PackRect(ViewerToLogical(view_, fitted)));
    }

    void StartRubberBand(gdi::Point at) {
        // The pending flag is cleared first, so a click that brings the window to the front is
        // used up and the next one counts. The size check does not hold back a frame selection.
        if (std::exchange(state_.pending, false) || (state_.mode == None && !CanZoomIn()))
            return;
        if (state_.mode == None)
            SetWindowCursor(view_.window, Cursor::Cross);
        state_.anchor = Clamped(at, view_.extent);
        Track();
    }

    gdi::Rect RubberBandTo(gdi::Point at) const {
        const gdi::Point end = Clamped(at, view_.extent);
        return gdi::Rect{state_.anchor.x, state_.anchor.y, end.x, end.y}.Ordered();
    }

    void EndRubberBand(gdi::Rect frame) {
        // Read before Leave resets the mode.
        const bool selects = state_.mode == FrameSelection;
        // Only a frame that is small in both directions counts as a click, so 200 by 3 is still
        // accepted.
        if (frame.Width() < kSmallestFrame && frame.Height() < kSmallestFrame)
            return selects ? Untrack() : Leave();
        Leave();
        if (selects)
            ViewerNotify(view_, kUmFrameSelected, PackRect(ViewerToLogical(view_, frame)));
        else
            AskForZoom(frame);
    }

    // Where the zoom frame's centre can be.
    gdi::Rect ZoomFrameReach() const {
        const gdi::Rect frame = state_.startFrame;
        // The margins around the start frame are how far its centre may move. In an extent of 800,
        // a frame from 300 to 500 lets the centre go from 100 to 700. With a factor of 1 and a
        // width of 801 rounding puts the left at -1, which the maximum turns into no movement.
        return Around(state_.anchor, std::max(frame.left, 0), std::max(frame.top, 0));
    }

    gdi::Rect ZoomFrameAt(gdi::Point at) const {
        const gdi::Point centre = Clamped(at, ZoomFrameReach());
        return state_.startFrame.Moved(centre.x - state_.anchor.x, centre.y - state_.anchor.y);
    }

    void DropZoomFrame(gdi::Point at) {
        const gdi::Rect frame = gdi::IntersectRect(ZoomFrameAt(at), view_.extent);
        // The inverted frame is removed before the main window is asked to zoom.
        Leave();
        AskForZoom(frame);
    }

    std::optional<Rgb> ImageColourAt(gdi::Point at) const {
        const gdi::Rect image = view_.imageRect;
        const auto scaled = [](int place, int to, int from) {
            // The product is taken in 64 bits so that it cannot overflow. Place 100 in an extent
            // of 800 over an image of 400 is pixel 50.
            return static_cast<int>(std::int64_t{place} * to / from);
        };
        BandIndex index;
        Rgb colour;
        const Status read =
            RasGetPixel(image.left + scaled(at.x, image.Width(), view_.extent.Width()),
                        image.top + scaled(at.y, image.Height(), view_.extent.Height()), view_.device, index, colour);
        return read == Status::Ok ? std::optional{colour} : std::nullopt;
    }

    // On a screen of few colours only the view's palette can tell what a pixel stands for.
    std::optional<Rgb> ShownColourAt(gdi::Point at) const {
        const gdi::Bitmap* shown = gdi::WindowPixels(view_.window);
        const bool deep = view_.caps.bits > kMaxPaletteDepth;
        if (!shown || !shown->Bounds().Contains(at) || (!deep && view_.palette == PaletteHandle::None))
            return std::nullopt;
        const Rgb colour = RgbOf(shown->Row(at.y)[at.x]);
        return PaletteMapRgb(colour, view_.device);
    }

    // A rendering may be in the middle of the image.
    void PickColour(gdi::Point at) {
        // Returning before Leave keeps the tool active, so the user can click again later.
        if (view_.display.documents.queue.Busy())
            return;
        const std::optional<Rgb> colour = view_.ShowsRaster() ? ImageColourAt(at) : ShownColourAt(at);
        Leave();
        // A failed reading still sends the answer, with 0 in wParam and black as a filler.
        PostMessage({view_.display.frame, kUmPickColour, colour.has_value(), PixelOf(colour.value_or(kBlack))});
    }

    const FontBox* BoxAt(gdi::Point at) const {
        const auto found =
            std::ranges::find_if(state_.boxes, [at](const FontBox& each) { return PointInRect(at, each.box); });
        return found == state_.boxes.end() ? nullptr : &*found;
    }

    void PressBox(gdi::Point at) {
        const FontBox* pressed = BoxAt(at);
        if (!pressed)
            return;
        // The outlines are removed with the same rectangles that drew them. The clipping below
        // touches only the copy in selected.
        for (const FontBox& each : state_.boxes)
            Invert(DrawFrameRect, each.box);
        state_.mode = BoxPressed;
        state_.selected = *pressed;
        gdi::Rect& box = state_.selected.box;
        // Keeps the right-hand handles within the extent, where the pointer can get at them.
        box.right = std::min(box.right, view_.extent.right);
        ShowFrame(box);
        // The handles are not part of shownFrame either, so ChangeFont and GrabHandle must invert
        // them away themselves.
        Invert(DrawHandles, box);
        view_.display.host.ShowNotice(ViewerNotice::DragFontHandle);
    }

    void PressSelectedBox(gdi::Point at) {
        state_.handle = HandleHitTest(at, state_.selected.box);
        state_.startFrame = state_.selected.box;
        // Handles are tested before the body, because their squares reach into the box.
        if (state_.handle != BoxHandle::None)
            state_.mode = HandlePressed;
        else if (PointInRect(at, state_.selected.box))
            ChangeFont(state_.selected);
    }

    void ChangeFont(const FontBox& box) {
        // The box given may lie in state_, whose boxes Leave does not clear, so its id and kind
        // can still be read below.
        Invert(DrawHandles, state_.selected.box);
        Leave();
        view_.flags.Set(ViewFlag::FontsChanged);
        PostMessage({view_.display.frame, kUmFontClicked, 0, MakeLParam(box.id, box.kind)});
    }

    void GrabHandle() {
        state_.mode = HandleDrag;
        Invert(DrawHandles, state_.startFrame);
        // The pointer jumps to the handle's centre, so the edge does not start off by the distance
        // between the two.
        PutPointer(HandleCentre(state_.handle, state_.startFrame));
    }

    void DragHandle(gdi::Point at) {
        const gdi::Rect start = state_.startFrame;
        // The lower left corner stays fixed. A box from 100 to 150 across and 200 to 220 down may
        // have its right edge from 101 to 600 and its top from 20 to 219, less whatever the extent
        // cuts off.
        const gdi::Rect limits{
            start.left + 1, std::max(start.bottom - kGreatestGrowth * start.Height(), view_.extent.top),
            std::min(start.left + kGreatestGrowth * start.Width(), view_.extent.right), start.bottom - 1};
        const gdi::Point corner = Clamped(at, limits);
        gdi::Rect& box = state_.selected.box;
        box.right = state_.handle == BoxHandle::Top ? start.right : corner.x;
        box.top = state_.handle == BoxHandle::Right ? start.top : corner.y;
        // The pointer is put back only when it is off the handle, so a move that reports it in
        // place does not set off another.
        if (const gdi::Point handle = HandleCentre(state_.handle, box); handle != at)
            PutPointer(handle);
        ShowFrame(box);
    }

    void DropHandle() {
        // A width going from 50 to 75 gives 3072, and a start of 0 gives 2048, which means
        // unchanged. Tenfold growth is 20480 and still fits a signed word.
        const auto scale = [](int now, int before) { return before > 0 ? kUnitScale * now / before : kUnitScale; };
        const gdi::Rect box = state_.selected.box;
        Leave();
        view_.flags.Set(ViewFlag::FontsChanged);
        // Passing through 16 unsigned bits keeps a negative id from filling the upper bits of
        // wParam: -1 travels as 65535.
        PostMessage({view_.display.frame, kUmFontResized, static_cast<std::uint16_t>(state_.selected.id),
                     MakeLParam(scale(box.Width(), state_.startFrame.Width()),
                                scale(box.Height(), state_.startFrame.Height()))});
    }

    DocView& view_;
    ViewerState& state_;
};

}  // namespace

bool ViewerToolMessage(DocView& view, const Message& message) {
    if (!view.viewer)
        return false;
    Tools tools{view};
    // Unpacked for each message, but only the mouse branches use it.
    const gdi::Point at = UnpackPoint(message.lParam);
    if (message.id == Msg::LButtonDown)
        tools.Press(at);
    else if (message.id == Msg::MouseMove)
        tools.Move(at);
    else if (message.id == Msg::LButtonUp)
        tools.Release(at);
    else if (message.id == Msg::LButtonDoubleClick)
        tools.DoubleClick(at);
    else if (message.id == kUmPickColour)
        tools.Enter(ColourPick, Cursor::Cross);
    else if (message.id == kUmSelectFrame)
        tools.Enter(FrameSelection, Cursor::Arrow);
    else if (message.id == kUmZoomFrame)
        tools.StartZoomFrame(std::max<int>(Saturate<std::int16_t>(message.wParam), 1));
    else if (message.id == kUmFontBoxes)
        tools.ShowBoxes(*reinterpret_cast<const std::vector<FontBox>*>(message.lParam));
    else
        return false;
    return true;
}

void ViewerCancelMode(DocView& view) {
    // This depends on the order of ToolMode, where the modes with font boxes come last, and must
    // be read before Leave resets the mode.
    const bool showedBoxes = view.viewer->mode >= BoxesShown;
    view.viewer->pending = false;
    Tools{view}.Leave();
    if (showedBoxes)
        SendMessage({view.display.frame, kUmRedrawRect, ViewIndex(view).value_or(0), PackRect(view.extent)});
}

void ViewerReleasePointer(DocView& view) {
    // The flag is dropped before the pointer is let go, so a further call does nothing.
    if (!std::exchange(view.viewer->tracking, false))
        return;
    ClipCursor(std::nullopt);
    ReleaseCapture();
}

bool ViewerHasBackStep(const DocView& view) {
    // An active tool counts as a step to go back from, even when the history holds a single state.
    return view.history.valid > 1 || (view.viewer && view.viewer->mode != None);
}

void DrawFrameRect(gdi::Dc& dc, gdi::Rect frame) {
    const ScopedValue pen{dc.state.pen, {}};
    dc.Polyline(OutlineOf(frame));
}

BoxHandle HandleHitTest(gdi::Point at, gdi::Rect box) {
    const auto hit =
        std::ranges::find_if(kHandles, [&](BoxHandle handle) { return PointInRect(at, HandleSquare(handle, box)); });
    return hit == std::end(kHandles) ? BoxHandle::None : *hit;
}

}  // namespace qv
