// The mapping of a device context, and its operations on pixels and rectangles.

#include "platform/gdi/dc.h"

#include <cmath>

#include "platform/gdi/stylus.h"

namespace qv::gdi {
namespace {

// Far outside every device, and small enough for sums and differences.
constexpr double kFarthest = 1 << 24;

// Halves go up, towards the larger number: 2.5 gives 3 and -2.5 gives -2. The clamp comes first
// because converting a double outside the range of int is undefined.
int Coordinate(double value) {
    return static_cast<int>(std::floor(std::clamp(value, -kFarthest, kFarthest) + 0.5));
}

Rect Between(Point from, Point to) {
    return {from.x, from.y, to.x, to.y};
}

// The extent setters refuse zero, so the divisor is not zero here. The cast comes before the
// division, so 1 over 2 gives 0.5 and not 0.
double Ratio(int viewport, int window) {
    return static_cast<double>(viewport) / window;
}

// In isotropic mode both axes take the smaller magnitude, but each keeps its own sign. With own -3
// and other 2 the result is -2, so an axis that runs upwards still does.
double AxisScale(MapMode mode, double own, double other) {
    if (mode == MapMode::Text)
        return 1;
    return mode == MapMode::Isotropic ? std::copysign(std::min(std::abs(own), std::abs(other)), own) : own;
}

}  // namespace

Dc::Dc(Bitmap& bitmap) : Dc{MakeBitmapSurface(bitmap)} {}
Dc::Dc(std::unique_ptr<Surface> surface) : surface_{std::move(surface)} {}
// The header only declares Surface, and unique_ptr needs the complete type to delete one, so the
// destructor is defined here.
Dc::~Dc() = default;

DeviceCaps Dc::Caps() const {
    return surface_->Caps();
}

void Dc::SetMapMode(MapMode mode) {
    mapMode_ = mode;
}

void Dc::SetWindowOrg(Point origin) {
    windowOrg_ = origin;
}

// A zero in either direction leaves both extents as they were, since Ratio divides by them.
void Dc::SetWindowExt(Point extent) {
    if (extent.x != 0 && extent.y != 0)
        windowExt_ = extent;
}

void Dc::SetViewportOrg(Point origin) {
    viewportOrg_ = origin;
}

// A zero here would make a scale of zero, by which DPtoLP divides.
void Dc::SetViewportExt(Point extent) {
    if (extent.x != 0 && extent.y != 0)
        viewportExt_ = extent;
}

// A window or viewport without width or height still moves its origin, but keeps the extents set
// before.
void Dc::SetMapping(MapMode mode, Rect window, Rect viewport) {
    SetMapMode(mode);
    SetWindowOrg({window.left, window.top});
    SetWindowExt({window.Width(), window.Height()});
    SetViewportOrg({viewport.left, viewport.top});
    SetViewportExt({viewport.Width(), viewport.Height()});
}

double Dc::ScaleX() const {
    return AxisScale(mapMode_, Ratio(viewportExt_.x, windowExt_.x), Ratio(viewportExt_.y, windowExt_.y));
}

double Dc::ScaleY() const {
    return AxisScale(mapMode_, Ratio(viewportExt_.y, windowExt_.y), Ratio(viewportExt_.x, windowExt_.x));
}

// Subtracts in double, so that distant coordinates cannot overflow int. In anisotropic mode, with
// a window extent of 100, a viewport extent of 50 and a viewport origin of 10, logical 30 becomes
// 30 * 0.5 + 10 = 25.
Point Dc::LPtoDP(Point logical) const {
    const Position at{static_cast<double>(logical.x) - windowOrg_.x, static_cast<double>(logical.y) - windowOrg_.y};
    return {Coordinate(at.x * ScaleX() + viewportOrg_.x), Coordinate(at.y * ScaleY() + viewportOrg_.y)};
}

// Undoes LPtoDP only up to rounding: at scale 0.5, logical 31 goes to device 16, which comes back
// as 32.
Point Dc::DPtoLP(Point device) const {
    const Position at{static_cast<double>(device.x) - viewportOrg_.x, static_cast<double>(device.y) - viewportOrg_.y};
    return {Coordinate(at.x / ScaleX() + windowOrg_.x), Coordinate(at.y / ScaleY() + windowOrg_.y)};
}

// The edges may come out in reverse order when a scale is negative. FillRect puts them in order,
// while StretchBlt passes them on to mirror the image.
Rect Dc::RectToDevice(Rect logical) const {
    return Between(LPtoDP({logical.left, logical.top}), LPtoDP({logical.right, logical.bottom}));
}

Rect Dc::RectToLogical(Rect device) const {
    return Between(DPtoLP({device.left, device.top}), DPtoLP({device.right, device.bottom}));
}

// A missing paint limit or clip stands for the whole device, so it takes nothing away.
Rect Dc::DrawableArea() const {
    const DeviceCaps caps = Caps();
    const Rect device{0, 0, caps.width, caps.height};
    return IntersectRect(IntersectRect(device, paintLimit_.value_or(device)), state.clip.value_or(device).Ordered());
}

std::optional<Colour> Dc::GetPixel(Point at) const {
    const Bitmap* pixels = surface_->Pixels();
    const Point device = LPtoDP(at);
    if (pixels == nullptr || !pixels->Bounds().Contains(device))
        return std::nullopt;
    return ToColour(pixels->Row(device.y)[device.x]);
}

// Sets one device pixel whatever the scale. At 4 pixels to the unit it does not fill a block of 4
// by 4.
void Dc::SetPixel(Point at, ColorRef colour) {
    const Point device = LPtoDP(at);
    Stylus{*this}.Flood({device.x, device.y, device.x + 1, device.y + 1}, colour);
}

void Dc::FillRect(Rect area, const Brush& brush) {
    Stylus{*this}.Flood(RectToDevice(area).Ordered(), brush);
}

// Only the test uses the ordered rectangle; the surface gets the edges as they came, to see the
// mirroring. Jobs that cannot show stop here, which also keeps a printer from beginning a page for
// them.
void Dc::Blit(Rect device, const Bitmap& source, Rect from, RasterOp op) {
    const Rect clip = DrawableArea();
    if (!from.IsEmpty() && !IntersectRect(device.Ordered(), clip).IsEmpty())
        surface_->Blit({device, source, from, op, clip}, state);
}

void Dc::StretchBlt(Rect to, const Bitmap& source, Rect from, RasterOp op) {
    Blit(RectToDevice(to), source, from, op);
}

// The size of `from` is taken as logical units, so the mapping scales the copy too.
void Dc::BitBlt(Point to, const Bitmap& source, Rect from) {
    StretchBlt(from.Moved(to.x - from.left, to.y - from.top), source, from);
}

bool Dc::StretchDIBits(Rect to, const Dib& dib, RasterOp op) {
    const std::optional<Bitmap> bitmap = CreateDIBitmap(dib, Caps().bits);
    if (bitmap)
        StretchBlt(to, *bitmap, bitmap->Bounds(), op);
    return bitmap.has_value();
}

// Goes past StretchBlt, which would map the size as well as the position.
bool Dc::SetDIBitsToDevice(Point to, const Dib& dib) {
    const std::optional<Bitmap> bitmap = CreateDIBitmap(dib, Caps().bits);
    const Point device = LPtoDP(to);
    if (bitmap)
        Blit(bitmap->Bounds().Moved(device.x, device.y), *bitmap, bitmap->Bounds(), RasterOp::SrcCopy);
    return bitmap.has_value();
}

// The temporary context is still in Text mode with its origins at zero, so the area is copied
// pixel for pixel whatever mapping this context has.
Bitmap Dc::CopyPixels(Rect area) const {
    Bitmap copy{area.Width(), area.Height(), Caps().bits};
    if (const Bitmap* pixels = surface_->Pixels())
        Dc{copy}.BitBlt({}, *pixels, area);
    return copy;
}

bool Dc::StartDoc(std::string_view name) {
    return surface_->StartDoc(name);
}

bool Dc::NewFrame() {
    return surface_->NewFrame();
}

// Ends the page only. The surface keeps its file, so that another document can go on in it.
bool Dc::EndDoc() {
    return NewFrame();
}

}  // namespace qv::gdi
