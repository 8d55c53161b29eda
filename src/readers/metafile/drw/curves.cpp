// The curves and arcs of a DRW drawing, as operators or as the points of a gradient's outline.

#include "readers/metafile/drw/state.h"
#include "vector/geometry/bezier.h"

namespace qv {
namespace {

constexpr int kOutlineCurveDepth = 3;

void TraceMove(DrwState& drw, Point to) {
    drw.gradient ? drw.gradient->outline.push_back(to) : drw.pen.MoveTo(to);
}

void TraceLine(DrwState& drw, Point to) {
    drw.gradient ? drw.gradient->outline.push_back(to) : drw.pen.LineTo(to);
}

void TraceQuadratic(DrwState& drw, Point start, Point control, Point end) {
    if (drw.gradient) {
        drw.gradient->outline.push_back(start);
        return CurveSubdivide({start, control, end}, kOutlineCurveDepth, drw.gradient->outline);
    }
    if (drw.pen.place.pastStart && drw.InFigure())
        drw.pen.LineTo(start);
    drw.pen.Curve(op::BezierTo{start, control, end});
}

// The control point on the side of `towards`, for a curve that passes through all three points.
Point ControlPoint(Point awayFrom, Point point, Point towards) {
    return Moved(point, (towards.x - awayFrom.x) >> 2, (towards.y - awayFrom.y) >> 2);
}

// Between the middle two of four points, the parabola through the first three fades into that through the last three.
void TraceBlend(DrwState& drw, std::span<const Point, 4> points) {
    constexpr int kPieces = 4;
    const Point leaving = ControlPoint(points[0], points[1], points[2]);
    const Point arriving = ControlPoint(points[3], points[2], points[1]);
    for (int done = 1; done <= kPieces; ++done) {
        const int left = kPieces - done;
        const auto at = [&](std::int16_t Point::*axis) {
            const int ends = left * left * points[1].*axis + done * done * points[2].*axis;
            const int control = left * leaving.*axis + done * arriving.*axis;
            return (kPieces * ends + 2 * left * done * control) / (kPieces * kPieces * kPieces);
        };
        TraceLine(drw, MakePoint(at(&Point::x), at(&Point::y)));
    }
}

}  // namespace

void DrwTraceLine(DrwState& drw, Point from, Point to) {
    TraceMove(drw, from);
    TraceLine(drw, to);
}

void DrwTraceSpline(DrwState& drw, std::span<const Point> points) {
    if (points.size() < 2)
        return;
    const Point first = points.front();
    const Point last = points.back();
    if (points.size() == 2)
        return DrwTraceLine(drw, first, last);
    if (points.size() == 3) {
        const Point control =
            MakePoint(2 * points[1].x - (first.x + last.x) / 2, 2 * points[1].y - (first.y + last.y) / 2);
        return TraceQuadratic(drw, first, control, last);
    }

    // The end points of a closed curve only steer it.
    const bool isOpen = first != last;
    if (isOpen)
        TraceQuadratic(drw, first, ControlPoint(points[2], points[1], first), points[1]);
    else
        TraceMove(drw, points[1]);
    for (; points.size() >= 4; points = points.subspan(1))
        TraceBlend(drw, points.first<4>());
    if (isOpen)
        TraceQuadratic(drw, points[1], ControlPoint(points[0], points[1], last), last);
}

void DrwTraceBeziers(DrwState& drw, std::span<const Point> points) {
    if (drw.gradient && !points.empty())
        drw.gradient->outline.push_back(points.front());
    for (; points.size() >= 4; points = points.subspan(3)) {
        if (drw.gradient)
            BezierSubdivide({points[0], points[1], points[2], points[3]}, kOutlineCurveDepth, drw.gradient->outline);
        else
            drw.pen.Curve(op::Bezier{points[0], points[1], points[2], points[3]});
    }
}

Points DrwFlattenArc(const op::Arc& arc, Point centre, ArcSense sense) {
    return FlattenArc(arc, centre, sense, YAxis::Down, 2 * static_cast<int>(ISqrt32((arc.rx + arc.ry) / 2)));
}

}  // namespace qv
