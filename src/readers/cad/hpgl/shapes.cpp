// The HP-GL commands that draw lines, arcs, wedges, rectangles and ticks.

#include <cmath>

#include "readers/cad/hpgl/plotter.h"
#include "vector/geometry/angles.h"

namespace qv::hpgl {
namespace {

constexpr int kDegreesPerTurn = 360;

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

op::Arc PlaceArc(const HpglState& plotter, Sweep sweep, std::int16_t radius) {
    return {.skew = kQuarterTurn,
            .start = plotter.Place(sweep.First()),
            .end = plotter.Place(sweep.Second()),
            .rx = radius,
            .ry = radius};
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

void DrawSpokes(HpglState& plotter, Sweep sweep, int radius) {
    plotter.MoveTo(Towards(plotter.pen, radius, sweep.Second()));
    plotter.LineTo(plotter.pen);
    plotter.LineTo(Towards(plotter.pen, radius, sweep.First()));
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
    const auto radius = Saturate<std::int16_t>(std::sqrt(1.0 * x * x + 1.0 * y * y));
    const bool mirrored = plotter.scaled && plotter.x.IsMirrored() != plotter.y.IsMirrored();
    const Sweep sweep{DirectionOf(x, y), mirrored ? -degrees->integer : degrees->integer};
    if (plotter.penDown) {
        plotter.MoveTo(*centre);
        EmitArc(plotter, *centre, PlaceArc(plotter, sweep, radius));
    }
    plotter.MovePen(Towards(*centre, radius, sweep.To()));
}

void DrawCircle(HpglState& plotter) {
    const auto size = plotter.in.Numeric();
    if (!size)
        return;
    const auto radius = Saturate<std::int16_t>(std::abs(plotter.DistanceX(*size)));
    plotter.StartAtPen();
    EmitArc(plotter, plotter.pen, {.skew = kQuarterTurn, .rx = radius, .ry = radius});
    plotter.MoveTo(plotter.pen);
}

// A negative radius points the wedge the other way.
void DrawWedge(HpglState& plotter, Paint paint) {
    const auto size = plotter.in.Open();
    const auto start = plotter.in.Open();
    const auto degrees = plotter.in.Numeric();
    if (!degrees || degrees->integer == 0)
        return;
    const int signedRadius = plotter.DistanceX(*size);
    const auto radius = Saturate<std::int16_t>(std::abs(signedRadius));
    const Sweep sweep{static_cast<Angle>(AngleFromDegrees(start->integer) + (signedRadius < 0 ? kHalfTurn : 0)),
                      degrees->integer};
    const op::Arc arc = PlaceArc(plotter, sweep, radius);
    plotter.StartAtPen();
    if (paint == Paint::Fill) {
        plotter.out.Emit(op::Pie{arc, plotter.Place(plotter.pen)});
        plotter.TrackArc(plotter.pen, arc);
        plotter.TrackInk(plotter.pen);
    } else {
        EmitArc(plotter, plotter.pen, arc);
        if (!sweep.IsWhole())
            DrawSpokes(plotter, sweep, radius);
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
