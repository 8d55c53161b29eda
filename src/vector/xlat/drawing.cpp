// Lines and polygons on their way to the destination, and the figure that may be collecting them.

#include "vector/xlat/drawing.h"

#include <algorithm>
#include <cstdlib>

#include "vector/geometry/poly_nest.h"
#include "vector/xlat/handlers.h"

namespace qv {
namespace {

// The figure flavour that joins all contours. Any other but 0 asks for them as a bracketed list of polygons.
constexpr std::int16_t kOnePolygonFlavour = 2;

// A segment that starts this far to the side of a figure's last point begins a new contour.
constexpr int kContourJump = 2;

// An outline whose ends already meet, a single point included, stays as it is, so closing twice
// does no harm.
void CloseOutline(Outline& points) {
    if (!points.empty() && points.front() != points.back())
        points.push_back(points.front());
}

// Needs every stored contour to hold a point, since it reads the last one. With a last x of 100, a
// start at x 101 continues the contour and one at 102 opens another.
void AddSegment(std::vector<Outline>& contours, Point start, Point end) {
    if (contours.empty() || std::abs(contours.back().back().x - start.x) >= kContourJump)
        contours.push_back({start});
    // A segment of no length leaves a new contour with one point, which XlatEmitFigure later
    // discards.
    if (end != start)
        contours.back().push_back(end);
}

// The clip rectangle cuts the fill of such an outline, but its sides are no edges of the shape.
bool ClipCutsEdges(const XlatState& state, std::span<const Outline> outlines) {
    return state.edges != Edges::Hidden && std::ranges::any_of(outlines, [&](const Outline& outline) {
               return state.OwnClippingCuts(BoundsOf(outline));
           });
}

// The result may be empty when clipping leaves nothing, so callers test for that before
// WritePolygon.
Outline Visible(const XlatState& state, Outline points) {
    return state.OwnClipping() ? ClipPolygon(points, state.OwnClipRegion()) : std::move(points);
}

// The points must not be empty, because the last one becomes the current point.
Status WritePolygon(XlatState& state, std::span<const Point> points) {
    state.current = points.back();
    return WritePoly(*state.dest.opStream, Gop::Polygon, points);
}

// A destination that always draws edges gets them in the fill colour.
template <class Draw>
Status WithoutEdges(XlatState& state, Draw draw) {
    // The colour writers leave the state alone, so state.lineColour still holds the real colour to
    // restore after drawing.
    if (!state.DestHas(Gop::EdgeVisible)) {
        QV_TRY(XlatWriteLineColour(state, state.fillColour));
        QV_TRY(draw());
        return XlatWriteLineColour(state, state.lineColour);
    }
    if (state.edges == Edges::Hidden)
        return draw();
    QV_TRY(state.Write(op::EdgeVisible{Edges::Hidden}));
    QV_TRY(draw());
    return state.Write(op::EdgeVisible{state.edges});
}

Status WriteWithinLimit(XlatState& state, const Outline& polygon) {
    if (polygon.size() <= state.pointLimit)
        return WritePolygon(state, polygon);
    for (const Outline& piece : PolySplit(polygon, state.pointLimit))
        QV_TRY(WritePolygon(state, piece));
    return Status::Ok;
}

// Nesting comes before clipping, so each piece is cut by itself and may vanish without affecting
// the others.
Status FillOutlines(XlatState& state, std::span<const Outline> outlines) {
    for (Outline& piece : PolyNest(outlines)) {
        if (const Outline polygon = Visible(state, std::move(piece)); !polygon.empty())
            QV_TRY(WriteWithinLimit(state, polygon));
    }
    return Status::Ok;
}

Status WriteBracketed(XlatState& state, std::vector<Outline> contours) {
    for (Outline& contour : contours)
        contour = Visible(state, std::move(contour));
    // PathBegin announces the number of polygons, so contours that were clipped away must go
    // before they are counted.
    std::erase(contours, Outline{});
    QV_TRY(state.Write(op::PathBegin{Saturate<std::int16_t>(contours.size())}));
    for (const Outline& contour : contours)
        QV_TRY(WritePolygon(state, contour));
    return state.Write(op::PathEnd{});
}

Outline Concatenate(std::span<const Outline> contours) {
    Outline points;
    for (const Outline& contour : contours)
        points.insert(points.end(), contour.begin(), contour.end());
    return points;
}

}  // namespace

Status XlatMoveOut(XlatState& state, Point to) {
    state.current = to;
    if (!state.figure)
        return state.Write(op::MoveTo{to});
    state.figure->push_back({to});
    return Status::Ok;
}

// The current point becomes the unclipped end, even if nothing is drawn. With a clip edge at x
// 100, a line from 50 to 150 leaves the destination at 100 and the current point at 150. A next
// line back from 150 is clipped to start at 100, which differs from 150 and so gets its MoveTo.
Status XlatLineOut(XlatState& state, Point start, Point end) {
    const Point pen = std::exchange(state.current, end);

    // A figure is clipped when it is whole; cutting its sides would open it.
    if (state.figure) {
        AddSegment(*state.figure, start, end);
        return Status::Ok;
    }
    if (state.OwnClipping() && !ClipLine(start, end, state.OwnClipRegion()))
        return Status::Ok;
    // Dashing follows clipping, so dashes are made for the visible part alone.
    if (!state.DestHas(Gop::LineStyle) && IsDashed(state.lineStyle))
        return XlatDashLine(state, start, end);
    if (start != pen)
        QV_TRY(state.Write(op::MoveTo{start}));
    return state.Write(op::LineTo{end});
}

Status XlatSegmentsOut(XlatState& state, std::span<const Point> points) {
    for (std::size_t i = 1; i < points.size(); ++i)
        QV_TRY(XlatLineOut(state, points[i - 1], points[i]));
    return Status::Ok;
}

Status XlatPolylineOut(XlatState& state, std::span<const Point> points) {
    // An empty list also goes this way and writes nothing, which keeps points.back() below valid.
    if (points.empty() || state.figure || state.OwnClipping() || !state.DestHas(Gop::Polyline))
        return XlatSegmentsOut(state, points);
    state.current = points.back();
    // Successive runs share a point, so the line has no gap. With a limit of 4, eight points go
    // out as 0 to 3, 3 to 6, and 6 to 7; the rest always has at least two points.
    for (; points.size() > state.pointLimit; points = points.subspan(state.pointLimit - 1))
        QV_TRY(WritePoly(*state.dest.opStream, Gop::Polyline, points.first(state.pointLimit)));
    return WritePoly(*state.dest.opStream, Gop::Polyline, points);
}

Status XlatPolygonOut(XlatState& state, Outline points) {
    if (points.empty())
        return Status::Ok;
    CloseOutline(points);
    if (state.figure) {
        state.current = points.back();
        state.figure->push_back(std::move(points));
        return Status::Ok;
    }
    if (!state.DestHas(Gop::Polygon))
        return XlatSegmentsOut(state, points);
    // XlatShapeOut fills the clipped area but clips each edge as a line, so the sides of the clip
    // rectangle are not drawn.
    if (ClipCutsEdges(state, {&points, 1}))
        return XlatShapeOut(state, {&points, 1});

    const Outline polygon = Visible(state, std::move(points));
    if (polygon.empty())
        return Status::Ok;
    if (polygon.size() > state.pointLimit)
        return XlatShapeOut(state, {&polygon, 1});
    // One polygon operator serves for both fill and edges here, hollow shapes included.
    if (state.edges != Edges::Hidden)
        return WritePolygon(state, polygon);
    if (state.fillStyle == FillStyle::Hollow)
        return Status::Ok;
    return WithoutEdges(state, [&] { return WritePolygon(state, polygon); });
}

Status XlatShapeOut(XlatState& state, std::span<const Outline> outlines) {
    // The fill goes first, so that the edges lie on top of it.
    if (state.fillStyle != FillStyle::Hollow)
        QV_TRY(WithoutEdges(state, [&] { return FillOutlines(state, outlines); }));
    if (state.edges == Edges::Hidden)
        return Status::Ok;
    for (Outline outline : outlines) {
        CloseOutline(outline);
        QV_TRY(XlatPolylineOut(state, outline));
    }
    return Status::Ok;
}

bool XlatCollectsFigures(const XlatState& state) {
    return state.figureFlavour != 0 || !state.DestHas(Gop::PathBegin);
}

// Without polygons, the parts of a figure are drawn as they come.
Status XlatPathBegin(XlatState& state, OpView op) {
    // A figure still open is drawn before a new one replaces it; without one this does nothing.
    QV_TRY(XlatEmitFigure(state, op));
    if (state.DestHas(Gop::Polygon))
        state.figure.emplace();
    return Status::Ok;
}

Status XlatEmitFigure(XlatState& state, OpView) {
    if (!state.figure)
        return Status::Ok;
    // The figure is taken out of the state first, or the drawing calls below would collect its
    // contours again instead of writing them.
    std::vector<Outline> contours = *std::exchange(state.figure, std::nullopt);
    // Moves that no line followed leave single points, which must not count as contours below.
    std::erase_if(contours, [](const Outline& contour) { return contour.size() < 2; });
    if (contours.size() <= 1 || state.figureFlavour == kOnePolygonFlavour)
        return XlatPolygonOut(state, Concatenate(contours));

    // The comparison is strict: with a limit of 100, a contour of 99 points fits, while one of 100
    // sends the whole figure to XlatShapeOut.
    const auto fits = [&](const Outline& contour) { return contour.size() < state.pointLimit; };
    if (state.figureFlavour != 0 && state.DestHas(Gop::PathBegin) && std::ranges::all_of(contours, fits) &&
        !ClipCutsEdges(state, contours))
        return WriteBracketed(state, std::move(contours));
    return XlatShapeOut(state, contours);
}

}  // namespace qv
