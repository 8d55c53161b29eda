// The HP-GL commands that draw lines, arcs, wedges, rectangles and ticks.

#include <algorithm>
#include <cmath>

#include "readers/cad/hpgl/plotter.h"
#include "vector/geometry/angles.h"
#include "vector/geometry/hatch.h"

namespace qv::hpgl {
namespace {

constexpr int kDegreesPerTurn = 360;
constexpr int kDegreesPerQuarter = 90;
constexpr int kDefaultSpacingShare = 100;  // Of the distance from P1 to P2.
constexpr int kDegreesPerRimStep = 5;      // Of a wedge's rim, where it is hatched.
constexpr double kMaxHatchLines = 4096;    // Across a shape; closer lines would look solid, and are drawn so.

// An arc as the plotter turns it: from an angle, by whole degrees either way.
struct Sweep {
    Angle from = 0;
    int degrees = 0;

    bool IsWhole() const { return std::abs(degrees) >= kDegreesPerTurn; }
    Angle To() const { return AngleFromDegrees(AngleToWholeDegrees(from) + degrees); }

    // The same counter-clockwise.
    Angle First() const { return degrees < 0 ? To() : from; }
    Angle Second() const { return IsWhole() ? First() : degrees < 0 ? from : To(); }
};

// Unequal user units stretch a circle into an upright ellipse, whose axes change places when the plot is turned.
op::Arc PlaceArc(const HpglState& plotter, Sweep sweep, std::int16_t rx, std::int16_t ry) {
    return {.skew = kQuarterTurn,
            .start = plotter.Place(sweep.First()),
            .end = plotter.Place(sweep.Second()),
            .rx = plotter.rotated ? ry : rx,
            .ry = plotter.rotated ? rx : ry};
}

// The radii of the circle in user units that passes through the offset.
std::pair<std::int16_t, std::int16_t> RadiiThrough(const HpglState& plotter, int x, int y) {
    const double stretch = plotter.Stretch();
    const auto rx = Saturate<std::int16_t>(std::sqrt(1.0 * x * x + y / stretch * (y / stretch)));
    return {rx, stretch == 1 ? rx : Saturate<std::int16_t>(std::sqrt(x * stretch * (x * stretch) + 1.0 * y * y))};
}

// The same circle's radii for a radius given in user units; negative along x where the number is.
std::pair<int, std::int16_t> RadiiOf(const HpglState& plotter, Number radius) {
    return {plotter.DistanceX(radius), Saturate<std::int16_t>(std::abs(plotter.DistanceY(radius)))};
}

// About the current point, which `centre` must be.
void EmitArc(HpglState& plotter, Point centre, const op::Arc& arc) {
    plotter.out.Emit(arc);
    plotter.TrackArc(centre, arc);
}

std::optional<Point> ReadPoint(HpglState& plotter, Coordinates coordinates) {
    const auto x = plotter.in.Open();
    const auto y = x ? plotter.in.Numeric() : std::nullopt;
    return y ? std::optional{plotter.Locate(*x, *y, coordinates)} : std::nullopt;
}

// True when there was a pair.
bool PlotPairs(HpglState& plotter) {
    bool plotted = false;
    while (const auto point = ReadPoint(plotter, plotter.plotting)) {
        if (plotter.penDown) {
            plotter.StartAtPen();
            plotter.LineTo(plotter.pen = *point);
        } else {
            plotter.MovePen(*point);
        }
        plotter.TrackPlotted(*point);
        plotted = true;
    }
    plotter.returnPoint = plotter.pen;
    return plotted;
}

void DrawSpokes(HpglState& plotter, Sweep sweep, int rx, int ry) {
    plotter.MoveTo(Towards(plotter.pen, rx, ry, sweep.Second()));
    plotter.LineTo(plotter.pen);
    plotter.LineTo(Towards(plotter.pen, rx, ry, sweep.First()));
}

// The centre, then the rim from the first angle to the second; the rim alone for a whole turn.
std::vector<Point> WedgeOutline(const HpglState& plotter, Sweep sweep, int rx, int ry) {
    std::vector<Point> outline;
    if (!sweep.IsWhole())
        outline.push_back(plotter.pen);
    const int span = sweep.IsWhole() ? kDegreesPerTurn : std::min(std::abs(sweep.degrees), kDegreesPerTurn);
    const double first = AngleToRadians(sweep.First());
    for (int step = 0; step <= span; step += std::min(kDegreesPerRimStep, std::max(span - step, 1))) {
        const double radians = first + DegreesToRadians(step);
        outline.push_back(MakePoint(plotter.pen.x + std::trunc(rx * std::cos(radians)),
                                    plotter.pen.y + std::trunc(ry * std::sin(radians))));
    }
    outline.push_back(outline.front());
    return outline;
}

void DrawHatchLines(HpglState& plotter, const std::vector<HatchLine>& lines) {
    for (const auto& [from, to] : lines) {
        plotter.MoveTo(from);
        plotter.LineTo(to);
    }
}

// Fills the outline, given in plotter units, with the lines of the hatching in force; false, with nothing drawn, where
// they would lie too close to tell apart.
bool DrawHatching(HpglState& plotter, std::span<const Point> outline) {
    const Hatching& hatching = plotter.hatching;
    const double diagonal = std::hypot(static_cast<double>(plotter.x.Span()), static_cast<double>(plotter.y.Span()));
    const double spacing = hatching.spacing > 0 ? hatching.spacing : std::max(1.0, diagonal / kDefaultSpacingShare);
    const Rect box = BoundsOf(outline);
    if (std::hypot(box.right - box.left, box.bottom - box.top) / spacing > kMaxHatchLines)
        return false;
    DrawHatchLines(plotter, HatchLines(outline, hatching.degrees, spacing));
    if (hatching.kind == Hatching::Kind::Crossed)
        DrawHatchLines(plotter, HatchLines(outline, hatching.degrees + kDegreesPerQuarter, spacing));
    plotter.MoveTo(plotter.pen);
    return true;
}

void DrawTick(HpglState& plotter, Point from, Point to) {
    plotter.plotting = Coordinates::Absolute;
    plotter.MoveTo(from);
    plotter.LineTo(to);
    plotter.MoveTo(plotter.pen);
}

}  // namespace

void Plot(HpglState& plotter) {
    PlotPairs(plotter);
}

// Lowering the pen leaves a dot.
void PlotPenDown(HpglState& plotter) {
    plotter.penDown = true;
    if (PlotPairs(plotter))
        return;
    plotter.StartAtPen();
    plotter.LineTo(plotter.pen);
}

void DrawArc(HpglState& plotter, Coordinates coordinates) {
    const auto centre = ReadPoint(plotter, coordinates);
    const auto degrees = plotter.in.Numeric();
    if (!centre || !degrees || degrees->integer == 0 || *centre == plotter.pen)
        return;
    const int x = plotter.pen.x - centre->x;
    const int y = plotter.pen.y - centre->y;
    const auto [rx, ry] = RadiiThrough(plotter, x, y);
    const double stretch = plotter.Stretch();
    const Angle from = stretch == 1 ? DirectionOf(x, y) : AngleFromRadians(std::atan2(y / stretch, x));
    const bool mirrored = plotter.scaled && plotter.x.IsMirrored() != plotter.y.IsMirrored();
    const Sweep sweep{from, mirrored ? -degrees->integer : degrees->integer};
    if (plotter.penDown) {
        plotter.MoveTo(*centre);
        EmitArc(plotter, *centre, PlaceArc(plotter, sweep, rx, ry));
    }
    plotter.MovePen(Towards(*centre, rx, ry, sweep.To()));
}

void DrawCircle(HpglState& plotter) {
    const auto size = plotter.in.Numeric();
    if (!size)
        return;
    const auto [x, ry] = RadiiOf(plotter, *size);
    const auto rx = Saturate<std::int16_t>(std::abs(x));
    plotter.StartAtPen();
    EmitArc(plotter, plotter.pen, PlaceArc(plotter, {}, rx, ry));
    plotter.MoveTo(plotter.pen);
}

// A negative radius points the wedge the other way.
void DrawWedge(HpglState& plotter, Paint paint) {
    const auto size = plotter.in.Open();
    const auto start = plotter.in.Open();
    const auto degrees = plotter.in.Numeric();
    if (!degrees || degrees->integer == 0)
        return;
    const auto [signedRadius, ry] = RadiiOf(plotter, *size);
    const auto rx = Saturate<std::int16_t>(std::abs(signedRadius));
    const Sweep sweep{static_cast<Angle>(AngleFromDegrees(start->integer) + (signedRadius < 0 ? kHalfTurn : 0)),
                      degrees->integer};
    const op::Arc arc = PlaceArc(plotter, sweep, rx, ry);
    plotter.StartAtPen();
    if (paint == Paint::Fill && plotter.hatching.kind != Hatching::Kind::Solid &&
        DrawHatching(plotter, WedgeOutline(plotter, sweep, rx, ry))) {
        plotter.TrackArc(plotter.pen, arc);
        plotter.TrackInk(plotter.pen);
        return;
    }
    if (paint == Paint::Fill) {
        plotter.out.Emit(op::Pie{arc, plotter.Place(plotter.pen)});
        plotter.TrackArc(plotter.pen, arc);
        plotter.TrackInk(plotter.pen);
    } else {
        EmitArc(plotter, plotter.pen, arc);
        if (!sweep.IsWhole())
            DrawSpokes(plotter, sweep, rx, ry);
    }
    plotter.MoveTo(plotter.pen);
}

void DrawRectangle(HpglState& plotter, Coordinates coordinates, Paint paint) {
    const auto corner = ReadPoint(plotter, coordinates);
    if (!corner)
        return;
    const Point pen = plotter.pen;
    std::array<Point, 5> outline{pen, {corner->x, pen.y}, *corner, {pen.x, corner->y}, pen};
    plotter.TrackInk(*corner);
    plotter.TrackInk(pen);
    if (paint == Paint::Edge) {
        plotter.StartAtPen();
        for (const Point point : std::span{outline}.subspan(1))
            plotter.LineTo(point);
        return;
    }
    if (plotter.hatching.kind != Hatching::Kind::Solid && DrawHatching(plotter, outline))
        return;
    for (Point& point : outline)
        point = plotter.Place(point);
    plotter.out.Polygon(outline);
    plotter.current.reset();
}

void DrawXTick(HpglState& plotter) {
    const auto [x, y] = plotter.pen;
    DrawTick(plotter, MakePoint(x, y + plotter.ticksAbove.y), MakePoint(x, y - plotter.ticksBelow.y));
}

void DrawYTick(HpglState& plotter) {
    const auto [x, y] = plotter.pen;
    DrawTick(plotter, MakePoint(x + plotter.ticksAbove.x, y), MakePoint(x - plotter.ticksBelow.x, y));
}

}  // namespace qv::hpgl
