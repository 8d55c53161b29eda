// The metafile records that draw lines, polygons and curves.

#include <cmath>

#include "readers/metafile/drawing.h"
#include "readers/metafile/wmf/player.h"

namespace qv {
namespace {

// The handlers here read their points, map them through the window in `dc_` and emit a shape, then
// pass its points or box to Touch, which grows the extent used to frame a picture without a
// window. Two current points are kept apart: `dc_.position` belongs to the metafile, while
// `penAt_` is where the output stands and lets connected lines go without a move. Shapes that
// leave the output's point unknown reset `penAt_`.
constexpr std::int64_t kRegionBoxOffset = 14;

std::array<Point, 4> CornersOf(Rect box) {
    // The corners go round the box, so that the polygon's sides do not cross.
    return {{{box.left, box.top}, {box.left, box.bottom}, {box.right, box.bottom}, {box.right, box.top}}};
}

op::Arc EllipseIn(Rect box) {
    const Point centre = CentreOf(box);
    // The sides may come in either order, hence the absolute values. A box from 10 to 30 or from
    // 30 to 10 has its centre at 20 and a radius of 10.
    const Point radii = MakePoint(std::abs(box.right - centre.x), std::abs(box.bottom - centre.y));
    return {.rx = radii.x, .ry = radii.y};
}

// Of the whole ellipse.
Rect BoxOf(const op::Arc& arc, Point centre) {
    const Point from = MakePoint(centre.x - arc.rx, centre.y - arc.ry);
    const Point to = MakePoint(centre.x + arc.rx, centre.y + arc.ry);
    return {from.x, from.y, to.x, to.y};
}

// Counter-clockwise on the page.
Angle DirectionOf(Point point, Point centre, const WmfSpace& space) {
    // The angle needs y to grow upwards, so the difference is turned round where y grows down.
    // There a point 10 above the centre has a y smaller by 10, which gives +10 and a quarter turn.
    return AngleFromRadians(std::atan2(space.YUp() ? point.y - centre.y : centre.y - point.y, point.x - centre.x));
}

}  // namespace

Rect WmfPlayer::ReadBox(FieldReader& in) const {
    // The record stores the right and bottom corner first. The result is not put in order, so a
    // caller that needs left below right must use BoundsOf.
    const Point second = ReadPoint(in);
    const Point first = ReadPoint(in);
    return {first.x, first.y, second.x, second.y};
}

// None when the record does not hold them all. These alone are stored with x first.
std::vector<Point> WmfPlayer::ReadPoints(FieldReader& in, std::size_t count) const {
    FieldReader stored{in.Take(count * sizeof(Point))};
    // Memory is taken only once the record is known to hold that many points.
    std::vector<Point> points(in.Ok() ? count : 0);
    for (Point& point : points)
        point = dc_.space.Map(Point{stored.I16(), stored.I16()});
    return points;
}

op::Arc WmfPlayer::ReadArc(FieldReader& in, Point& centre) const {
    // The parameters come in reverse: end, start, then the box.
    const Point end = ReadPoint(in);
    const Point start = ReadPoint(in);
    const Rect box = ReadBox(in);
    centre = CentreOf(box);
    op::Arc arc = EllipseIn(box);
    // The stored points need not lie on the ellipse, as only their direction from the centre
    // counts.
    arc.start = DirectionOf(start, centre, dc_.space);
    arc.end = DirectionOf(end, centre, dc_.space);
    return arc;
}

// What the clip rectangle hides does not count.
void WmfPlayer::Touch(Point point) {
    if (dc_.space.framed)
        return;
    if (dc_.clip)
        point = MakePoint(std::clamp(point.x, dc_.clip->left, dc_.clip->right),
                          std::clamp(point.y, dc_.clip->top, dc_.clip->bottom));
    drawn_.Add(point);
}

void WmfPlayer::Touch(Rect box) {
    Touch(Point{box.left, box.top});
    Touch(Point{box.right, box.bottom});
}

void WmfPlayer::PutPenAt(Point point) {
    // The exchange records the new point and returns the old one. An unknown old point differs
    // from any other, so the move is then sent.
    if (std::exchange(penAt_, point) != point)
        out_.MoveTo(point);
}

void WmfPlayer::DrawLine(Point start, Point end) {
    if (PenIsNull())
        return;
    PutPenAt(start);
    out_.LineTo(end);
    // A following line that starts here needs no move.
    penAt_ = end;
    Touch(start);
    Touch(end);
}

void WmfPlayer::DrawPolygon(std::span<const Point> points) {
    if (!points.empty())
        out_.Polygon(points);
    for (const Point point : points)
        Touch(point);
    penAt_.reset();
}

void WmfPlayer::MoveTo(FieldReader& in) {
    dc_.position = ReadPoint(in);
    PutPenAt(dc_.position);
}

void WmfPlayer::LineTo(FieldReader& in) {
    const Point end = ReadPoint(in);
    // The position advances even with the null pen, where DrawLine emits nothing.
    DrawLine(std::exchange(dc_.position, end), end);
}

void WmfPlayer::SetPixel(FieldReader& in) {
    // A pixel is a line from a point to itself in a colour of its own. The colour is stored before
    // the point, so it must be read first, and the pen's colour is put back afterwards.
    out_.Set(op::LineColor{WmfReadColour(in)});
    MoveTo(in);
    out_.LineTo(dc_.position);
    Touch(dc_.position);
    out_.Set(op::LineColor{LineColour()});
}

void WmfPlayer::Polyline(FieldReader& in) {
    const std::vector<Point> points = ReadPoints(in, in.U16());
    if (!points.empty() && !PenIsNull()) {
        out_.Polyline(points);
        for (const Point point : points)
            Touch(point);
        penAt_.reset();
    }
}

void WmfPlayer::Polygon(FieldReader& in) {
    const std::vector<Point> points = ReadPoints(in, in.U16());
    // A polygon moves the metafile's position to its first point, which Polyline does not do.
    if (!points.empty())
        dc_.position = points.front();
    DrawPolygon(points);
}

void WmfPlayer::PolyPolygon(FieldReader& in) {
    // The counts come together before the points. Counts of 3 and 4 take 4 bytes, followed by 12
    // and 16 bytes of points.
    FieldReader counts{in.Take(in.U16() * sizeof(std::uint16_t))};
    std::vector<std::vector<Point>> polygons;
    while (!counts.AtEnd())
        polygons.push_back(ReadPoints(in, counts.U16()));
    // Everything is read before anything is emitted, so a record that is too short draws nothing.
    if (!in.Ok())
        return;
    out_.Emit(op::PathBegin{});
    for (const std::vector<Point>& points : polygons) {
        if (!points.empty())
            dc_.position = points.front();
        DrawPolygon(points);
    }
    out_.Emit(op::PathEnd{});
}

void WmfPlayer::Rectangle(FieldReader& in) {
    DrawPolygon(CornersOf(ReadBox(in)));
}

void WmfPlayer::PatBlt(FieldReader& in) {
    in.Skip(4);  // The raster operation.
    const Point size = WmfReadYX(in);
    const Point corner = WmfReadYX(in);
    const Point first = dc_.space.Map(corner);
    // The far corner is mapped as a point, since a size put through Map would be shifted by the
    // origin. A corner at (10, 20) with size (30, 40) gives (40, 60).
    const Point second = dc_.space.Map(corner.x + size.x, corner.y + size.y);
    // The area is filled without an outline, and the edges then go back to what the pen asks for.
    out_.Set(op::EdgeVisible{Edges::Hidden});
    out_.Polygon(CornersOf({first.x, first.y, second.x, second.y}));
    out_.Set(op::EdgeVisible{PenEdges()});
    Touch(Rect{first.x, first.y, second.x, second.y});
    penAt_.reset();
}

// A region that is not selected at once is taken to be painted, with the brush made for it, and stands as its box.
void WmfPlayer::CreateRegion(FieldReader& in) {
    in.Seek(kRegionBoxOffset);
    const std::vector<Point> box = ReadPoints(in, 2);
    if (!box.empty() && WmfPeekRecord(*source_.stream) != WmfFunction::SelectObject) {
        // The newest brush lends its colour unless it is itself the object last named. Its slot
        // may hold something else by now, and then the colour in force stays.
        const WmfBrush* brush =
            newestBrush_ && newestBrush_ != lastNamed_ ? std::get_if<WmfBrush>(&objects_.At(*newestBrush_)) : nullptr;
        if (brush)
            out_.Set(op::FillColor{brush->colour});
        DrawPolygon(CornersOf({box[0].x, box[0].y, box[1].x, box[1].y}));
        // This brings back the selected brush after the borrowed colour.
        EmitBrush();
    }
    // The region takes a slot even when nothing was painted, so that later objects keep their
    // indices.
    lastNamed_ = objects_.Add({});
}

void WmfPlayer::Ellipse(FieldReader& in) {
    const Rect box = ReadBox(in);
    const op::Arc ellipse = EllipseIn(box);
    const bool filled = dc_.fillStyle != FillStyle::Hollow;
    if (filled)
        out_.Emit(op::PathBegin{});
    // The arc operator carries radii and angles but no centre, so it relies on the current point
    // being there.
    out_.MoveTo(CentreOf(box));
    out_.Emit(ellipse);
    if (filled)
        out_.Emit(op::PathEnd{});
    Touch(box);
    penAt_.reset();
}

void WmfPlayer::Arc(FieldReader& in) {
    if (PenIsNull())
        return;
    Point centre;
    const op::Arc arc = ReadArc(in, centre);
    out_.MoveTo(centre);
    out_.Emit(arc);
    // The box of the whole ellipse is counted, even for a short arc.
    Touch(BoxOf(arc, centre));
    penAt_.reset();
}

void WmfPlayer::Pie(FieldReader& in) {
    Point centre;
    const op::Arc arc = ReadArc(in, centre);
    out_.MoveTo(centre);
    out_.Emit(op::Pie{arc, centre});
    Touch(BoxOf(arc, centre));
    penAt_.reset();
}

// Counter-clockwise from the right end of the upper side.
void WmfPlayer::RoundRect(FieldReader& in) {
    const Point corner = WmfReadYX(in);
    // The sums below need the sides in order, whichever way the box was stored.
    const Rect box = BoundsOf(CornersOf(ReadBox(in)));
    // The record gives the full width and height of the corner ellipse, hence the halving. The
    // limit keeps opposite corners from overlapping: a corner 40 wide in a box 30 wide gets a
    // radius of 15.
    const Point radii = MakePoint(std::min(dc_.space.MapWidth(corner.x), box.Width()) / 2,
                                  std::min(dc_.space.MapHeight(corner.y), box.Height()) / 2);
    // A signed step towards the top of the page. With y growing down, a box from 0 to 100 and a
    // radius of 10, `up` is -10, `upper` is 10 and `lower` is 90.
    const int up = dc_.space.YUp() ? radii.y : -radii.y;
    const int upper = (dc_.space.YUp() ? box.bottom : box.top) - up;
    const int lower = (dc_.space.YUp() ? box.top : box.bottom) + up;
    const int left = box.left + radii.x;
    const int right = box.right - radii.x;
    const auto quarterArc = [&](int quarter) {
        const auto turned = [](int quarters) { return static_cast<Angle>(quarters * kQuarterTurn); };
        return op::Arc{0, 0, turned(quarter), turned(quarter + 1), radii.x, radii.y};
    };
    const auto turn = [&](int x, int y, int quarter, Point sideStart, Point sideEnd) {
        out_.MoveTo(MakePoint(x, y));
        out_.Emit(quarterArc(quarter));
        // The side's first point is where the arc ends, so the side starts there wherever the arc
        // leaves the current point.
        out_.LineTo(sideStart);
        out_.LineTo(sideEnd);
    };

    out_.Emit(op::PathBegin{});
    out_.Line(MakePoint(right, upper + up), MakePoint(left, upper + up));
    turn(left, upper, 1, MakePoint(box.left, upper), MakePoint(box.left, lower));
    turn(left, lower, 2, MakePoint(left, lower - up), MakePoint(right, lower - up));
    turn(right, lower, 3, MakePoint(box.right, lower), MakePoint(box.right, upper));
    out_.MoveTo(MakePoint(right, upper));
    // The last quarter ends at the right end of the upper side, where the outline began.
    out_.Emit(quarterArc(0));
    out_.Emit(op::PathEnd{});
    Touch(box);
    penAt_.reset();
}

}  // namespace qv
