// The viewer's window procedure: activation, sizing, scrolling, paging and the icon.

#include "display/viewer_window.h"

#include "display/display.h"
#include "display/view_picture.h"
#include "display/viewer_tools.h"
#include "picture/rect_fit.h"
#include "platform/gdi/window_dc.h"
#include "platform/system.h"
#include "platform/window/client_area.h"
#include "platform/window/mdi.h"
#include "platform/window/queue.h"

namespace qv {
namespace {

// Turns the messages of one MDI child window into changes of its DocView and into messages for the
// main frame, which does the drawing. Every message enters through ViewWindowProc; while a
// rendering occupies the document queue, those that touch geometry or lifetime are queued, and the
// rest go straight to Handle. The Viewer lives as long as the window procedure or a queued message
// holds it. Its state is open to the other display code through the view's `viewer` pointer, which
// is set on creation and cleared on destruction.
constexpr std::string_view kViewerClass = "QVImportViewer";
// In pixels: a window 50 wide counts as too small to show a picture, one 51 wide does not.
constexpr int kTooNarrow = 50;
constexpr int kLinesInPage = 10;
constexpr gdi::Rect kIconRect{0, 0, kIconSide, kIconSide};

enum class Axis : std::uint8_t { Horizontal, Vertical };

class Viewer : public std::enable_shared_from_this<Viewer> {
public:
    // The view must already be owned by a shared pointer, or shared_from_this throws.
    explicit Viewer(DocView& view) : kept_{view.shared_from_this()}, view_{view}, display_{view.display} {}

    // The geometry must not change under a rendering, so what would change it waits for its turn.
    LResult ViewWindowProc(const Message& message) {
        const std::optional<OpCommand> command = QueuedAs(message.id);
        // A message that arrives while `sizing` is set is handled at once, even if the queue is
        // busy.
        if (!command || state_.sizing || !view_.flags.Has(ViewFlag::Rendered) || !display_.documents.queue.Busy())
            return Handle(message);
        // The captured pointer keeps this object alive until the work runs. The window may be
        // destroyed in the meantime, which clears `viewer`, and the message is then dropped.
        // Handle is called directly so that the message is not queued a second time.
        Queue(*command, [self = shared_from_this(), message] {
            if (self->view_.viewer)
                self->Handle(message);
        });
        return 1;
    }

private:
    static std::optional<OpCommand> QueuedAs(Msg id) {
        switch (id) {
        case Msg::Size: return OpCommand::ViewSized;
        case Msg::Move: return OpCommand::ViewMoved;
        case Msg::Close: return OpCommand::ViewClosing;
        case Msg::MdiActivate: return OpCommand::ViewActivated;
        default: return std::nullopt;
        }
    }

    void Queue(OpCommand command, std::function<void()> work) {
        const auto run = [work = std::move(work)](const OpParams&) {
            work();
            return Status::Ok;
        };
        // The entry carries the view's address, by which OnDestroy can tell whether the running
        // work belongs to this view.
        static_cast<void>(display_.documents.queue.Post({{command}, run, view_.document, &view_}));
    }

    LResult Handle(const Message& message) {
        switch (message.id) {
        case Msg::Create: OnCreate(message.window); return 0;
        case Msg::Destroy: OnDestroy(message); return 0;
        // When the host refuses, the default procedure never sees the message and the window stays
        // open.
        case Msg::Close: return display_.host.MayClose(view_) ? DefMdiChildProc(message) : 0;
        case Msg::QueryEndSession: return display_.host.MayClose(view_);
        case Msg::Move: OnMove(); return 0;
        case Msg::Size: OnSize(message.wParam); return 0;
        case Msg::MdiActivate: OnActivate(message.wParam != 0); return 0;
        case Msg::SysCommand: return PermitsCommand(message.wParam & kSysCommandMask) ? DefMdiChildProc(message) : 1;
        case Msg::Paint: OnPaint(); return 0;
        case Msg::EraseBackground: return 0;
        case Msg::HScroll: OnScroll(Axis::Horizontal, message); return 0;
        case Msg::VScroll: OnScroll(Axis::Vertical, message); return 0;
        case Msg::KeyDown: OnKey(message); return 0;
        case Msg::KeyUp:
        case Msg::Char: PassToFrame(message); return 0;
        case Msg::RButtonDown: GoBack(); return 0;
        default: break;
        }
        // Whatever is left goes to the tools first, and to the default MDI procedure only if they
        // decline it.
        if (message.id != kUmEraseView)
            return ViewerToolMessage(view_, message) ? 0 : DefMdiChildProc(message);
        gdi::EraseBackground(view_.window);
        view_.erased = true;
        return 0;
    }

    void OnCreate(WindowHandle window) {
        view_.window = window;
        // Points into this object, so OnDestroy has to clear it before the Viewer goes. Until
        // `emitted` is set again, OnSize does nothing and OnPaint asks for no redraw.
        view_.viewer = &state_;
        view_.windowRect = ViewClientRect(view_);
        view_.emitted = false;
    }

    // A rendering that is under way still needs the view.
    void OnDestroy(const Message& message) {
        ViewerReleasePointer(view_);
        DefMdiChildProc(message);
        view_.viewer = nullptr;
        view_.window = kNoWindow;
        // Sent, not posted: the frame has dealt with the index before the view is destroyed below.
        SendMessage({display_.frame, kUmViewDestroyed, ViewIndex(view_).value_or(0)});
        const OpEntry* running = display_.documents.queue.Busy();
        // If the queue is working for this view, its destruction waits behind that work, and the
        // lambda's own pointer keeps the view alive after the Viewer has gone. A running
        // ViewClosing is the closing itself, so there is nothing to wait for.
        if (running && running->view == &view_ && running->params.command != OpCommand::ViewClosing)
            Queue(OpCommand::ViewClosing, [view = kept_] { ViewDestroy(*view); });
        else
            ViewDestroy(view_);
    }

    void OnMove() {
        const gdi::Rect now = ViewClientRect(view_);
        // Only a pure move is recorded here. If the size differs too, the former rectangle must
        // survive for OnSize, which compares the edges to find out which of them was dragged.
        if (now.Width() == view_.windowRect.Width() && now.Height() == view_.windowRect.Height())
            view_.windowRect = now;
    }

    void OnActivate(bool active) {
        view_.keepCopy = active;
        if (!active) {
            state_.pending = true;
            return;
        }
        // The count only grows, so the view activated last has the highest number. ViewVisibleSize
        // relies on this to know which windows lie above another.
        view_.stacking = ++display_.activations;
        display_.current = &view_;
        TagListAttachChild(display_.documents.tags, &view_.tags);
        if (!IsIconic(view_.window))
            SetFocus(view_.window);
        const PaletteMode mode = display_.palette.Mode();
        // In Auto mode the palette counts as fixed as soon as more than one view is open, so
        // activation then asks for no new one.
        const bool fixed =
            mode == PaletteMode::Fixed || (mode == PaletteMode::Auto && display_.views.ordered.size() > 1);
        if (!fixed && view_.emitted)
            ViewerNotify(view_, kUmRealisePalette);
    }

    bool PermitsCommand(WParam command) {
        // The copy has to be taken before the default procedure shrinks the window, while its
        // pixels still show the picture.
        if (command == kScMinimize && !IsIconic(view_.window))
            MakeThumbnail();
        const gdi::Rect room = ViewDeviceRect(view_);
        const bool hasRoom = room.Width() > view_.windowRect.Width() || room.Height() > view_.windowRect.Height();
        const bool hasMore = view_.fitsWindow || view_.flags.HasAny({ViewFlag::HorizontalBar, ViewFlag::VerticalBar});
        // Maximizing is refused only if the window has room to grow but nothing to gain: the
        // picture does not scale with the window, and no scroll bar shows that part of it is
        // hidden.
        if (command != kScMaximize || hasMore || !hasRoom)
            return true;
        display_.host.ShowNotice(ViewerNotice::CannotEnlarge);
        return false;
    }

    // The shorter side gets half of what it lacks of the icon's, so that a long picture is more than a line.
    void MakeThumbnail() {
        const Rect icon = NarrowRect(kIconRect);
        const Rect fitted = RectFitAspect(icon, NarrowRect(view_.extent), icon, RectAnchor::TopLeft);
        // Averages the length with the icon's side, rounding up. With an icon side of 36, a fitted
        // length of 9 becomes (9 + 36 + 1) / 2 = 23, while a full 36 stays 36.
        const auto side = [](int length) { return (length + kIconSide + 1) / 2; };
        gdi::Bitmap& thumbnail = state_.thumbnail.emplace(side(fitted.Width()), side(fitted.Height()), view_.caps.bits);
        gdi::Dc dc{thumbnail};
        // When a two-colour picture shrinks, BlackOnWhite lets black win where pixels are merged,
        // so thin lines survive; ColorOnColor simply drops rows and columns.
        dc.state.stretchMode = view_.caps.bits == 1 ? gdi::StretchMode::BlackOnWhite : gdi::StretchMode::ColorOnColor;
        if (const gdi::Bitmap* shown = gdi::WindowPixels(view_.window))
            dc.StretchBlt(thumbnail.Bounds(), *shown, view_.extent);
    }

    void PaintIcon() const {
        const std::shared_ptr<gdi::Dc> dc = gdi::GetDC(view_.window);
        UseDevicePixels(*dc);
        dc->FillRect(kIconRect, gdi::SolidBrush({kWhite}));
        if (state_.thumbnail)
            dc->BitBlt({0, 0}, *state_.thumbnail, state_.thumbnail->Bounds());
        DrawFrameRect(*dc, {0, 0, kIconSide - 1, kIconSide - 1});
    }

    void OnPaint() {
        // The update rectangle must be read before validation empties it. Validating at once stops
        // further paint messages for the same area, although the frame redraws it only later.
        const gdi::Rect area = gdi::GetUpdateRect(view_.window);
        gdi::ValidateWindow(view_.window);
        if (IsIconic(view_.window))
            PaintIcon();
        else if (view_.emitted && !state_.paintHold && !area.IsEmpty())
            ViewerNotify(view_, kUmRedrawRect, PackRect(area));
    }

    void OnSize(WParam wish) {
        // Without this test, a size message during `sizing` or before the first output would
        // rearrange the view.
        if (state_.sizing || !view_.emitted)
            return;
        const bool wasTooSmall = view_.flags.Has(ViewFlag::TooSmall);
        const gdi::Rect frame = ViewClientRect(view_);
        const bool iconic = IsIconic(view_.window);
        view_.backing.reset();
        // An icon is always too small. A narrow window is not, if the message asks to fill it.
        view_.flags.Assign(ViewFlag::TooSmall, iconic || (frame.Width() <= kTooNarrow && (wish & kSizeToFill) == 0));
        SetWindowText(view_.window, iconic ? view_.document->sourceName : view_.caption);
        // Leaving here keeps the extent, the recorded window rectangle and the thumbnail as they
        // were, so that the icon can still be painted and the next usable size is compared with
        // the last one.
        if (view_.flags.Has(ViewFlag::TooSmall))
            return iconic ? PaintIcon() : gdi::EraseBackground(view_.window);

        const gdi::Rect formerExtent = view_.extent;
        state_.thumbnail.reset();
        Rearrange(frame, wish);
        // An unchanged extent means that the new size gained nothing. After an icon or a too
        // narrow window that is to be expected, so no notice is given.
        if (view_.extent == formerExtent && !wasTooSmall)
            display_.host.ShowNotice(ViewerNotice::CannotEnlarge);
        view_.flags.Set(ViewFlag::EraseFirst);
        // A raster picture that was on show needs only its extent shown anew; a drawing, or a
        // window that was too small, is redrawn over the whole client area.
        if (view_.ShowsRaster() && !wasTooSmall)
            ViewerNotify(view_, kUmShowRect, PackRect(view_.extent));
        else
            ViewerNotify(view_, kUmRedrawRect, PackRect(gdi::GetClientRect(view_.window)));
    }

    // Chooses the zoom, first match first: full size for a raster picture that fills, then fit to
    // window, then fit to width, then the present zoom.
    void Rearrange(gdi::Rect frame, WParam wish) {
        // The new rectangle is stored first because ResizeAtSameZoom reads it from the view and
        // gets only the former one as an argument.
        const gdi::Rect former = std::exchange(view_.windowRect, frame);
        // At least 1 each way, so that a frame thinner than its borders cannot lead to a zero or
        // negative zoom.
        const RealExtents inside{std::max(frame.Width() - kFrameWidth, 1) * 1.0,
                                 std::max(frame.Height() - kFrameHeight, 1) * 1.0};
        const bool fills = view_.ShowsRaster() && (wish & kSizeToFill) != 0;
        view_.flags.Assign(ViewFlag::FullSize, fills);
        if (fills)
            ViewArrangeWhole(view_, {1, 1});
        else if (view_.fitsWindow || (wish & kSizeToFit) != 0)
            ViewArrangeWhole(view_, ZoomToFit(view_, inside));
        else if (view_.ShowsRaster() && (wish & kSizeToWidth) != 0 && ZoomToWidth(view_).x < 1)
            ViewArrangeWhole(view_, ZoomToWidth(view_));
        else
            ResizeAtSameZoom(former, inside);
    }

    // When the left or the top edge was dragged, the picture stays where it is on the screen.
    void ResizeAtSameZoom(gdi::Rect former, RealExtents inside) {
        const gdi::Rect frame = view_.windowRect;
        const Zoom zoom = ZoomOf(view_);
        // A right edge that stayed put means that the left one moved. At zoom 2, a left edge going
        // from 100 to 80 moves the world by -20 / 2 = -10, uncovering 10 units on the left. The
        // vertical case is the same.
        if (frame.right == former.right)
            view_.world.x += (frame.left - former.left) / zoom.x;
        if (frame.bottom == former.bottom)
            view_.world.y += (frame.top - former.top) / zoom.y;
        const Area bounds = ViewBounds(view_);
        // If the picture does not fit at this zoom, the real client area is used instead of the
        // frame less its borders. At zoom 2, a picture 300 wide needs 600, so 500 is too little.
        if (inside.width < RoundReal(bounds.width * zoom.x) || inside.height < RoundReal(bounds.height * zoom.y)) {
            const gdi::Rect client = gdi::GetClientRect(view_.window);
            inside = {1.0 * client.Width(), 1.0 * client.Height()};
        }
        ViewArrange(view_, zoom, inside);
    }

    int VisibleLength(Axis axis) const {
        const gdi::Rect visible = ViewerToLogical(view_, view_.extent);
        return axis == Axis::Horizontal ? visible.Width() : visible.Height();
    }

    // Maps the thumb's share of the extent to a share of the hidden length, then turns the
    // distance into logical units. With bounds from 0 to 1000, 200 of them visible from 50 on, and
    // a thumb at 100 of 400, the target is 0.25 * 800 = 200. The step is 150 world units, or 150 /
    // 200 * 400 = 300 logical ones for a visible length of 400.
    int ThumbStep(Axis axis, int position) const {
        const bool across = axis == Axis::Horizontal;
        const WorldWindow bounds = WorldOf(ViewBounds(view_));
        const WorldWindow& world = view_.world;
        const double length = across ? world.width : world.height;
        const double share = 1.0 * position / (across ? view_.extent.Width() : view_.extent.Height());
        const double step = across ? bounds.x + share * (bounds.width - length) - world.x
                                   : bounds.y + share * (bounds.height - length) - world.y;
        return RoundReal(step / length * VisibleLength(axis));
    }

    void ScrollBy(Axis axis, int step) const {
        if (step == 0)
            return;
        const gdi::Rect visible = ViewerToLogical(view_, view_.extent);
        // Limited to 16 bits before the rectangle is moved: a step of 40000 becomes 32767.
        step = Saturate<std::int16_t>(step);
        ViewerNotify(view_, kUmShowRect,
                     PackRect(axis == Axis::Horizontal ? visible.Moved(step, 0) : visible.Moved(0, step)));
    }

    void OnScroll(Axis axis, const Message& message) const {
        const int page = VisibleLength(axis);
        // The order is that of the Windows scroll codes 0 to 4: line back, line on, page back,
        // page on, thumb released. Any other code, such as thumb tracking, yields 0 and does not
        // scroll.
        const int steps[] = {-page / kLinesInPage, page / kLinesInPage, -page, page,
                             ThumbStep(axis, LowWord(message.lParam))};
        const int step = ElementOr(steps, static_cast<std::int64_t>(message.wParam), 0);
        if (step != 0)
            display_.host.SuppressPump(true);
        ScrollBy(axis, step);
    }

    // Nothing when the key is not one that turns pages just now.
    std::optional<std::ptrdiff_t> PageFor(Key key) const {
        const auto count = static_cast<std::ptrdiff_t>(ViewPageCount(view_));
        const auto page = static_cast<std::ptrdiff_t>(view_.page);
        const bool control = IsKeyDown(Key::Control);
        const Area bounds = ViewBounds(view_);
        const gdi::Rect shown = ViewWorldRect(view_);
        if (count <= 1)
            return std::nullopt;
        // Without Control the key turns the page only once the view has reached the top, or below,
        // the bottom; before that, OnKey scrolls. The result may be -1 or the page count, which
        // TurnTo answers with a beep.
        if (key == Key::PageUp && (control || shown.top <= bounds.y))
            return page - 1;
        if (key == Key::PageDown && (control || shown.bottom >= bounds.y + bounds.height))
            return page + 1;
        if (control && (key == Key::Home || key == Key::End))
            return key == Key::Home ? 0 : count - 1;
        return std::nullopt;
    }

    void TurnTo(std::ptrdiff_t page) {
        if (display_.documents.queue.Busy())
            return;
        if (page < 0 || std::cmp_greater_equal(page, ViewPageCount(view_)))
            return Beep();
        view_.page = page;
        // The stored image belongs to the page just left and must not be taken for the new one.
        view_.imageKept = false;
        ViewerNotify(view_, view_.ShowsRaster() ? kUmGoHome : kUmNewDrawingPage);
    }

    void OnKey(const Message& message) {
        const auto key = static_cast<Key>(message.wParam);
        if (const auto page = PageFor(key))
            return TurnTo(*page);
        // A tenth rounded to nearest, where OnScroll cuts it off: a visible length of 305 gives 31
        // here and 30 there.
        const auto line = [&](Axis axis) { return (VisibleLength(axis) + kLinesInPage / 2) / kLinesInPage; };
        switch (key) {
        case Key::Down: return ScrollBy(Axis::Vertical, line(Axis::Vertical));
        case Key::Up: return ScrollBy(Axis::Vertical, -line(Axis::Vertical));
        case Key::Right: return ScrollBy(Axis::Horizontal, line(Axis::Horizontal));
        case Key::Left: return ScrollBy(Axis::Horizontal, -line(Axis::Horizontal));
        case Key::PageDown: return ScrollBy(Axis::Vertical, VisibleLength(Axis::Vertical));
        case Key::PageUp: return ScrollBy(Axis::Vertical, -VisibleLength(Axis::Vertical));
        // End is swallowed unless Control made it turn to the last page above.
        case Key::End: return;
        case Key::Escape: return state_.mode == ToolMode::None ? GoBack() : ViewerCancelMode(view_);
        case Key::Backspace: return GoBack();
        case Key::Home: return view_.ShowsRaster() ? PassToFrame(message) : ViewerNotify(view_, kUmGoHome);
        default: return PassToFrame(message);
        }
    }

    void GoBack() const {
        // A step back in the middle of a drag is ignored.
        if (!state_.tracking)
            ViewerNotify(view_, kUmGoBack);
    }

    void PassToFrame(const Message& message) const {
        PostMessage({display_.frame, message.id, message.wParam, message.lParam});
    }

    // Keeps the view alive while the Viewer exists, since view_ is a plain reference.
    std::shared_ptr<DocView> kept_;
    DocView& view_;
    Display& display_;
    ViewerState state_;
};

}  // namespace

Status ViewerCreate(DocView& view) {
    const auto viewer = std::make_shared<Viewer>(view);
    const WindowHandle window = CreateMdiChild({
        .className = std::string{kViewerClass},
        .title = view.caption,
        .parent = view.display.mdiClient,
        .bounds = {0, 0, view.windowRect.Width(), view.windowRect.Height()},
        .procedure = [viewer](const Message& message) { return viewer->ViewWindowProc(message); },
    });
    return window == kNoWindow ? Status::Internal : Status::Ok;
}

void ViewerHoldPaint(DocView& view, bool hold) {
    if (view.viewer)
        view.viewer->paintHold = hold;
}

void ViewerNotify(const DocView& view, Msg id, LParam value) {
    // A view that has no index is passed over silently, since the frame knows views by index only.
    if (const auto index = ViewIndex(view))
        PostMessage({view.display.frame, id, *index, value});
}

gdi::Rect ViewerToLogical(const DocView& view, gdi::Rect device) {
    return view.ShowsRaster() ? device : DeviceRectToView(view, device);
}

gdi::Rect ViewerToDevice(const DocView& view, gdi::Rect logical) {
    return view.ShowsRaster() ? logical : ViewRectToDevice(view, logical);
}

}  // namespace qv
