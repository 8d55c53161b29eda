// Keeps the pixels, the context and the update rectangle of each window that is drawn on.

#include "platform/gdi/window_dc.h"

#include <map>
#include <utility>

#include "platform/window/client_area.h"
#include "platform/window/desktop.h"

namespace qv::gdi {
namespace {

// Gives each window a lasting bitmap and context, and records which part of it needs painting. The
// functions reach a canvas through CanvasOf, which drops the canvases of windows that have gone,
// makes one on first use and fits it to the client area. GetDC and BeginPaint lend out the
// canvas's own context, and letting go of it tells the desktop to show the result. InvalidateRect
// gathers the update rectangle that BeginPaint later takes.
struct Canvas {
    Bitmap pixels;
    // Constructed from the bitmap, which must therefore be declared before it.
    Dc dc{pixels};
    ColorRef background{kWhite};
    Rect update;
    bool erases = false;
};

// A context that is still held keeps its canvas after the window has gone.
using Canvases = std::map<WindowHandle, std::shared_ptr<Canvas>>;

Canvases& TheCanvases() {
    static Canvases canvases;
    return canvases;
}

void Clear(Canvas& canvas, Rect area) {
    // A context of its own keeps the window's drawing state out of the erasing. Only the palette
    // is carried over, as a palette-relative background needs it.
    Dc plain{canvas.pixels};
    plain.state.palette = canvas.dc.state.palette;
    plain.FillRect(area, SolidBrush(canvas.background));
}

// Keeps what was drawn, as far as it fits.
void FitTo(Canvas& canvas, Rect client) {
    const int bits = ScreenCaps().bits;
    if (canvas.pixels.Bounds() == client && canvas.pixels.Bits() == bits)
        return;
    // The new bitmap goes into the same member, because the window's context was constructed on
    // it.
    const Bitmap former = std::exchange(canvas.pixels, Bitmap{client.Width(), client.Height(), bits});
    Clear(canvas, client);
    // After a change of depth the old pixels are dropped and only the background remains.
    if (former.Bits() == bits)
        Dc{canvas.pixels}.BitBlt({}, former, former.Bounds());
    canvas.update = IntersectRect(canvas.update, client);
}

// Null for an unknown window.
std::shared_ptr<Canvas> CanvasOf(WindowHandle window) {
    // Handles are swept on each call, so no canvas is found for a window that has gone.
    std::erase_if(TheCanvases(), [](const auto& entry) { return GetWindow(entry.first) == nullptr; });
    if (GetWindow(window) == nullptr)
        return nullptr;
    std::shared_ptr<Canvas>& canvas = TheCanvases()[window];
    if (!canvas)
        canvas = std::make_shared<Canvas>();
    FitTo(*canvas, GetClientRect(window));
    return canvas;
}

void Show(WindowHandle window) {
    if (Desktop* desktop = CurrentDesktop(); desktop != nullptr && GetWindow(window) != nullptr)
        desktop->Notify(window, WindowEvent::Painted);
}

}  // namespace

Rect GetClientRect(WindowHandle window) {
    const WindowBounds client = ClientBounds(window);
    return {0, 0, std::max(client.width, 0), std::max(client.height, 0)};
}

std::shared_ptr<Dc> GetDC(WindowHandle window) {
    const std::shared_ptr<Canvas> canvas = CanvasOf(window);
    if (!canvas)
        return nullptr;
    // The deleter frees nothing, as the context belongs to the canvas. Its capture keeps that
    // canvas alive, and Show runs when the last copy of the pointer goes.
    return {&canvas->dc, [canvas, window](Dc*) { Show(window); }};
}

Paint BeginPaint(WindowHandle window) {
    const std::shared_ptr<Canvas> canvas = CanvasOf(window);
    if (!canvas)
        return {};
    // Taken before any drawing, so an area invalidated during the painting is kept for the next
    // one.
    const Rect area = std::exchange(canvas->update, {});
    if (std::exchange(canvas->erases, false))
        Clear(*canvas, area);
    canvas->dc.SetPaintLimit(area);
    const auto endPaint = [canvas, window](Dc* dc) {
        // The limit must be lifted here, since the same context serves later GetDC calls.
        dc->SetPaintLimit(std::nullopt);
        Show(window);
    };
    return {{&canvas->dc, endPaint}, area};
}

void InvalidateRect(WindowHandle window, std::optional<Rect> area, Erase erase) {
    if (const std::shared_ptr<Canvas> canvas = CanvasOf(window)) {
        const Rect client = canvas->pixels.Bounds();
        // The result is one bounding rectangle: (0, 0, 10, 10) and (90, 90, 100, 100) become (0,
        // 0, 100, 100).
        canvas->update = UnionRect(canvas->update, IntersectRect(area.value_or(client).Ordered(), client));
        // One request to erase holds for the whole update rectangle, even if later calls do not
        // ask for it.
        canvas->erases |= erase == Erase::Yes;
    }
}

void ValidateWindow(WindowHandle window) {
    if (const std::shared_ptr<Canvas> canvas = CanvasOf(window)) {
        canvas->update = {};
        canvas->erases = false;
    }
}

Rect GetUpdateRect(WindowHandle window) {
    const std::shared_ptr<Canvas> canvas = CanvasOf(window);
    return canvas ? canvas->update : Rect{};
}

void ScrollWindow(WindowHandle window, int dx, int dy) {
    const std::shared_ptr<Canvas> canvas = CanvasOf(window);
    if (!canvas)
        return;
    // Copied first, because source and target overlap.
    const Bitmap former = canvas->pixels;
    const auto [left, top, right, bottom] = former.Bounds();
    Dc{canvas->pixels}.BitBlt({dx, dy}, former, former.Bounds());
    // In a window 200 wide, a dx of -30 uncovers the columns 170 to 200. A dx of 0 gives an empty
    // strip, and one beyond the width is clipped by InvalidateRect.
    InvalidateRect(window, dx > 0 ? Rect{left, top, dx, bottom} : Rect{right + dx, top, right, bottom}, Erase::Yes);
    InvalidateRect(window, dy > 0 ? Rect{left, top, right, dy} : Rect{left, bottom + dy, right, bottom}, Erase::Yes);
}

void SetWindowBackground(WindowHandle window, ColorRef colour) {
    if (const std::shared_ptr<Canvas> canvas = CanvasOf(window))
        canvas->background = colour;
}

void EraseBackground(WindowHandle window) {
    if (const std::shared_ptr<Canvas> canvas = CanvasOf(window)) {
        // Works at once on the whole client area and leaves the update rectangle alone.
        Clear(*canvas, canvas->pixels.Bounds());
        Show(window);
    }
}

const Bitmap* WindowPixels(WindowHandle window) {
    // Looking in the map first keeps a mere query from making a canvas. The map's share keeps the
    // returned pixels alive.
    const std::shared_ptr<Canvas> canvas = TheCanvases().contains(window) ? CanvasOf(window) : nullptr;
    return canvas ? &canvas->pixels : nullptr;
}

}  // namespace qv::gdi
