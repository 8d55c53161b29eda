// Turns pens, brushes and modes into ink.

#include "platform/gdi/stylus.h"

#include <cmath>

namespace qv::gdi {
namespace {

// Draws figures by choosing an ink for the pen, brush or text and passing both to the surface's
// painter. Colours go through Resolve to a pixel that the device can show, and InkOf adds the clip
// rectangle and, for some brushes, a tile. That tile lives in the Stylus itself, so such an ink
// holds only until the next brush ink is made and no longer than the Stylus. Rectangles take a
// shorter way: Flood narrows the clip and goes straight to the surface.
constexpr int kHatchSize = 8;
constexpr int kHatchDotsPerInch = 96;  // Finer devices enlarge tiles, so that they look the same.
constexpr int kSmoothTextBits = 24;

constexpr int kDitherSize = 4;
constexpr int kDitherThresholds[kDitherSize][kDitherSize] = {
    {8, 136, 40, 168}, {200, 72, 232, 104}, {56, 184, 24, 152}, {248, 120, 216, 88}};

// An empty result stands for an unbroken line, and Outline relies on that to tell whether there
// are gaps to fill.
std::span<const int> DashesOf(WmfPenStyle style) {
    static constexpr int kDash[] = {8, 4};
    static constexpr int kDot[] = {2, 2};
    static constexpr int kDashDot[] = {8, 3, 2, 3};
    static constexpr int kDashDotDot[] = {8, 3, 2, 3, 2, 3};
    switch (style) {
    case WmfPenStyle::Dash: return kDash;
    case WmfPenStyle::Dot: return kDot;
    case WmfPenStyle::DashDot: return kDashDot;
    case WmfPenStyle::DashDotDot: return kDashDotDot;
    default: return {};
    }
}

// Expects x and y from 0 to kHatchSize - 1, the cell of a single tile. The diagonals join up
// across neighbouring tiles because they run from corner to corner.
bool IsOnHatch(WmfHatch hatch, int x, int y) {
    switch (hatch) {
    case WmfHatch::Horizontal: return y == 0;
    case WmfHatch::Vertical: return x == 0;
    case WmfHatch::ForwardDiagonal: return x == y;
    case WmfHatch::BackwardDiagonal: return x + y == kHatchSize - 1;
    case WmfHatch::DiagonalCross: return x == y || x + y == kHatchSize - 1;
    default: return x == 0 || y == 0;
    }
}

}  // namespace

Trace Corners(Rect rect) {
    const auto at = [](double x, double y) { return Position{x, y}; };
    return {at(rect.left, rect.top), at(rect.right, rect.top), at(rect.right, rect.bottom), at(rect.left, rect.bottom)};
}

void Stylus::Flood(Rect area, const Brush& brush) {
    if (brush.style != WmfBrushStyle::Hollow)
        Flood(area, InkOf(brush));
}

void Stylus::Flood(Rect area, Ink ink) {
    // The surface fills the whole clip rectangle, so narrowing the clip is what limits the flood
    // to the area. An area with edges out of order meets nothing and draws nothing.
    ink.clip = IntersectRect(ink.clip, area);
    if (!ink.clip.IsEmpty())
        dc_.surface_->Flood(ink);
}

void Stylus::Outline(const Figure& figure, Closure closure) {
    const Pen& pen = state_.pen;
    Painter* painter = pen.style != WmfPenStyle::Null ? BeginDrawing() : nullptr;
    if (painter == nullptr)
        return;
    // A pen that is wider than the device is no different from one that just covers it.
    const DeviceCaps caps = dc_.Caps();
    // A width of 3 at a scale of 1.5 gives 4.5, rounded to 5 pixels; a width of 0 is raised to 1.
    const double width =
        std::clamp(std::round(std::abs(pen.width * dc_.ScaleX())), 1.0, 4.0 * (caps.width + caps.height));
    const std::span<const int> dashes = DashesOf(pen.style);
    Ink ink = InkOf(pen.colour);
    ink.inverts = state_.rop2 == Rop2::Not;
    // An opaque background shows in the gaps of a dashed line. It is stroked first as an unbroken
    // line, since it would cover the dashes if it came later. An inverting pen goes without it, so
    // that no background colour is laid down beneath.
    if (!dashes.empty() && state_.bkMode == WmfBkMode::Opaque && !ink.inverts)
        painter->Stroke(figure, {width, {}, closure}, InkOf(state_.bkColour));
    painter->Stroke(figure, {width, dashes, closure}, ink);
}

void Stylus::Shape(const Figure& figure) {
    // The fill comes before the outline, so that the pen stays visible where the two overlap. A
    // hollow brush skips only the fill.
    if (Painter* painter = state_.brush.style != WmfBrushStyle::Hollow ? BeginDrawing() : nullptr) {
        Ink ink = InkOf(state_.brush);
        ink.inverts = state_.rop2 == Rop2::Not;
        painter->Fill(figure, FillKind::Area, ink);
    }
    Outline(figure, Closure::Closed);
}

void Stylus::Text(const Figure& glyphs, const Trace& cell) {
    Painter* painter = BeginDrawing();
    if (painter == nullptr)
        return;
    if (state_.bkMode == WmfBkMode::Opaque)
        painter->Fill({cell}, FillKind::Area, InkOf(state_.bkColour));
    painter->Fill(glyphs, dc_.Caps().bits >= kSmoothTextBits ? FillKind::SmoothGlyphs : FillKind::Glyphs,
                  InkOf(state_.textColour));
}

// On a device with a palette the colour is first moved to the nearest palette entry, and only then
// to what the bit depth allows. An empty palette leaves the colour as it was asked for.
Pixel Stylus::Resolve(ColorRef colour) const {
    const DeviceCaps caps = dc_.Caps();
    Colour wanted = colour.colour;
    const auto choice = GetPaletteEntries(colour.paletteRelative ? state_.palette : PaletteHandle::Default);
    if (caps.hasPalette && !choice.empty())
        wanted = choice[NearestIndex(choice, wanted)];
    return ToPixel(NearestColour(caps.bits, wanted));
}

Ink Stylus::InkOf(ColorRef colour) const {
    return {.colour = Resolve(colour), .clip = dc_.DrawableArea()};
}

Ink Stylus::InkOf(const Brush& brush) {
    Ink ink = InkOf(brush.colour);
    // A pattern wins over the style, and dithering is tried last, so a hatched brush is never
    // dithered.
    if (brush.pattern)
        tile_ = PatternTile(*brush.pattern);
    else if (brush.style == WmfBrushStyle::Hatched)
        tile_ = HatchTile(brush);
    else if (IsDithered(brush.colour))
        tile_ = DitherTile(brush.colour.colour);
    else
        return ink;
    ink.tile = &tile_;
    return ink;
}

// A brush mixes a colour that the device lacks, unless the palette is to answer for it.
bool Stylus::IsDithered(ColorRef colour) const {
    const DeviceCaps caps = dc_.Caps();
    return !DeviceColours(caps.bits).empty() && !(colour.paletteRelative && caps.hasPalette) &&
           Resolve(colour) != ToPixel(colour.colour);
}

Bitmap Stylus::DitherTile(Colour colour) const {
    const int bits = dc_.Caps().bits;
    // With one bit the three channels must agree, so that every dot is black or white. Pure red
    // becomes 255 / 4 = 63, which passes 4 of the 16 thresholds and so gives a quarter of white
    // dots.
    if (const auto grey = static_cast<std::uint8_t>((colour.red + 2 * colour.green + colour.blue) / 4); bits == 1)
        colour = {grey, grey, grey};
    Bitmap tile{kDitherSize, kDitherSize, bits};
    for (int y = 0; y < kDitherSize; ++y) {
        for (int x = 0; x < kDitherSize; ++x) {
            // Level 255 passes every threshold and level 0 none, so full and absent channels stay
            // even.
            const auto mix = [&](int level) -> std::uint8_t { return level > kDitherThresholds[y][x] ? UINT8_MAX : 0; };
            tile.Row(y)[x] = ToPixel({mix(colour.red), mix(colour.green), mix(colour.blue)});
        }
    }
    return tile;
}

Bitmap Stylus::HatchTile(const Brush& brush) const {
    // Whole steps keep the lines even: 300 dots per inch give a scale of 3 and a tile of 24 by 24
    // pixels. Below 96 the division gives 0, which is raised to 1.
    const int scale = std::max(dc_.Caps().dotsPerInch / kHatchDotsPerInch, 1);
    const Pixel line = Resolve(brush.colour);
    const Pixel gap = state_.bkMode == WmfBkMode::Opaque ? Resolve(state_.bkColour) : kClearPixel;
    Bitmap tile{kHatchSize * scale, kHatchSize * scale, dc_.Caps().bits};
    for (int y = 0; y < tile.Height(); ++y) {
        for (int x = 0; x < tile.Width(); ++x)
            tile.Row(y)[x] = IsOnHatch(brush.hatch, x / scale, y / scale) ? line : gap;
    }
    return tile;
}

Bitmap Stylus::PatternTile(const Bitmap& pattern) const {
    const Pixel foreground = Resolve(state_.textColour);
    const Pixel background = Resolve(state_.bkColour);
    // Works on a copy, because the brush's bitmap is shared and the colours can differ at the next
    // drawing.
    Bitmap tile = pattern;
    for (Pixel& pixel : tile.Pixels())
        pixel = pixel == ToPixel(kBlack) ? foreground : background;
    return tile;
}

Painter* Stylus::BeginDrawing() {
    // The clip is tested first, so a surface is not asked to begin when nothing could show.
    return dc_.DrawableArea().IsEmpty() ? nullptr : dc_.surface_->BeginDrawing();
}

}  // namespace qv::gdi
