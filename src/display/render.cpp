// The render driver: it works out what a request leaves the view showing, paints that, and records it.

#include "display/render.h"

#include "core/operation.h"
#include "display/view_messages.h"
#include "display/view_picture.h"
#include "display/view_queries.h"
#include "display/viewer_window.h"
#include "platform/gdi/window_dc.h"
#include "platform/scoped_value.h"
#include "platform/window/queue.h"

namespace qv {
namespace {

using enum OpCommand;

// Carries out requests to show a document in a view or to change what the view shows.
// RenderDocToView posts each request to the operation queue, whose callback runs Perform;
// RenderForViewer turns a viewer's notifications into the same requests. Perform checks the view,
// holds its painting and lets a Rendering do the work, by First until the view has been rendered
// and by Again from then on. Both change the DocView in place. NoteResult then clears what
// belonged to this request alone and sets the flags that choose the path of the next one.
constexpr double kSmallestZoom = 1.0 / 8192;
constexpr double kLargestZoom = 8192;

bool IsAnyOf(OpCommand command, std::initializer_list<OpCommand> commands) {
    return std::ranges::count(commands, command) != 0;
}

// These two leave the geometry alone, so they add nothing to the zoom history, run without a
// progress callback and are reported only when they fail.
bool OnlyPaints(OpCommand command) {
    return command == Reload || command == Repaint;
}

RealExtents SizeOf(gdi::Rect rect) {
    return {1.0 * rect.Width(), 1.0 * rect.Height()};
}

// One request at work on one view.
class Rendering {
public:
    // Takes a reference to the job status of `view.document`, so the view must have its document
    // before this is built.
    Rendering(DocView& view, RenderRequest request, int steps)
        : view_{view}, request_{std::move(request)}, steps_{steps}, job_{view.document->jobStatus} {}

    // Settings come first, since the page range and the zoom depend on the tags. Each page is then
    // described, placed and converted in turn.
    Status First() {
        QV_TRY(ViewBind(view_, view_.document));
        const DocView* model = TakeSettings();
        const auto [firstPage, endPage] = PageRange();
        for (std::size_t page = firstPage; page < endPage; ++page) {
            view_.page = page;
            QV_TRY(PlaceFirst(model));
            QV_TRY(Convert());
        }
        // The context has to last for all the pages. Once it is gone, a printer view without a
        // viewer fails the surface test in Perform, and later requests for it end with Ok and do
        // nothing.
        if (view_.IsPrinter())
            view_.deviceDc.reset();
        // RestoreZoom comes back to this state, however far the numbered slots have moved on.
        view_.history.first = ViewZoomState(view_);
        ViewZoomSave(view_);
        return Status::Ok;
    }

    // The order matters: a restored zoom or new tags must be in place before the page is
    // described, and the page before the geometry changes. In ChangeGeometry only ApplySizeTags
    // reads `page_`, which FollowTags fills, and that command always converts.
    Status Again() {
        TakeRequestedState();
        const bool converts = NeedsConversion();
        if (converts)
            QV_TRY(FollowTags());
        ChangeGeometry(converts);
        // StepZoom moves among states that are already saved, so recording it would overwrite the
        // slot after the one it went to. The state of a minimised window is not kept either.
        if (!OnlyPaints(request_.command) && request_.command != StepZoom && !IsIconic(view_.window)) {
            ViewZoomNext(view_.history);
            ViewZoomSave(view_);
        }
        if (converts)
            return Convert();
        // A Reload can be served from the copy of the window if that covers the rectangle.
        // Everything else is drawn again from the converted picture.
        if (request_.command != Reload || !view_.backing || !ViewBackingCovers(*view_.backing, view_.updateRect))
            return ViewEmitAgain(view_);
        ViewBackingPaint(view_, view_.updateRect);
        return Status::Ok;
    }

private:
    // Paper and the screen show the picture as the current window does, whose view is then the result.
    const DocView* TakeSettings() {
        // The current view's tags are copied first, so that the request's tags can override them
        // one by one, and the switches are read from the outcome. In Again, by contrast, the
        // request's tags replace the whole list.
        const DocView* current = view_.display.current;
        const bool follows =
            !view_.IsWindowView() && current && current != &view_ && current->document == view_.document;
        if (follows)
            view_.tags.entries = current->tags.entries;
        for (const Tag& tag : request_.tags.value_or(std::vector<Tag>{}))
            TagSetLocal(view_.tags, tag.key, tag.value);
        const auto isOn = [&](std::string_view name) { return TagIsOn(view_.tags, Concat(view_.source.key, name)); };
        view_.fitsWindow = isOn("SCALE");
        view_.fitsWidth = isOn("MAXWIDTH");
        view_.snapsZoom = isOn("POW2");
        return follows ? current : nullptr;
    }

    // Gives a half-open range that counts from 0, while the tags count from 1. Of 10 pages, SPAGE
    // 3 and EPAGE 5 give {2, 5}; an EPAGE of 1 would be raised to 3 and give {2, 3}, a single
    // page. EPAGE has no effect without SPAGE.
    std::pair<std::size_t, std::size_t> PageRange() const {
        if (!view_.IsPrinter())
            return {view_.page, view_.page + 1};
        const int count = std::max(static_cast<int>(ViewPageCount(view_)), 1);
        if (!TagGet(view_.tags, "SPAGE"))
            return {0, count};
        const int first = std::clamp(TagGetInt(view_.tags, "SPAGE"), 1, count);
        const int last = TagGet(view_.tags, "EPAGE") ? TagGetInt(view_.tags, "EPAGE") : count;
        return {first - 1, std::clamp(last, first, count)};
    }

    Status PlaceFirst(const DocView* model) {
        QV_TRY(ViewDescribePage(view_, page_));
        // Must be worked out before the next line overwrites `picture`. A view from a template
        // keeps its crop and arrangement only when the page covers the same area.
        const bool keepsGeometry = view_.flags.Has(ViewFlag::FromTemplate) && view_.picture == page_.area;
        view_.firstPicture = view_.picture = page_.area;
        view_.rotation = page_.rotation;
        // A crop is in the coordinates of its page, so it is taken over only from a view whose
        // picture has the same area.
        if (!keepsGeometry)
            view_.crop = model && model->picture == page_.area ? model->crop : std::nullopt;
        if (view_.IsPrinter())
            return ViewPlaceOnPaper(view_);
        if (!keepsGeometry)
            ViewArrangeWhole(view_, NaturalZoom());
        if (!view_.IsWindowView())
            return Status::Ok;
        ViewMakeCaption(view_);
        QV_TRY(ViewerCreate(view_));
        ViewArrange(view_, ZoomOf(view_), SizeOf(view_.extent));
        return Status::Ok;
    }

    // A drawing fills the room. A raster picture keeps its size, unless it is larger than the room and is to fit it, or
    // wider than the room and is to fit its width.
    Zoom NaturalZoom() const {
        if (!view_.ShowsRaster())
            return view_.fitsWidth ? ZoomToWidth(view_) : ZoomToFit(view_, ViewRoom(view_));
        // Where both switches are on and the whole picture is too wide, fitting the window wins
        // over fitting the width. Only the horizontal zooms are compared.
        const Zoom whole = ZoomToFit(view_, ViewRoom(view_));
        if (view_.fitsWindow && whole.x < page_.zoom.x)
            return whole;
        if (const Zoom width = ZoomToWidth(view_); view_.fitsWidth && width.x < page_.zoom.x)
            return width;
        // Outside a window nothing can be scrolled into sight, so there a picture that is too
        // large shrinks even without a switch.
        return !view_.IsWindowView() && whole.x < page_.zoom.x ? whole : page_.zoom;
    }

    void TakeRequestedState() {
        if (request_.tags)
            view_.tags.entries = *request_.tags;
        if (request_.command == RestoreZoom)
            ViewZoomRestore(view_, view_.history.first);
        if (request_.command != StepZoom)
            return;
        ZoomHistory& history = view_.history;
        for (int step = 0; step < steps_; ++step) {
            // A step that reaches an empty slot is taken back, so asking for more steps than there
            // are states ends at the last filled one. With two filled slots ahead and then an
            // empty one, five steps stop at the second.
            const int former = history.slot;
            if (!history.slots.at(view_.flags.Has(ViewFlag::ZoomForward) ? ViewZoomNext(history)
                                                                         : ViewZoomPrev(history)))
                history.slot = former;
        }
        // The current slot must be filled here, even when every step was taken back.
        ViewZoomRestore(view_, *history.slots.at(history.slot));
    }

    // The listed commands only change which part is shown and how large, so the converted picture
    // can serve again. New tags, changed fonts or a picture that was not kept force a conversion
    // even for them.
    bool NeedsConversion() const {
        const bool samePicture =
            IsAnyOf(request_.command, {Resize, ZoomBy, Centre, Scroll, ZoomToRect, Reload, ShowWhole});
        return !samePicture || request_.tags || !view_.imageKept || view_.flags.Has(ViewFlag::FontsChanged);
    }

    // New tags may have turned the picture, and a new page may have another size.
    Status FollowTags() {
        // Dropped before the conversion, so that Repaint does not go on with the palette of the
        // former painting.
        if (request_.command == Repaint && view_.keepCopy)
            view_.display.palette.Reset();
        QV_TRY(ViewDescribePage(view_, page_));
        // Rotation is tested first because turning a page usually changes its area too. The second
        // branch is for a page of another size at the same angle; its old crop would refer to the
        // former page, so it goes before the zoom is chosen.
        if (page_.rotation != view_.rotation) {
            ViewRotate(view_, page_.rotation, page_.area);
        } else if (page_.area != view_.picture) {
            view_.picture = page_.area;
            view_.crop.reset();
            ViewArrangeWhole(view_, NaturalZoom());
        }
        view_.flags.Set(ViewFlag::EraseFirst);
        return Status::Ok;
    }

    void ChangeGeometry(bool converts) {
        // These commands set a size of their own, which ends the full size state. Centring and
        // scrolling leave it on.
        if (IsAnyOf(request_.command, {Resize, ZoomBy, ZoomToRect, ShowWhole, ApplySizeTags}))
            view_.flags.Clear(ViewFlag::FullSize);
        switch (request_.command) {
        case Resize: return ShowRect(request_.rect);
        case ZoomBy: return ChangeZoom();
        case Centre: return CentreOn(request_.point, converts);
        case Scroll:
            // A raster distance comes in pixels and is divided by the zoom: 10 pixels at zoom 2
            // move the view by 5 units. A drawing's distance is in its own units already.
            return MoveBy(view_.ShowsRaster() ? InWorldUnits(request_.point) : AsReal(request_.point), converts);
        case ZoomToRect: return Crop();
        case ShowWhole: return ShowAll();
        case ApplySizeTags: return ViewArrangeWhole(view_, view_.ShowsRaster() ? page_.zoom : NaturalZoom());
        case Reload:
        // Nothing moves; the rectangle only limits the painting, and NoteResult empties it
        // afterwards.
        case Repaint: view_.updateRect = request_.rect; return;
        default: return;
        }
    }

    static RealPoint AsReal(gdi::Point point) { return {1.0 * point.x, 1.0 * point.y}; }

    RealPoint InWorldUnits(gdi::Point distance) const {
        return {distance.x / ZoomOf(view_).x, distance.y / ZoomOf(view_).y};
    }

    void ShowRect(gdi::Rect rect) {
        // Converted in full before the world rectangle changes, as the conversion depends on it.
        // The zoom stays, so a larger window shows more of the picture.
        const RealPoint corner = DeviceToView(view_, {rect.left, rect.top});
        view_.world.x = corner.x;
        view_.world.y = corner.y;
        ViewArrange(view_, ZoomOf(view_), SizeOf(rect));
    }

    // A window that has no horizontal scroll bar grows or shrinks with the picture.
    void ChangeZoom() {
        const gdi::Rect part = request_.rect.IsEmpty() ? view_.extent : request_.rect;
        // A rectangle 200 pixels wide in a window of 800 gives 0.25, which makes the zoom four
        // times as large.
        double factor = request_.rect.IsEmpty() ? request_.factor : 1.0 * part.Width() / view_.extent.Width();
        // Written as a negation so that NaN is turned away along with zero and negative factors.
        if (!(factor > 0))
            return;
        const Zoom former = ZoomOf(view_);
        factor = view_.snapsZoom ? ZoomSnapPow2(factor) : factor;
        // The limits apply to the resulting zoom, and the factor is worked out again from it so
        // that the window's growth agrees. From zoom 4096 a factor of 0.25 would give 16384; that
        // is cut to 8192 and the factor becomes 0.5.
        factor = former.x / std::clamp(former.x / factor, kSmallestZoom, kLargestZoom);
        const bool resizes = request_.rect.IsEmpty() && !view_.flags.Has(ViewFlag::HorizontalBar);
        const double growth = resizes ? 1 / factor : 1;
        // Both corners are read under the old zoom. Once the view is arranged anew, the same
        // pixels stand for other places, and the final move could not find the middle of the
        // chosen part.
        const RealPoint first = DeviceToView(view_, {part.left, part.top});
        const RealPoint end = DeviceToView(view_, {part.right, part.bottom});
        ViewArrange(view_, {former.x / factor, former.y / factor},
                    {view_.extent.Width() * growth, view_.extent.Height() * growth});
        MoveBy({(first.x + end.x) / 2 - view_.world.Centre().x, (first.y + end.y) / 2 - view_.world.Centre().y}, true);
    }

    void CentreOn(gdi::Point point, bool paintsAll) {
        const RealPoint centre = DeviceToView(view_, point);
        MoveBy({centre.x - view_.world.Centre().x, centre.y - view_.world.Centre().y}, paintsAll);
    }

    // Only pixels that are shown one to one are sure to look the same in another place.
    void MoveBy(RealPoint distance, bool paintsAll) {
        // The scroll distance comes from the rectangles before and after, not from `distance`,
        // because ViewKeepInImage may hold the view back. A move of 50 that is stopped after 20
        // must shift the pixels by 20.
        const gdi::Rect former = ViewWorldRect(view_);
        view_.world.x += distance.x;
        view_.world.y += distance.y;
        ViewKeepInImage(view_);
        ViewUpdateScrollBars(view_);
        const gdi::Rect shown = ViewWorldRect(view_);
        // Moved to the origin, the world rectangle equals the window's extent only when one unit
        // is one pixel. Otherwise `scrollDelta` stays empty.
        if (!paintsAll && view_.ShowsRaster() && view_.sidePanel == 0 &&
            shown.Moved(-shown.left, -shown.top) == view_.extent)
            view_.scrollDelta = {shown.left - former.left, shown.top - former.top};
    }

    void Crop() {
        const gdi::Rect part = DeviceRectToView(view_, request_.rect);
        const Area kept = Intersection({part.left, part.top, part.Width(), part.Height()}, ViewBounds(view_));
        // A frame drawn wholly outside the picture changes nothing.
        if (kept.IsEmpty())
            return;
        const Zoom zoom = ZoomOf(view_);
        view_.crop = kept;
        // The window moves by the frame's corner, so that the part that is kept stays roughly
        // where it was on the screen.
        view_.windowRect = view_.windowRect.Moved(request_.rect.left, request_.rect.top);
        ViewArrangeWhole(view_, zoom);
    }

    void ShowAll() {
        // The crop goes first, so that the zoom is worked out for the whole picture. The window
        // keeps its size.
        view_.crop.reset();
        ViewArrangeWhole(view_, ZoomToFit(view_, SizeOf(view_.extent)));
    }

    Status Convert() {
        const ScopedValue page{job_.pageIndex, static_cast<int>(view_.page)};
        // Cleared before the conversion, so that a change of fonts noted while it runs still leads
        // to another one.
        view_.flags.Clear(ViewFlag::FontsChanged);
        return ViewConvert(view_);
    }

    DocView& view_;
    RenderRequest request_;
    int steps_;
    JobStatus& job_;
    PagePicture page_;
};

// Repainting is too quick and too frequent for a progress display.
Status RunRendering(DocView& view, RenderRequest request, int steps) {
    Document& document = *view.document;
    const ScopedValue progress{document.destination.cancel,
                               OnlyPaints(request.command) ? CancelCallback{} : document.progress};
    // The GPI writer needs a view in the JobStatus and gives Internal without one. Both scoped
    // values are put back when this returns, whatever the status.
    const ScopedValue shownIn{document.jobStatus.view, &view};
    Rendering rendering{view, std::move(request), steps};
    return view.flags.Has(ViewFlag::Rendered) ? rendering.Again() : rendering.First();
}

void NoteResult(DocView& view, Status status) {
    // These serve one request only; left behind, they would limit or shift the next painting. The
    // copy of the window may be out of date by now, so it is dropped even after a failure.
    view.updateRect = {};
    view.scrollDelta = {};
    view.backing.reset();
    view.flags.Assign(ViewFlag::Cancelled, status != Status::Ok);
    if (status != Status::Ok)
        return;
    // Set only on success. A view whose first rendering failed therefore still counts as new, and
    // Recover destroys it.
    view.flags.Set(ViewFlag::Rendered);
    view.document->flags.Set(DocumentFlag::Rendered);
    if (view.keepCopy && GetFocus() == view.window)
        view.backing = ViewBackingCreate(view);
    // Everything has just been painted, so the window needs no paint message for it.
    gdi::ValidateWindow(view.window);
    if (view.IsWindowView() && !IsIconic(view.window))
        ViewShowZoom(view);
}

// A view that has shown something goes back to it, unless that is what has just failed.
void Recover(DocView& view, OpCommand command, Status status) {
    // The notification returns through RenderForViewer as a StepZoom. Going back for a failed
    // StepZoom could repeat without end, hence the exception.
    if (!view.flags.Has(ViewFlag::Rendered))
        ViewDestroyNow(view);
    else if (status != Status::UserAbort && !OnlyPaints(command) && command != StepZoom)
        ViewerNotify(view, kUmGoBack);
}

Status Perform(DocView& view, const DocumentPtr& document, RenderRequest request, int steps) {
    Display& display = view.display;
    const OpCommand command = request.command;
    const bool rendered = view.flags.Has(ViewFlag::Rendered);
    const bool hasSurface = !rendered || view.deviceDc || view.viewer;
    // The view may have been closed while the request waited, so a view that is gone or has
    // nothing to draw on is no error.
    if (!ViewIndex(view) || !hasSurface || (OnlyPaints(command) && (!rendered || view.flags.Has(ViewFlag::TooSmall))))
        return Status::Ok;
    // Once rendered, a view stays with its document; another document needs another view.
    if (!document->IsOpen() || (rendered && view.document != document))
        return Status::Internal;

    view.document = document;
    display.host.RenderingBegins();
    ViewerHoldPaint(view, true);
    // Running out of memory becomes a status here, so the lines that let the window paint again
    // are still reached. `command` was copied earlier because the request is moved away.
    const Status status = CatchingNoMemory([&] { return RunRendering(view, std::move(request), steps); });
    ViewerHoldPaint(view, false);
    display.host.SuppressPump(false);
    NoteResult(view, status);
    // When the program is stopping, the failure is neither repaired nor reported.
    if (display.documents.queue.Stopping())
        return status;
    if (status != Status::Ok)
        Recover(view, command, status);
    return OnlyPaints(command) && status == Status::Ok ? status : DocReportError(display.documents, *document, status);
}

std::optional<RenderRequest> RequestFor(const DocView& view, const Message& notification) {
    const gdi::Rect rect = UnpackRect(notification.lParam);
    const gdi::Rect shown = ViewerToLogical(view, view.extent);
    const gdi::Point point = UnpackPoint(notification.lParam);
    // A click is converted as a rectangle without size, of which only the corner is used.
    const gdi::Rect clicked = ViewerToDevice(view, {point.x, point.y, point.x, point.y});
    const std::pair<Msg, RenderRequest> requests[] = {
        {kUmZoomToRect, {ZoomBy, ViewerToDevice(view, rect)}},
        {kUmDoubleClick, {Centre, {}, {clicked.left, clicked.top}}},
        {kUmShowRect, {Scroll, {}, {rect.left - shown.left, rect.top - shown.top}}},
        {kUmGoBack, {StepZoom}},
        {kUmGoHome, {view.ShowsRaster() ? Refresh : ShowWhole}},
        {kUmRedrawRect, {Reload, rect}},
        {kUmRealisePalette, {Repaint}},
        {kUmFrameSelected, {ZoomToRect, ViewerToDevice(view, rect)}},
        {kUmNewDrawingPage, {Refresh}},
    };
    // A notification that is not in the table gives no request, and RenderForViewer then returns
    // false.
    const auto found = std::ranges::find(requests, notification.id, &std::pair<Msg, RenderRequest>::first);
    return found == std::end(requests) ? std::nullopt : std::optional{found->second};
}

}  // namespace

Status RenderDocToView(const DocumentPtr& document, RenderRequest request, DocView& view) {
    const OpParams params{request.command, NarrowRect(request.rect), request.point.x, request.point.y};
    // The queue may have merged later requests into the parameters.
    const auto run = [document, request = std::move(request), kept = view.shared_from_this()](const OpParams& merged) {
        return Perform(*kept, document,
                       {merged.command, merged.rect, {merged.x, merged.y}, request.factor, request.tags}, merged.steps);
    };
    return view.display.documents.queue.Post({params, run, document, &view});
}

bool RenderForViewer(Display& display, const Message& notification) {
    const auto& slots = display.views.slots;
    // `wParam` comes from a message and may name a slot that is out of range or already empty;
    // both end as no view.
    DocView* view = notification.wParam < slots.size() ? slots[notification.wParam].get() : nullptr;
    const std::optional<RenderRequest> request = view && view->viewer ? RequestFor(*view, notification) : std::nullopt;
    if (request)
        static_cast<void>(RenderDocToView(view->document, *request, *view));  // The host hears of the result.
    return request.has_value();
}

}  // namespace qv
