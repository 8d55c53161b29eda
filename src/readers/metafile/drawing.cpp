// Geometry, Device set-up and image output for the readers of metafiles.

#include "readers/metafile/drawing.h"

#include <cmath>
#include <ranges>

#include "raster/band_access.h"
#include "vector/geometry/poly_clip.h"
#include "vector/text/text_state.h"

namespace qv {

// Helpers for metafile readers: they decode points, colours and text, work out arcs and circles,
// fill in the Device and send images. An image takes two steps, as PlaceImage works out a fit and
// emits the pixel size, and EmitImage or EmitImageRead then sends the bands with that fit.
// Failures are either returned as a Status or left with the Emitter through Keep. Reads inside
// braced lists run from left to right, so x is read before y and red before green.
Point ReadPoint(FieldReader& in) {
    return {in.I16(), in.I16()};
}

Points ReadPoints(FieldReader& in, std::size_t count) {
    // The count is capped by what the input still holds, so an exaggerated one neither allocates
    // needlessly nor yields invented points. The result can therefore be shorter than asked, and
    // passing Remaining() asks for all that is left.
    Points points(std::min(count, in.Remaining() / sizeof(Point)));
    for (Point& point : points)
        point = ReadPoint(in);
    return points;
}

Rgb ReadRgb(FieldReader& in) {
    return {in.U8(), in.U8(), in.U8()};
}

// Too great a length shortens the text and is not an error. The result is a view, not a copy.
std::string_view TakeText(FieldReader& in, std::size_t length) {
    return AsText(in.Take(std::min(length, in.Remaining())));
}

// Five points, the last repeating the first: (0, 0) and (10, 5) give (0, 0), (10, 0), (10, 5), (0,
// 5), (0, 0).
std::array<Point, 5> RectangleOutline(Point from, Point opposite) {
    return {from, Point{opposite.x, from.y}, opposite, Point{from.x, opposite.y}, from};
}

Point PointOnArc(const op::Arc& arc, Point centre, Angle angle, YAxis axis) {
    // The tangent is zero at a half turn, so multiples of a quarter turn skip the division; at a
    // quarter turn the slant is zero anyway.
    const double shear = IsQuarterTurnMultiple(arc.skew) ? 0 : 1 / std::tan(AngleToRadians(arc.skew));
    const double y = arc.ry * std::sin(AngleToRadians(angle));
    const double x = arc.rx * std::cos(AngleToRadians(angle)) + shear * y;
    const double turn = AngleToRadians(arc.rotation);
    const auto [run, rise] = RotateXY(x, y, std::cos(turn), -std::sin(turn));
    // The sums take y to grow upwards, so the rise changes sign for a downward axis: a quarter
    // turn on an upright ellipse with ry 50 lies at +50 or -50 from the centre.
    return Moved(centre, std::round(run), std::round(axis == YAxis::Up ? rise : -rise));
}

Points FlattenArc(const op::Arc& arc, Point centre, ArcSense sense, YAxis axis, int segments) {
    if (arc.rx == 0 || arc.ry == 0 || segments <= 0)
        return {};
    const int sign = sense == ArcSense::CounterClockwise ? 1 : -1;
    // Equal angles mean a full turn, not an empty arc. Otherwise the cast wraps the difference, so
    // counterclockwise from 350 to 10 degrees sweeps 20, not -340.
    const int sweep = arc.start == arc.end ? kFullTurn : static_cast<Angle>(sign * (arc.end - arc.start));
    Points points;
    // Both ends are included, which gives one point more than there are segments.
    for (int i = 0; i <= segments; ++i)
        points.push_back(PointOnArc(arc, centre, static_cast<Angle>(arc.start + sign * sweep * i / segments), axis));
    return points;
}

// Solves for the centre relative to the first point. For (0, 0), (10, 0), (0, 10) the cross
// product is 100, the centre (5, 5) and the radius about 7.07; the positive sign means
// counterclockwise with y upwards.
std::optional<Circle> CircleThrough(Point first, Point second, Point third) {
    const double ax = second.x - first.x;
    const double ay = second.y - first.y;
    const double bx = third.x - first.x;
    const double by = third.y - first.y;
    const double cross = ax * by - ay * bx;
    // Zero when the points lie on one line or coincide. The exact comparison works because
    // products of such small whole numbers fit a double without rounding.
    if (cross == 0)
        return std::nullopt;
    const double aSquared = ax * ax + ay * ay;
    const double bSquared = bx * bx + by * by;
    const double dx = (by * aSquared - ay * bSquared) / (2 * cross);
    const double dy = (ax * bSquared - bx * aSquared) / (2 * cross);
    return Circle{first.x + dx, first.y + dy, std::hypot(dx, dy), cross > 0};
}

void Extent::Add(Point point) {
    // The first point forms a box of no size, so the origin is not drawn into the extent by
    // default.
    const Rect box = box_.value_or(Rect{point.x, point.y, point.x, point.y});
    box_ = Rect{std::min(box.left, point.x), std::min(box.top, point.y), std::max(box.right, point.x),
                std::max(box.bottom, point.y)};
}

TpfFont MeasuringTypeface(const Device& source, std::int16_t fontId) {
    const FontEntry* font = FontFindById(source, fontId);
    const std::string name =
        (font ? TypefaceNameFor(source, *font) : std::nullopt).value_or(DefaultTypefaceName(source));
    TpfFont typeface;
    // The outcome is dropped on purpose: a caller has to allow for a typeface that did not open.
    static_cast<void>(FontOpenOrDefault(name, typeface, font ? FontStyleOf(*font) : FaceStyles{}));
    return typeface;
}

void DescribeDrawing(Device& source, CapList caps, YAxis axis, std::uint16_t pitch) {
    source.capList = caps;
    source.flags = {DeviceFlag::Vector, axis == YAxis::Up ? DeviceFlag::YUp : DeviceFlag::YDown};
    source.pitchX = source.pitchY = pitch;
}

void SetDrawingPalette(Device& source, std::span<const Rgb> palette, std::uint16_t blackIndex,
                       std::uint16_t whiteIndex) {
    source.bits = PaletteDepth(palette.size());
    source.palette.assign(palette.begin(), palette.end());
    // Fills the palette up to its depth, so that each index of that many bits has an entry: 5 bits
    // give 32 entries and a highest index of 31.
    source.palette.resize(std::size_t{1} << source.bits);
    source.paletteInfo = {.componentBits = 8,
                          .flags = PaletteFlag::Custom,
                          .blackIndex = blackIndex,
                          .whiteIndex = whiteIndex,
                          .highestIndex = static_cast<std::uint16_t>(source.palette.size() - 1)};
}

Status SetDrawingArea(Device& source, int x, int y, int width, int height) {
    source.x = x;
    source.y = y;
    source.width = width;
    source.height = height;
    // The Device already holds the values when an empty or negative size is refused.
    return width > 0 && height > 0 ? Status::Ok : Status::Corrupt;
}

// A cut file that has drawn something counts as a success with a warning; otherwise the caller's
// own status is returned.
Status KeepCutDrawing(const Device& source, bool drawn, Status nothingDrawn) {
    if (!drawn)
        return nothingDrawn;
    DeviceWarn(source, Warning::CutShort);
    return Status::Ok;
}

Rgb Blend(Rgb from, Rgb to, int part, int whole) {
    // One part of 4 from 100 to 200 gives 125. A whole of zero is treated as 1 to avoid dividing
    // by zero, and a part outside the range is clamped to a valid component.
    const auto mix = [&](int a, int b) { return Saturate<std::uint8_t>(a + (b - a) * part / std::max(whole, 1)); };
    return {mix(from.red, to.red), mix(from.green, to.green), mix(from.blue, to.blue)};
}

int GradientSteps(const Device& source, std::string_view tag) {
    constexpr int kDefaultSteps = 20;
    const int steps = Saturate<std::int16_t>(TagGetInt(*source.tags, tag));
    // A tag value that is zero or negative falls back to the default.
    return steps > 0 ? steps : kDefaultSteps;
}

void DrawClipped(Emitter& out, Device& source, std::span<const Point> outline, std::span<const Point> shape) {
    if (out.Ok())
        out.Keep(ClipPolygonByPolygon(source, outline, shape, PieceForm::Figure));
}

ImageFit PlaceImage(Emitter& out, const Device& source, const BandShape& image, Point corner, int width, int height) {
    ImageFit fit;
    if (std::min({image.width, image.rows, width, height}) <= 0)
        return fit;  // Nothing to cover, or nothing to cover it with
    std::optional<op::ImageArea> area;
    const Status status =
        FitOwnPixels(source, {0, image.width, corner.x, width}, {0, image.rows, corner.y, height}, fit, area);
    if (status != Status::Ok) {
        // The failure stays with the Emitter, and the caller gets an empty fit.
        out.Keep(status);
        return {};
    }
    out.Emit(op::PixelSize{fit.across.pixelSize, fit.down.pixelSize, area});
    return fit;
}

void EmitImage(Emitter& out, const Device& source, const BandShape& part, const ImageFit& fit,
               const RowFiller& fillRow) {
    if (out.Ok())
        out.Keep(EmitImage(part, fit, source.bandBudget, fillRow, [&](GraphOp& band) {
            out.Emit(band);
            return out.Checkpoint();
        }));
}

Status EmitImageRead(Emitter& out, const Device& source, const BandShape& part, const ImageFit& fit,
                     const RowFiller& fillRow) {
    if (!out.Ok())
        return Status::Ok;
    const Status status = EmitImage(part, fit, source.bandBudget, fillRow, [&](GraphOp& band) {
        out.Emit(band);
        return out.Checkpoint();
    });
    // Success, or an end of input that ForgiveEnd lets pass, goes back to the caller; other
    // failures are kept in the Emitter and Ok is returned. A caller must therefore look at both.
    if (ForgiveEnd(status) == Status::Ok)
        return status;
    out.Keep(status);
    return Status::Ok;
}

void CopyBytes(Bytes from, MutableBytes to) {
    // Copies as much as the shorter side holds and leaves the rest of the target as it was.
    std::copy_n(from.begin(), std::min(from.size(), to.size()), to.begin());
}

}  // namespace qv
