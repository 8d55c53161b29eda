// Writes the records of lines, polygons, figures and arcs.

#include "writers/wmf/wmf_drawing.h"

#include <cmath>

#include "platform/gdi/dc.h"
#include "vector/geometry/angles.h"

namespace qv {
namespace {

// Turns drawing operators into metafile records, working from the current point. Prepare runs
// before each operator: consecutive LineTo operators gather in lineRun_, and an operator of
// another kind first flushes them as one Polyline, before it can change the pen or the position. A
// move is just noted, and Prepare writes its record when an arc or a text follows. Polygons
// between PathBegin and PathEnd gather in figure_ and come out as one PolyPolygon. Pens and
// brushes are asked of tools_ right before the record that needs them.
constexpr std::size_t kLongestLineRun = 60;  // In points.

void PutPoints(FieldWriter& out, std::span<const Point> points) {
    for (const Point point : points)
        out.I16(point.x).I16(point.y);
}

// An arc as a metafile has it: a box with upright sides, and two points on the rim.
struct BoxedArc {
    Rect box;
    Point start;
    Point end;

    BoxedArc(Point centre, op::Arc arc) {
        // A quarter turn of radii 30 and 10 gives 10 and 30. The absolute values drop the signs,
        // so the swap below concerns unrotated arcs only.
        if (arc.rotation != 0) {
            const double turn = AngleToRadians(arc.rotation);
            const auto [x, y] = RotateXY(arc.rx, arc.ry, std::cos(turn), -std::sin(turn));
            arc.rx = RoundToShort(std::abs(x));
            arc.ry = RoundToShort(std::abs(y));
        }
        // One negative radius mirrors the arc and so reverses its direction; swapping the ends
        // restores it. With rx -10, ry 10 and angles 0 to 90, the arc starts at the top and ends
        // at the left.
        if ((arc.rx < 0) != (arc.ry < 0))
            std::swap(arc.start, arc.end);
        const auto onRim = [&](Angle angle) {
            const double turn = AngleToRadians(angle);
            return MakePoint(centre.x + RoundToShort(arc.rx * std::cos(turn)),
                             centre.y - RoundToShort(arc.ry * std::sin(turn)));
        };
        // A negative radius puts the two corners in the opposite order, hence the bounds of both.
        box = BoundsOf(std::array{MakePoint(centre.x - arc.rx, centre.y - arc.ry),
                                  MakePoint(centre.x + arc.rx, centre.y + arc.ry)});
        start = onRim(arc.start);
        end = onRim(arc.end);
    }
};

}  // namespace

// The run is flushed before the MoveTo record, so records keep the order of the operators. The
// flag is cleared only when an arc or text uses it: two texts at one point get one MoveTo, and a
// polygon in between leaves the move due.
void WmfDrawing::Prepare(Gop next) {
    if (next != Gop::LineTo)
        EndLineRun();
    if ((next == Gop::Arc || next == Gop::Text) && std::exchange(moveIsDue_, false))
        records_.Put(WmfFunction::MoveTo, {current_.y, current_.x});
}

void WmfDrawing::UseLinePen() {
    EndLineRun();
    tools_.UseLinePen();
}

void WmfDrawing::Draw(op::MoveTo move) {
    if (move.to != current_)
        GoTo(move.to);
}

void WmfDrawing::Draw(op::LineTo line) {
    // The new run starts again at current_, the last point written, so the pieces join. The first
    // line adds two points, so 59 lines fill a run and the 60th starts the next.
    if (lineRun_.size() == kLongestLineRun)
        EndLineRun();
    if (lineRun_.empty())
        lineRun_.push_back(current_);
    lineRun_.push_back(line.to);
    GoTo(line.to);
}

void WmfDrawing::Draw(const op::Polyline& line) {
    if (line.points.empty())
        return;
    tools_.UseLinePen();
    PutPoly(WmfFunction::Polyline, line.points);
    GoTo(line.points.back());
}

void WmfDrawing::Draw(op::Polygon polygon) {
    std::vector<Point>& points = polygon.points;
    if (points.empty())
        return;
    // The first point becomes the current one, before the vector can be moved away. Closing turns
    // a triangle into four points; a single point stays one, and is dropped inside a figure.
    GoTo(points.front());
    if (points.back() != points.front())
        points.push_back(points.front());
    if (!figure_)
        PutPolygon(points);
    else if (points.size() > 1)
        figure_->push_back(std::move(points));
}

void WmfDrawing::Draw(op::PathEnd) {
    // Taking the figure out ends the collecting, so later polygons are written singly again. An
    // end without a begin, or without contours, writes nothing.
    const auto contours = std::exchange(figure_, std::nullopt);
    if (!contours || contours->empty())
        return;
    UseFillTools();
    // All counts come before the first point: a square with a triangular hole gives 2, 5, 4 and
    // then nine points.
    records_.Build(WmfFunction::PolyPolygon, [&](FieldWriter& out) {
        out.U16(std::ssize(*contours));
        for (const auto& contour : *contours)
            out.U16(std::ssize(contour));
        for (const auto& contour : *contours)
            PutPoints(out, contour);
    });
}

void WmfDrawing::Draw(op::Arc arc) {
    tools_.UseLinePen();
    PutArc(WmfFunction::Arc, arc);
}

void WmfDrawing::Draw(op::Pie pie) {
    UseFillTools();
    // Equal angles mean the whole ellipse, which gets a record of its own.
    if (pie.arc.start == pie.arc.end)
        PutEllipse(pie.arc);
    else
        PutArc(WmfFunction::Pie, pie.arc);
}

void WmfDrawing::Draw(op::ArcClosed ellipse) {
    current_ = ellipse.centre;
    // Prepare writes a due move just for arcs and texts, so the move to the centre is written
    // here.
    records_.Put(WmfFunction::MoveTo, {current_.y, current_.x});
    UseFillTools();
    // This must follow UseFillTools, which selects the edge pen: on a view the outline shows even
    // when edges are hidden.
    if (target_.view)
        tools_.UseLinePen();
    PutEllipse({.rotation = ellipse.rotation, .rx = ellipse.rx, .ry = ellipse.ry});
}

// A player's PolyPolygon counts its polygons in a word; this many keeps a record of moderate size.
void WmfDrawing::FillRects(Rgb colour, std::span<const Rect> rects) {
    constexpr std::size_t kRectsPerRecord = 8192;
    constexpr std::size_t kCorners = 4;
    if (rects.empty())
        return;
    tools_.UseSolidFill(colour);
    // 20000 rectangles make records of 8192, 8192 and 3616. Lines still being collected are not
    // flushed here and would come out after the rectangles.
    for (std::size_t first = 0; first < rects.size(); first += kRectsPerRecord) {
        const std::span<const Rect> some = rects.subspan(first, std::min(kRectsPerRecord, rects.size() - first));
        records_.Build(WmfFunction::PolyPolygon, [&](FieldWriter& out) {
            out.U16(std::ssize(some));
            for (std::size_t i = 0; i < some.size(); ++i)
                out.U16(kCorners);
            for (const Rect& rect : some)
                out.I16(rect.left)
                    .I16(rect.top)
                    .I16(rect.right)
                    .I16(rect.top)
                    .I16(rect.right)
                    .I16(rect.bottom)
                    .I16(rect.left)
                    .I16(rect.bottom);
        });
    }
}

void WmfDrawing::GoTo(Point point) {
    current_ = point;
    moveIsDue_ = true;
}

void WmfDrawing::UseFillTools() {
    tools_.UseEdgePen();
    tools_.UseBrush();
}

void WmfDrawing::EndLineRun() {
    if (lineRun_.empty())
        return;
    tools_.UseLinePen();
    // A line without length would show nothing as a Polyline, so it becomes one pixel in the line
    // colour.
    if (lineRun_.size() == 2 && lineRun_[0] == lineRun_[1]) {
        records_.Build(WmfFunction::SetPixel, [&](FieldWriter& out) {
            records_.PutColour(out, tools_.LineColour()).I16(lineRun_[0].y).I16(lineRun_[0].x);
        });
    } else {
        PutPoly(WmfFunction::Polyline, lineRun_);
    }
    lineRun_.clear();
}

void WmfDrawing::PutPoly(WmfFunction function, std::span<const Point> points) {
    records_.Build(function, [&](FieldWriter& out) { PutPoints(out.I16(std::ssize(points)), points); });
}

// One that a view shows without width or height becomes a line.
void WmfDrawing::PutPolygon(std::span<const Point> points) {
    UseFillTools();
    const Rect box = target_.view ? BoundsOf(points) : Rect{};
    // The line runs across the bounds from corner to corner, in the edge pen selected above, so
    // hidden edges leave it unseen.
    if (target_.view && target_.view->RectToDevice(box).Ordered().IsEmpty())
        PutPoly(WmfFunction::Polyline, std::array{Point{box.left, box.top}, Point{box.right, box.bottom}});
    else
        PutPoly(WmfFunction::Polygon, points);
}

// Ends that fall on one pixel of a view would be taken for a whole ellipse.
void WmfDrawing::PutArc(WmfFunction function, op::Arc arc) {
    const auto [box, start, end] = BoxedArc{current_, arc};
    // Equal angles do mean a whole ellipse, and an arc of half a turn or more whose ends meet is
    // nearly one; both keep their record. Just a short arc becomes a line.
    if (target_.view && arc.start != arc.end && target_.view->LPtoDP(start) == target_.view->LPtoDP(end) &&
        static_cast<Angle>(arc.end - arc.start) < kHalfTurn)
        PutPoly(WmfFunction::Polyline, std::array{start, end});
    else
        records_.Put(function, {end.y, end.x, start.y, start.x, box.bottom, box.right, box.top, box.left});
    // A LineTo that follows starts from the end of the arc.
    current_ = end;
}

void WmfDrawing::PutEllipse(op::Arc arc) {
    const Rect box = BoxedArc{current_, arc}.box;
    records_.Put(WmfFunction::Ellipse, {box.bottom, box.right, box.top, box.left});
}

}  // namespace qv
