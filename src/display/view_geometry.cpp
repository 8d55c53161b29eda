// Keeping the world window, the extent, the window and its scroll bars in step.

#include "display/view_geometry.h"

#include <bit>

#include "display/display.h"
#include "display/viewer_state.h"
#include "platform/scoped_value.h"
#include "platform/window/client_area.h"

namespace qv {
namespace {

// Works out which part of a picture a view shows, how large it is drawn and what window frame goes
// round it. ZoomOf derives the zoom from the extent and the world window, so a change to one of
// them alone changes the zoom. Fitting, turning and resizing lead to ViewArrange, which sets both,
// keeps the world window within the crop or the picture, and then fits and places the window. The
// zoom history copies this geometry out of the view and back.
constexpr int kNarrowestClient = 94;  // The title bar's buttons need that much.
constexpr int kLargestPowerOfTwo = 13;
constexpr Flags<ViewFlag> kBars{ViewFlag::HorizontalBar, ViewFlag::VerticalBar};

// At least 1, so that no extent or world length made from it is empty: 0.3 gives 1.
int Pixels(double length) {
    return std::max(RoundReal(length), 1);
}

int BarRoom(bool shown) {
    return shown ? kScrollBarRoom : 0;
}

WindowScrollBar ScrollBarFor(bool shown, int pixels, double offset, double slack) {
    if (!shown)
        return {};
    // An offset of 50 in a slack of 200 is a quarter, and puts a bar of 400 pixels at 100. Without
    // slack the position is 0.
    const double share = slack > 0 ? std::clamp(offset / slack, 0.0, 1.0) : 0;
    return {true, 0, pixels, static_cast<int>(share * pixels)};
}

// A raster picture is shown in whole pixels.
double WorldLength(const DocView& view, int pixels, double zoom, int whole) {
    // Guards against losing an edge to rounding: 1000 pixels at a zoom of 0.3334 take 333, and 333
    // / 0.3334 would give back only 999.
    if (pixels >= Pixels(whole * zoom))
        return whole;
    return std::min<double>(view.ShowsRaster() ? Pixels(pixels / zoom) : pixels / zoom, whole);
}

// Each bar takes room from the other direction, which may then need one too.
gdi::Point FitClient(DocView& view, gdi::Point whole, gdi::Point client) {
    const RealExtents room = ViewRoom(view);
    // The client only shrinks below, so a bar left from before would take room and could bring on
    // the other bar without need.
    view.flags.Clear(kBars);
    // With a room of 400 by 300, bars of 20 and a whole of 390 by 500, the first pass finds the
    // height short, the second cuts the width to 380 and so adds the horizontal bar, and the third
    // cuts the height to 280.
    for (int pass = 0; pass < 3; ++pass) {
        client.x = std::min({client.x, whole.x, Pixels(room.width - BarRoom(view.flags.Has(ViewFlag::VerticalBar)))});
        client.y =
            std::min({client.y, whole.y, Pixels(room.height - BarRoom(view.flags.Has(ViewFlag::HorizontalBar)))});
        view.flags.Assign(ViewFlag::HorizontalBar, view.IsWindowView() && client.x < whole.x);
        view.flags.Assign(ViewFlag::VerticalBar, view.IsWindowView() && client.y < whole.y);
    }
    return client;
}

void FitFrame(DocView& view) {
    // An extent 60 wide gets a panel of 34, which fills the client up to 94.
    view.sidePanel = std::max(kNarrowestClient - view.extent.Width(), 0);
    const int width =
        view.extent.Width() + view.sidePanel + kFrameWidth + BarRoom(view.flags.Has(ViewFlag::VerticalBar));
    const int height = view.extent.Height() + kFrameHeight + BarRoom(view.flags.Has(ViewFlag::HorizontalBar));
    const gdi::Rect room = ViewDeviceRect(view);
    // The limit of 0 is applied last, so a window larger than the room keeps its left and top
    // edges in sight.
    const int left = std::max(std::min(view.windowRect.left, room.right - width), 0);
    const int top = std::max(std::min(view.windowRect.top, room.bottom - height), 0);
    view.windowRect = {left, top, left + width, top + height};
}

Zoom UniformZoom(const DocView& view, double zoom) {
    if (view.snapsZoom && view.ShowsRaster()) {
        const int width = std::max(ViewBounds(view).width, 1);
        const double snapped = 1.0 * ZoomSnapLength(width, Pixels(width * zoom)) / width;
        // A width of 1000 at 0.45 snaps from 450 to 500, which is more than was asked, so the zoom
        // becomes 0.25.
        zoom = snapped > zoom ? snapped / 2 : snapped;  // It must still fit.
    }
    return {zoom, zoom};
}

RealPoint CentreOf(const Area& area) {
    return WorldOf(area).Centre();
}

WorldWindow Centred(RealPoint centre, RealExtents size) {
    return {centre.x - size.width / 2, centre.y - size.height / 2, size.width, size.height};
}

// The size at no angle of a part of a picture that is turned by `degrees`; `shape` is its height to its width.
RealExtents Unturned(const WorldWindow& part, double degrees, double shape) {
    const double angle = RotationRadians(degrees);
    const RealExtents size = ExtentsUnrotate(std::sin(angle), std::cos(angle), part.Size(), shape);
    // An outline of less than one unit is no use to start a turn from, so the part's present size
    // stands in.
    return size.width < 1 || size.height < 1 ? part.Size() : size;
}

// Where a part of the picture `from`, which is turned by `formerDegrees`, lies in `to`, which is turned by `degrees`.
WorldWindow TurnPart(const WorldWindow& part, RealExtents upright, const Area& from, double formerDegrees,
                     const Area& to, double degrees) {
    const double former = RotationRadians(formerDegrees);
    const double angle = RotationRadians(degrees);
    const RealPoint offset{part.Centre().x - CentreOf(from).x, part.Centre().y - CentreOf(from).y};
    // The offset already lies at the former angle and turns by the difference alone, whereas the
    // upright size below needs the full new angle.
    const RealPoint turned = RotatePoint(std::sin(angle - former), std::cos(angle - former), offset);
    return Centred({CentreOf(to).x + turned.x, CentreOf(to).y + turned.y},
                   ExtentsRotate(std::sin(angle), std::cos(angle), upright));
}

}  // namespace

// An extent of 300 over a world of 600 gives 0.5. An empty extent counts as 1, since DeviceToView
// divides by the result.
Zoom ZoomOf(const ViewGeometry& geometry) {
    return {std::max(geometry.extent.Width(), 1) / geometry.world.width,
            std::max(geometry.extent.Height(), 1) / geometry.world.height};
}

Area ViewBounds(const ViewGeometry& geometry) {
    return geometry.crop.value_or(geometry.picture);
}

// An empty side becomes 1, because callers divide by these lengths.
WorldWindow WorldOf(const Area& area) {
    return {1.0 * area.x, 1.0 * area.y, 1.0 * std::max(area.width, 1), 1.0 * std::max(area.height, 1)};
}

gdi::Rect ViewWorldRect(const ViewGeometry& geometry) {
    const WorldWindow& world = geometry.world;
    // Size and corner are rounded apart, so the size does not depend on the position: 5.3 units
    // from 10.4 make 5, where rounding both edges would make 6.
    return gdi::Rect{0, 0, Pixels(world.width), Pixels(world.height)}.Moved(RoundReal(world.x), RoundReal(world.y));
}

// Counts from the corner of the world window, which fits an extent that starts at 0, 0 as
// ViewArrange leaves it.
gdi::Point ViewToDevice(const ViewGeometry& geometry, RealPoint at) {
    const Zoom zoom = ZoomOf(geometry);
    return {RoundReal((at.x - geometry.world.x) * zoom.x), RoundReal((at.y - geometry.world.y) * zoom.y)};
}

RealPoint DeviceToView(const ViewGeometry& geometry, gdi::Point at) {
    const Zoom zoom = ZoomOf(geometry);
    return {geometry.world.x + at.x / zoom.x, geometry.world.y + at.y / zoom.y};
}

// Rounds the edges and not the size, so rectangles that share an edge in the picture still share
// it on the device. A small one may come out empty.
gdi::Rect ViewRectToDevice(const ViewGeometry& geometry, gdi::Rect rect) {
    const gdi::Point first = ViewToDevice(geometry, {1.0 * rect.left, 1.0 * rect.top});
    const gdi::Point end = ViewToDevice(geometry, {1.0 * rect.right, 1.0 * rect.bottom});
    return {first.x, first.y, end.x, end.y};
}

gdi::Rect DeviceRectToView(const ViewGeometry& geometry, gdi::Rect rect) {
    const RealPoint first = DeviceToView(geometry, {rect.left, rect.top});
    const RealPoint end = DeviceToView(geometry, {rect.right, rect.bottom});
    return {RoundReal(first.x), RoundReal(first.y), RoundReal(end.x), RoundReal(end.y)};
}

// Falls back to the size of the whole device when the view has no window or the MDI client is
// gone.
gdi::Rect ViewDeviceRect(const DocView& view) {
    if (!view.IsWindowView() || !IsWindow(view.display.mdiClient))
        return {0, 0, view.caps.width, view.caps.height};
    const WindowBounds client = ClientBounds(view.display.mdiClient);
    return {0, 0, client.width, client.height};
}

RealExtents ViewRoom(const DocView& view) {
    const gdi::Rect room = ViewDeviceRect(view);
    if (!view.IsWindowView())
        return {1.0 * room.Width(), 1.0 * room.Height()};
    return {std::max(room.Width() - kFrameWidth, 1) * 1.0, std::max(room.Height() - kFrameHeight, 1) * 1.0};
}

gdi::Rect ViewClientRect(const DocView& view) {
    const Window* window = GetWindow(view.window);
    const WindowBounds bounds = window ? window->bounds : WindowBounds{};
    return gdi::Rect{0, 0, bounds.width, bounds.height}.Moved(bounds.x, bounds.y);
}

void ViewKeepInImage(ViewGeometry& geometry) {
    const WorldWindow bounds = WorldOf(ViewBounds(geometry));
    WorldWindow& world = geometry.world;
    // Too much in one direction resets both, so the corner goes back to that of the bounds as
    // well.
    if (world.width > bounds.width || world.height > bounds.height)
        world = bounds;
    // With bounds from 0 to 1000 and a world 300 wide, an x of 850 becomes 700. Rounding comes
    // before the limits, so that it cannot push the window past them.
    world.x = std::max(std::min(std::round(world.x), bounds.x + bounds.width - world.width), bounds.x);
    world.y = std::max(std::min(std::round(world.y), bounds.y + bounds.height - world.height), bounds.y);
}

// Changes the size of the world window and leaves its corner, unless that must move to stay in the
// bounds. For a raster picture ZoomOf may then differ a little from `zoom`: 100 pixels at 0.3 show
// 333 whole pixels, which makes 0.3003.
void ViewArrange(DocView& view, Zoom zoom, RealExtents wanted) {
    const Area bounds = ViewBounds(view);
    const gdi::Point whole{Pixels(bounds.width * zoom.x), Pixels(bounds.height * zoom.y)};
    const gdi::Point client = FitClient(view, whole, {Pixels(wanted.width), Pixels(wanted.height)});
    view.extent = {0, 0, client.x, client.y};
    view.world.width = WorldLength(view, client.x, zoom.x, std::max(bounds.width, 1));
    view.world.height = WorldLength(view, client.y, zoom.y, std::max(bounds.height, 1));
    ViewKeepInImage(view);
    if (view.IsWindowView()) {
        FitFrame(view);
        ViewPlaceWindow(view);
    }
}

void ViewArrangeWhole(DocView& view, Zoom zoom) {
    view.world = WorldOf(ViewBounds(view));
    ViewArrange(view, zoom, ViewRoom(view));
}

Zoom ZoomToFit(const DocView& view, RealExtents area) {
    const WorldWindow bounds = WorldOf(ViewBounds(view));
    // The smaller ratio lets both sides fit: 1000 by 500 in an area of 400 by 400 gives 0.4, not
    // 0.8.
    return UniformZoom(view, std::min(area.width / bounds.width, area.height / bounds.height));
}

Zoom ZoomToWidth(const DocView& view) {
    const WorldWindow bounds = WorldOf(ViewBounds(view));
    const RealExtents room = ViewRoom(view);
    // Tests the height at the full width first: 1000 by 2000 in a room of 500 by 400 would be 1000
    // high, so the width gives up the room of a vertical bar.
    const bool scrolls = view.IsWindowView() && bounds.height * room.width / bounds.width > room.height;
    return UniformZoom(view, std::max(room.width - BarRoom(scrolls), 1.0) / bounds.width);
}

void ViewPlaceWindow(DocView& view) {
    if (!view.viewer || IsIconic(view.window))
        return;
    // Set before the bars change and kept through MoveWindow, for code that these calls reach.
    const ScopedValue sizing{view.viewer->sizing, true};
    ViewUpdateScrollBars(view);
    const gdi::Rect frame = view.windowRect;
    MoveWindow(view.window, {frame.left, frame.top, frame.Width(), frame.Height()});
}

void ViewUpdateScrollBars(DocView& view) {
    // Positions count from the bounds, so a crop that starts at 100 has its bar at 0 when the
    // world window starts there too.
    const Area bounds = ViewBounds(view);
    const WorldWindow& world = view.world;
    ChangeWindow(view.window, [&](Window& window) {
        window.horizontalBar = ScrollBarFor(view.flags.Has(ViewFlag::HorizontalBar), view.extent.Width(),
                                            world.x - bounds.x, bounds.width - world.width);
        window.verticalBar = ScrollBarFor(view.flags.Has(ViewFlag::VerticalBar), view.extent.Height(),
                                          world.y - bounds.y, bounds.height - world.height);
    });
}

void ViewRotate(DocView& view, double degrees, const Area& turned) {
    const WorldWindow first = WorldOf(view.firstPicture);
    const auto unturned = [&](const WorldWindow& part, const std::optional<TurnedPart>& last = {}) {
        // An unchanged size means that nothing has resized the part since the last turn, and the
        // upright size kept then is exact. Deriving it again from a cut or rounded outline would
        // let the part drift in size with each turn.
        return last && last->shown == part.Size() ? last->upright
                                                  : Unturned(part, view.rotation, first.height / first.width);
    };
    const auto turn = [&](const WorldWindow& part, RealExtents upright) {
        return TurnPart(part, upright, view.picture, view.rotation, turned, degrees);
    };
    // A drawing's units change with its angle, since its turned outline is given the same width.
    const WorldWindow wholePicture = WorldOf(view.picture);
    const WorldWindow whole = turn(wholePicture, unturned(wholePicture));
    // When the whole drawing would be 500 wide after the turn but `turned` is 1000, each old unit
    // makes 2 new ones.
    const double units = view.ShowsRaster() ? 1 : WorldOf(turned).width / whole.width;
    const auto place = [&](const WorldWindow& part, RealExtents upright) {
        const WorldWindow near = turn(part, upright);
        return Centred({CentreOf(turned).x + (near.Centre().x - CentreOf(turned).x) * units,
                        CentreOf(turned).y + (near.Centre().y - CentreOf(turned).y) * units},
                       {near.width * units, near.height * units});
    };
    // Divided by the units, so that the picture keeps its size on the device. This and the bars
    // are read before ViewArrange replaces the extent and the flags.
    const double zoom = ZoomOf(view).x / units;
    const bool showsAll = !view.flags.HasAny(kBars);
    const auto inTurnedUnits = [&](RealExtents upright) {
        return RealExtents{upright.width * units, upright.height * units};
    };
    if (view.crop) {
        const WorldWindow cropped = WorldOf(*view.crop);
        const RealExtents upright = unturned(cropped, view.turnedCrop);
        const WorldWindow crop = place(cropped, upright);
        view.crop =
            Intersection({RoundReal(crop.x), RoundReal(crop.y), Pixels(crop.width), Pixels(crop.height)}, turned);
        // Keeps the size after the cut, to recognise the crop by, beside the upright size from
        // before it, so that the next turn can bring back what was cut.
        view.turnedCrop = TurnedPart{WorldOf(*view.crop).Size(), inTurnedUnits(upright)};
    }
    const RealExtents upright = unturned(view.world, view.turnedWorld);
    view.world = place(view.world, upright);
    // Not earlier, because the lambdas above read the former picture and angle through `view`.
    view.picture = turned;
    view.rotation = degrees;
    if (showsAll) {
        ViewArrangeWhole(view, {zoom, zoom});
    } else {
        const RealPoint centre = view.world.Centre();
        ViewArrange(view, {zoom, zoom}, {view.world.width * zoom, view.world.height * zoom});
        view.world = Centred(centre, view.world.Size());  // Not the corner, which a window cut to the room keeps.
        ViewKeepInImage(view);
        // Placed a second time, since moving the world window back to its centre also moves the
        // scroll bars.
        ViewPlaceWindow(view);
    }
    // Taken after the arrangement, so that `shown` matches the size the view really ended with.
    view.turnedWorld = TurnedPart{view.world.Size(), inTurnedUnits(upright)};
}

// `factor` must be above zero. It goes to the power of two at or beyond its rounded ratio: 3 gives
// 4, and 0.3 gives 0.25. The test against the middle catches what the rounding hid: 0.7 has a
// ratio of 1, but lies below 0.75 and gives 0.5. Above 8192 the result grows no more.
double ZoomSnapPow2(double factor) {
    const int whole = RoundReal(factor > 1 ? factor : 1 / factor);
    int power = 0;
    while (power < kLargestPowerOfTwo && 1 << power < whole)
        ++power;
    const double first = std::ldexp(1, factor > 1 ? power : -power);
    const double second = factor > 1 ? first * 2 : first / 2;
    const double middle = (first + second) / 2;
    return power < kLargestPowerOfTwo && (factor > 1 ? factor >= middle : factor <= middle) ? second : first;
}

int ZoomSnapLength(int reference, int length) {
    constexpr int kLargestRatio = 4096;
    if (length <= 0 || reference <= 0)
        return 0;
    // The division drops the fraction, which the comparison with the middle makes up for: 1000 to
    // 501 has a ratio of 1, yet 501 is below 750 and becomes 500.
    const int ratio = std::max(reference, length) / std::min(reference, length);
    if (ratio > kLargestRatio)
        return length;
    // Rounds up to a power of two, so 1000 to 300 has a ratio of 3, then 4, and gives 250.
    const double power = std::bit_ceil(static_cast<unsigned>(ratio));
    const bool shrinks = reference >= length;
    const double first = shrinks ? reference / power : reference * power;
    const double second = shrinks ? first / 2 : first * 2;
    const double middle = (first + second) / 2;
    return RoundReal((shrinks ? length <= middle : length >= middle) ? second : first);
}

ZoomState ViewZoomState(const DocView& view) {
    return {view, view.flags, view.tags.entries, view.layout.requested, view.page};
}

void ViewZoomSave(DocView& view) {
    ZoomHistory& history = view.history;
    history.slots.at(history.slot) = ViewZoomState(view);
    history.valid |= 1U << history.slot;
}

void ViewZoomRestore(DocView& view, const ZoomState& state) {
    static_cast<ViewGeometry&>(view) = state.geometry;
    // The other flags tell of the view as it is now and stay. `state.options` is not applied here.
    for (const ViewFlag flag : {ViewFlag::HorizontalBar, ViewFlag::VerticalBar, ViewFlag::FullSize})
        view.flags.Assign(flag, state.flags.Has(flag));
    view.tags.entries = state.tags;
    view.page = state.page;
    ViewPlaceWindow(view);
}

int ViewZoomNext(ZoomHistory& history) {
    // Runs 0, 1, 2, 3 and then 1 again, so going forward never comes back to slot 0 and its state
    // outlasts the wrap.
    return history.slot = history.slot % (ZoomHistory::kSlotCount - 1) + 1;
}

// Goes down to 0 and from there to slot 3, if that is still valid. Clearing the bit of each slot
// it leaves makes the walk end: after 3, 2, 1, 0 the bit of 3 is gone and the slot stays 0. A
// result of 0 may thus mean a step from 1 or no step at all.
int ViewZoomPrev(ZoomHistory& history) {
    constexpr int kLastSlot = ZoomHistory::kSlotCount - 1;
    if (history.slot == 0 && (history.valid >> kLastSlot & 1) == 0)
        return 0;
    history.valid &= ~(1U << history.slot);
    return history.slot = history.slot > 0 ? history.slot - 1 : kLastSlot;
}

}  // namespace qv
