// A view shows one Document on a window, on the printer or on the whole screen.

#pragma once

#include "core/document.h"
#include "display/display_palette.h"
#include "display/real_geometry.h"
#include "platform/gdi/dc.h"
#include "platform/window/message.h"

namespace qv {

struct Display;
struct ViewerState;

enum class ViewKind : std::uint8_t { Window, Printer, Desktop };

enum class ViewFlag : std::uint16_t {
    Rendered = 0x0001,
    FrameSelection = 0x0002,
    HorizontalBar = 0x0004,
    VerticalBar = 0x0008,
    FromTemplate = 0x0010,
    TooSmall = 0x0020,      // The window is an icon, or too narrow to draw in.
    EraseFirst = 0x0040,    // The next drawing clears the whole window.
    FontsChanged = 0x0080,  // The drawing must be translated anew.
    Cancelled = 0x0100,     // The last painting was cut short, so what the window shows cannot be scrolled.
    ZoomForward = 0x0200,   // The direction of a step in the zoom history.
    UprightText = 0x0400,   // The printer cannot turn text: the tag SRTP.
    FullSize = 0x0800,      // The caption says 100%.
};

// The part of the picture that a view shows, in the picture's units.
struct WorldWindow {
    double x = 0;
    double y = 0;
    double width = 1;
    double height = 1;

    RealPoint Centre() const { return {x + width / 2, y + height / 2}; }
    RealExtents Size() const { return {width, height}; }

    friend bool operator==(const WorldWindow&, const WorldWindow&) = default;
};

// A part of the picture as the last turn left it, and its size at no angle, which the next turn starts from: a part
// that was cut to the room or to the picture, or whose outline was only rounded, is not the outline of its turn.
struct TurnedPart {
    RealExtents shown;
    RealExtents upright;  // In the units of the picture as turned.
};

// What a view shows, and where.
struct ViewGeometry {
    Area picture;              // The whole page as turned: pixels, or the units of the view's Device.
    std::optional<Area> crop;  // All that may be shown of it.
    double rotation = 0;       // In degrees counter-clockwise.
    WorldWindow world;
    gdi::Rect extent;      // Where the world window is drawn, in device pixels.
    gdi::Rect windowRect;  // In the MDI client.
    int sidePanel = 0;     // The width of what is left over to the right of a narrow picture.
    std::optional<TurnedPart> turnedWorld;
    std::optional<TurnedPart> turnedCrop;
};

struct ZoomState {
    ViewGeometry geometry;
    Flags<ViewFlag> flags;
    std::vector<Tag> tags;
    LayoutOptions options;
    std::size_t page = 0;
};

struct ZoomHistory {
    static constexpr int kSlotCount = 4;

    ZoomState first;  // As it was first rendered.
    std::array<std::optional<ZoomState>, kSlotCount> slots;
    int slot = 0;
    unsigned valid = 0;  // A bit for each slot that a step back may reach.
};

// A copy of what a window showed, to repaint it from.
struct ViewBacking {
    gdi::Bitmap bitmap;
    gdi::Rect area;
};

struct DocView : ViewGeometry, std::enable_shared_from_this<DocView> {
    DocView(Display& owner, ViewKind viewKind) : display{owner}, kind{viewKind} {}

    bool IsWindowView() const { return kind == ViewKind::Window; }
    bool IsPrinter() const { return kind == ViewKind::Printer; }
    bool ShowsRaster() const { return document && document->kind == DocumentKind::Raster; }

    Display& display;
    const ViewKind kind;
    Flags<ViewFlag> flags;

    gdi::DeviceCaps caps;
    WindowHandle window{};
    ViewerState* viewer = nullptr;      // While the window is a viewer.
    std::shared_ptr<gdi::Dc> deviceDc;  // Of the printer, the screen or a bitmap.
    PaletteHandle palette = PaletteHandle::None;
    gdi::MapMode mapMode = gdi::MapMode::Text;

    DocumentPtr document;
    std::size_t page = 0;
    Area firstPicture;  // The Document's, when it was first rendered.
    std::string caption;
    int zoomPercent = 100;
    ZoomHistory history;
    unsigned stacking = 0;  // A larger one lies above.

    // The switches <source key>SCALE, MAXWIDTH and POW2.
    bool fitsWindow = false;
    bool fitsWidth = false;
    bool snapsZoom = false;

    // For the next painting.
    gdi::Rect imageRect;     // What is shown of the Device's image, in its pixels or units.
    gdi::Rect updateRect;    // In device pixels; empty for everything.
    gdi::Point scrollDelta;  // In device pixels.

    bool imageKept = false;  // The Device holds the whole page, fit for any part and size.
    bool emitted = false;    // A writer has painted.
    bool erased = false;     // The background has just been erased.
    bool keepCopy = false;   // Each rendering leaves a backing.
    std::optional<ViewBacking> backing;

    // The conversion into the view. The Devices come last, since their writer may use all the rest.
    TagList tags;
    SizeSpec sizeSpec;
    WriterOpen* writer = nullptr;
    PageLayout layout;  // Its `requested.crop` is the crop in force.
    std::unique_ptr<OpStream> ops;
    Device source;
    Device device;
};

// Each makes a view and lists it, and leaves `view` null when it fails. `printer` is for a printer view.
Status ViewCreateDevice(Display& display, DocView*& view, ViewKind kind, std::shared_ptr<gdi::Dc> printer = {});
Status ViewCreateForDoc(DocView*& view, const DocView& model);

// A view with a viewer window is only asked to close, and goes with that window.
void ViewDestroy(DocView& view);

// The same without asking.
void ViewDestroyNow(DocView& view);

// ViewFlag::FrameSelection is not stored: the window is asked to begin one.
void ViewSetFlags(DocView& view, Flags<ViewFlag> flags);

// The number of colours that the view's device can show.
std::uint32_t ViewDeviceColours(const DocView& view);

// Null when the view's window or printer is gone. Letting go of the pointer releases the context.
std::shared_ptr<gdi::Dc> ViewGetDC(const DocView& view);

// A window's context is limited to what has been invalidated; a printer starts a document. Null when that fails.
std::shared_ptr<gdi::Dc> ViewBeginPaint(DocView& view);

// A printer puts out the page; the screen keeps the picture until a key or a button is pressed. False on failure.
bool ViewEndPaint(DocView& view, std::shared_ptr<gdi::Dc>& dc);

// Performs a scroll along one axis, and gives what is left to paint of the window; nothing for all of it.
std::optional<gdi::Rect> ViewScrollForPainting(const DocView& view);

// Takes away the mapping and the clipping that an earlier painting has left.
void UseDevicePixels(gdi::Dc& dc);

gdi::PaletteHandle ToGdiPalette(PaletteHandle palette);

// Deletes the view's palette, if it has one.
void ViewDiscardPalette(DocView& view);

// Nothing for a view without a window.
std::optional<ViewBacking> ViewBackingCreate(const DocView& view);
bool ViewBackingCovers(const ViewBacking& backing, gdi::Rect area);
void ViewBackingPaint(DocView& view, gdi::Rect area);

}  // namespace qv
