// Joins the members of DRW compound figures as they are drawn.

#include "readers/metafile/drw/pen.h"

namespace qv {
namespace {

// Ends that lie this close are meant to meet.
constexpr int kJoiningDistance = 6;

// With no current point the result is the largest int, which counts as too far to join. Otherwise
// it is the sum of the differences along both axes: (10, 10) to (13, 14) gives 7, just beyond the
// joining distance.
int Distance(std::optional<Point> from, Point to) {
    return from ? std::abs(to.x - from->x) + std::abs(to.y - from->y) : std::numeric_limits<int>::max();
}

}  // namespace

void DrwPen::SetLineColour(Rgb colour) {
    if (!place.pastStart)
        out_.Set(op::LineColor{colour});
}

void DrwPen::SetFillColour(Rgb colour) {
    if (!place.pastStart)
        out_.Set(op::FillColor{colour});
}

void DrwPen::MoveTo(Point point) {
    const int distance = Distance(current_, point);
    // Past the start, a gap of 1 to 6 becomes a line and a gap of 0 emits nothing, so the outline
    // goes on unbroken.
    if (pathKind == DrwPathKind::Polygon || !place.pastStart || distance > kJoiningDistance)
        out_.MoveTo(point);
    else if (distance > 0)
        out_.LineTo(point);
    current_ = point;
    lineDue_ = false;
}

void DrwPen::LineTo(Point point) {
    DrawDueLine(point);
    // Moving to the end point first leaves the line without length. The flag is spent on this one
    // line.
    if (std::exchange(moveDue_, false))
        out_.MoveTo(point);
    out_.LineTo(point);
    current_ = point;
}

void DrwPen::Polygon(std::span<const Point> points) {
    if (points.empty())
        return;
    DrawDueLine(points.front());
    if (place.pastStart)
        out_.MoveTo(points.front());
    out_.Polygon(points);
    // The next member is measured from where the closed shape began, not from its last listed
    // point.
    current_ = points.front();
}

void DrwPen::Polyline(std::span<const Point> points) {
    if (points.empty())
        return;
    Approach(points.front(), points.back(), DrwPathKind::Polyline);
    out_.Polyline(points);
}

void DrwPen::Curve(const op::Bezier& curve) {
    Approach(curve.start, curve.end, DrwPathKind::Bezier);
    out_.Emit(curve);
}

void DrwPen::Curve(const op::BezierTo& curve) {
    Approach(curve.start, curve.end, DrwPathKind::Bezier);
    out_.Emit(curve);
}

void DrwPen::BeginFigure(std::int16_t members) {
    EndFigure();
    out_.Emit(op::PathBegin{members});
    inFigure_ = true;
    // With no current point, the first member cannot be joined to the end of an earlier figure.
    current_.reset();
    lineDue_ = false;
}

void DrwPen::EndFigure() {
    if (std::exchange(inFigure_, false))
        out_.Emit(op::PathEnd{});
}

void DrwPen::DrawDueLine(Point to) {
    if (std::exchange(lineDue_, false)) {
        out_.LineTo(to);
        current_ = to;
    }
}

// An open path of `joinedKind` in the middle of a figure is joined to the next member however far that is.
void DrwPen::Approach(Point first, Point last, DrwPathKind joinedKind) {
    // The line due from the last member goes out before the flag is set for this one, or the new
    // flag would be spent at once. It also moves current_ to the first point, so the distance
    // below is 0 and no second join follows.
    DrawDueLine(first);
    lineDue_ = pathKind == joinedKind && place.moreToCome;
    const int distance = Distance(current_, first);
    if (place.pastStart && distance > 0 && distance <= kJoiningDistance)
        out_.LineTo(first);
    else if (place.pastStart && distance > 0 && place.nested)
        out_.MoveTo(first);
    current_ = last;
}

}  // namespace qv
