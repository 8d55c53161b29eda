// The life of a view, its device context, and the copy of what its window shows.

#include "display/view.h"

#include "display/display.h"
#include "display/view_messages.h"
#include "platform/gdi/window_dc.h"
#include "platform/window/queue.h"

namespace qv {
namespace {

// Makes views, lists them with their display, and brackets each painting between getting a device
// context and letting it go. A printer or full-screen view holds its own context in `deviceDc`; a
// window view leaves that null, which is how the later calls know to ask for the window's.
// ViewBeginPaint and ViewEndPaint go in pairs, and ViewDestroy gives up what a view holds before
// the list lets go of it.
Status List(std::shared_ptr<DocView> made, DocView*& view) {
    // Taken before the move, which leaves `made` empty.
    DocView* const listed = made.get();
    view = ViewListAdd(listed->display.views, std::move(made)) ? listed : nullptr;
    return view ? Status::Ok : Status::NoMemory;
}

bool IsPress(Msg id) {
    return id == Msg::LButtonDown || id == Msg::RButtonDown || id == Msg::KeyDown;
}

void AwaitPress() {
    while (CurrentDesktop()) {
        const Message message = GetMessage();
        // Posted again, so that the message loop outside this one sees it too.
        if (message.id == Msg::Quit)
            return PostQuitMessage(static_cast<int>(message.wParam));
        // The press ends the wait without being dispatched, so no window acts on it.
        if (IsPress(message.id))
            return;
        DispatchMessage(message);
    }
}

}  // namespace

Status ViewCreateDevice(Display& display, DocView*& view, ViewKind kind, std::shared_ptr<gdi::Dc> printer) {
    view = nullptr;
    // A printer context must come with a printer view, and with no other kind.
    if ((kind == ViewKind::Printer) != (printer != nullptr))
        return Status::Internal;
    auto made = std::make_shared<DocView>(display, kind);
    // Read before the next line moves `printer` away.
    made->caps = printer ? printer->Caps() : gdi::ScreenCaps();
    made->deviceDc = kind == ViewKind::Desktop ? std::make_shared<gdi::Dc>(gdi::ScreenPixels()) : std::move(printer);
    made->tags.parent = &display.documents.tags;
    return List(std::move(made), view);
}

Status ViewCreateForDoc(DocView*& view, const DocView& model) {
    QV_TRY(ViewCreateDevice(model.display, view, model.kind, model.IsPrinter() ? model.deviceDc : nullptr));
    // Copies the geometry part alone; the document, the Devices and the window are not taken over.
    static_cast<ViewGeometry&>(*view) = model;
    view->flags = ViewFlag::FromTemplate;
    view->page = model.page;
    view->tags.entries = model.tags.entries;
    return Status::Ok;
}

void ViewDestroy(DocView& view) {
    if (view.viewer) {
        SendMessage({view.window, Msg::Close});
        return;
    }
    Display& display = view.display;
    static_cast<void>(DriverClose(view.device));  // It writes no file, so nothing is lost when it fails.
    ViewDiscardPalette(view);
    view.deviceDc.reset();
    display.palette.UserSet(view, false);
    display.documents.queue.Drop(view);
    if (display.current == &view)
        display.current = nullptr;
    // Last, since the list may hold the only reference, and `view` would then dangle.
    ViewListRemove(display.views, view);
}

void ViewDestroyNow(DocView& view) {
    view.viewer ? DestroyWindow(view.window) : ViewDestroy(view);
}

void ViewSetFlags(DocView& view, Flags<ViewFlag> flags) {
    // A call with this flag stores none of the others passed with it.
    if (flags.Has(ViewFlag::FrameSelection))
        SendMessage({view.window, kUmSelectFrame});
    else
        view.flags.Set(flags);
}

// A depth of 4 bits gives 16; beyond kDirectColourDepth the number grows no more.
std::uint32_t ViewDeviceColours(const DocView& view) {
    return 1U << std::min(view.caps.bits, kDirectColourDepth);
}

std::shared_ptr<gdi::Dc> ViewGetDC(const DocView& view) {
    return view.deviceDc ? view.deviceDc : gdi::GetDC(view.window);
}

std::shared_ptr<gdi::Dc> ViewBeginPaint(DocView& view) {
    if (!view.deviceDc)
        return gdi::BeginPaint(view.window).dc;
    return !view.IsPrinter() || view.deviceDc->StartDoc("QVPRO") ? view.deviceDc : nullptr;
}

bool ViewEndPaint(DocView& view, std::shared_ptr<gdi::Dc>& dc) {
    // A null `dc` counts as a failure, and EndDoc is skipped when NewFrame fails.
    const bool succeeded = dc && (!view.IsPrinter() || (dc->NewFrame() && dc->EndDoc()));
    dc.reset();
    if (view.kind == ViewKind::Desktop) {
        SetWindowCursor(view.display.frame, Cursor::Arrow);
        AwaitPress();
    }
    return succeeded;
}

std::optional<gdi::Rect> ViewScrollForPainting(const DocView& view) {
    const auto [dx, dy] = view.scrollDelta;
    // Without a movement, or with one along both axes, nothing is scrolled and the update
    // rectangle alone decides.
    if ((dx != 0) == (dy != 0) || view.flags.Has(ViewFlag::Cancelled))
        return view.updateRect.IsEmpty() ? std::nullopt : std::optional{view.updateRect};
    gdi::Rect strip = view.extent;
    if (std::abs(dx) >= strip.Width() || std::abs(dy) >= strip.Height())
        return std::nullopt;
    gdi::ScrollWindow(view.window, -dx, -dy);
    // The picture moves against the delta: in an extent from 0 to 300, a dx of 40 bares 260 to
    // 300, and -40 bares 0 to 40.
    if (dx != 0)
        dx > 0 ? strip.left = strip.right - dx : strip.right = strip.left - dx;
    else
        dy > 0 ? strip.top = strip.bottom - dy : strip.bottom = strip.top - dy;
    return strip;
}

gdi::PaletteHandle ToGdiPalette(PaletteHandle palette) {
    return static_cast<gdi::PaletteHandle>(palette);
}

void ViewDiscardPalette(DocView& view) {
    if (view.palette != PaletteHandle::None)
        view.display.screen->Discard(view, std::exchange(view.palette, PaletteHandle::None));
}

std::optional<ViewBacking> ViewBackingCreate(const DocView& view) {
    const std::shared_ptr<gdi::Dc> dc = gdi::GetDC(view.window);
    if (!dc)
        return std::nullopt;
    const gdi::Rect client = gdi::GetClientRect(view.window);
    return ViewBacking{dc->CopyPixels(client), client};
}

bool ViewBackingCovers(const ViewBacking& backing, gdi::Rect area) {
    return !area.IsEmpty() && gdi::IntersectRect(backing.area, area) == area;
}

// `view.backing` must be set. Invalidating comes first, since BeginPaint limits the context to
// what is invalid.
void ViewBackingPaint(DocView& view, gdi::Rect area) {
    gdi::InvalidateRect(view.window, area, gdi::Erase::No);
    std::shared_ptr<gdi::Dc> dc = ViewBeginPaint(view);
    if (!dc)
        return;
    UseDevicePixels(*dc);
    dc->BitBlt({area.left, area.top}, view.backing->bitmap, area);
    ViewEndPaint(view, dc);
}

void UseDevicePixels(gdi::Dc& dc) {
    constexpr gdi::Rect kUnit{0, 0, 1, 1};
    dc.SetMapping(gdi::MapMode::Text, kUnit, kUnit);
    dc.state.clip.reset();
}

}  // namespace qv
