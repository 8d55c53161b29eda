// The handlers of moves, lines, polygons, polylines and curves.

#include "vector/geometry/bezier.h"
#include "vector/xlat/drawing.h"
#include "vector/xlat/handlers.h"

namespace qv {
namespace {

constexpr int kDefaultCurveDepth = 3;
constexpr int kRasterCurveDepth = 5;

std::array<Point, 4> MappedPoints(const XlatState& state, const op::Bezier& curve) {
    return {state.Map(curve.start), state.Map(curve.control1), state.Map(curve.control2), state.Map(curve.end)};
}

std::array<Point, 3> MappedPoints(const XlatState& state, const op::BezierTo& curve) {
    return {state.Map(curve.start), state.Map(curve.control), state.Map(curve.end)};
}

// A Bezier curve stays within the hull of its control points, so their bounds are a cautious test:
// a curve that keeps clear of the clip edge may still be flattened, but none that would be cut
// gets through whole.
bool CanPass(const XlatState& state, std::span<const Point> controlPoints) {
    return !state.figure && !state.OwnClippingCuts(BoundsOf(controlPoints));
}

}  // namespace

Status XlatPassMove(XlatState& state, op::MoveTo move) {
    return XlatMoveOut(state, state.Map(move.to));
}

Status XlatPassLine(XlatState& state, op::LineTo line) {
    const Point to = state.Map(line.to);
    if (state.figure) {
        // A line can arrive before any move has opened a contour, and back() needs one to exist.
        if (state.figure->empty())
            state.figure->emplace_back();
        state.figure->back().push_back(to);
        return Status::Ok;
    }
    // Clipping needs both ends of the line, so the old current point is handed over here, before
    // the new one can replace it.
    if (state.OwnClipping())
        return XlatLineOut(state, state.current, to);
    state.current = to;
    return state.Write(op::LineTo{to});
}

Status XlatPassPolygon(XlatState& state, op::Polygon polygon) {
    state.MapAll(polygon.points);
    return XlatPolygonOut(state, std::move(polygon.points));
}

// Sources rely on this: without edges and fill, not even a polyline is drawn.
Status XlatPassPolyline(XlatState& state, op::Polyline polyline) {
    const bool invisible = state.edges == Edges::Hidden && state.fillStyle == FillStyle::Hollow;
    // Within a figure the points still count as contours, so the shortcut is kept to polylines
    // outside one.
    if (invisible && !state.figure && state.DestHas(Gop::Polyline))
        return Status::Ok;
    state.MapAll(polyline.points);
    return XlatPolylineOut(state, polyline.points);
}

// Rasters take a fixed depth. Otherwise a tag of the source, named after the destination's key,
// decides: 4 gives 4, while 0 or -1 falls back to 3.
int XlatCurveDepth(const XlatState& state) {
    if (state.dest.IsRaster())
        return kRasterCurveDepth;
    const int depth = TagGetInt(*state.source.tags, Concat(state.dest.key, "CRV"));
    return depth > 0 ? depth : kDefaultCurveDepth;
}

Status XlatPassBezier(XlatState& state, op::Bezier curve) {
    const auto points = MappedPoints(state, curve);
    // The curve is handed on in source coordinates, because the flattening function maps it
    // itself; mapped points would be transformed twice.
    if (!CanPass(state, points))
        return XlatFlattenBezier(state, curve);
    state.current = points.back();
    return state.Write(op::Bezier{points[0], points[1], points[2], points[3]});
}

Status XlatFlattenBezier(XlatState& state, op::Bezier curve) {
    const auto points = MappedPoints(state, curve);
    // The path is seeded with the mapped start, so the segments join up with where the curve
    // begins.
    std::vector<Point> path{points.front()};
    BezierSubdivide(points, XlatCurveDepth(state), path);
    return XlatSegmentsOut(state, path);
}

Status XlatPassBezierTo(XlatState& state, op::BezierTo curve) {
    const auto points = MappedPoints(state, curve);
    if (!CanPass(state, points))
        return XlatFlattenBezierTo(state, curve);
    // Later operators continue from the mapped end, just as the destination does after this curve.
    state.current = points.back();
    return state.Write(op::BezierTo{points[0], points[1], points[2]});
}

Status XlatFlattenBezierTo(XlatState& state, op::BezierTo curve) {
    const auto points = MappedPoints(state, curve);
    std::vector<Point> path{points.front()};
    CurveSubdivide(points, XlatCurveDepth(state), path);
    return XlatSegmentsOut(state, path);
}

}  // namespace qv
