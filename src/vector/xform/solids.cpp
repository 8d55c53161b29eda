// Extruded shapes and meshes, drawn as wire frames.

#include <cmath>

#include "vector/geometry/angles.h"
#include "vector/xform/handlers.h"
#include "vector/xform/pen.h"

namespace qv {
namespace {

using Path = std::vector<Point3F>;

// A step is at least the sweep divided by this, which keeps the number of pieces near it. The
// division rounds down, so there can be a few more: a sweep of 3000 gives steps of 10 and up to
// 300 pieces.
constexpr int kMaxCylinderSteps = 295;

Path AtHeight(Path path, float z) {
    for (Point3F& point : path)
        point.z = z;
    return path;
}

// A line from each point of one path to its counterpart.
Status DrawRungs(XlatState& state, std::span<const Point3F> from, std::span<const Point3F> to) {
    // `to` must be at least as long as `from`; further points in it are ignored.
    for (std::size_t i = 0; i < from.size(); ++i)
        QV_TRY(XfPenPath(state, std::array{from[i], to[i]}));
    return Status::Ok;
}

// The outline at both heights, and an upright edge at every point but its last.
Status DrawPrism(XlatState& state, const Path& outline, float bottomZ, float topZ) {
    const Path bottom = AtHeight(outline, bottomZ);
    const Path top = AtHeight(outline, topZ);
    QV_TRY(XfPenPath(state, bottom));
    QV_TRY(XfPenPath(state, top));
    // In a closed outline the last point repeats the first, and its edge would be drawn twice. The
    // outline must have a point, or the size would wrap below zero.
    return DrawRungs(state, std::span{bottom}.first(bottom.size() - 1), top);
}

int CylinderStep(float radii, int sweep, const Device& source) {
    // The step is in Angle units. One above half the sweep is too coarse and becomes a quarter of
    // it: for a sweep of 1000, a step of 600 becomes 250. The result is never below 1, as the loop
    // in StgArc3D would not end with a step of 0.
    const int step = Saturate<int>(std::abs(ArcStepDegrees(radii, source)) * kFullTurn / 360);
    if (step > sweep / 2)
        return std::max(sweep / 4, 1);
    return std::max({step, sweep / kMaxCylinderSteps, 1});
}

float DirectionFrom(Point3F from, Point3F to) {
    return AngleOf(to.x - from.x, to.y - from.y);
}

// From a vertex to the mitred corner of its left outline. A closed line turns at its ends from its last segment to
// its first, which its last point repeats.
Vec2 MitreOffset(const Path& line, std::size_t i, float halfWidth, bool closed) {
    const std::size_t last = line.size() - 1;
    // Both ends of a closed line get the same offset, so that the outline meets itself.
    if (closed && i == last)
        i = 0;
    float back = i > 0 ? DirectionFrom(line[i], line[i - 1]) : DirectionFrom(line[1], line[0]);
    if (closed && i == 0)
        back = DirectionFrom(line[0], line[last - 1]);
    // At an open end the missing neighbour is replaced by the end segment's own direction, which
    // makes the end square.
    const float on = i < last ? DirectionFrom(line[i], line[i + 1]) : DirectionFrom(line[i - 1], line[i]);
    const float bisector = (on + back) / 2;
    const float halfAngle = (back - on) / 2;
    // From (0, 0) by (10, 0) to (10, 10) with a half width of 1, the middle point has back at 180
    // degrees and on at 90. The bisector is 135, the reach 1 / sin 45 = 1.41 and the offset (-1,
    // 1). If back is a full turn off, the sine and the bisector's direction both change sign, so
    // the side stays the same. A line that doubles back has no mitre and gets no offset.
    const float reach = IsNearZero(halfAngle) ? 0 : halfWidth / std::sin(halfAngle);
    return {reach * std::cos(bisector), reach * std::sin(bisector)};
}

Status DrawRibbon(XlatState& state, const Path& left, const Path& right) {
    QV_TRY(XfPenPath(state, left));
    QV_TRY(XfPenPath(state, right));
    return DrawRungs(state, left, right);
}

Status DrawMeshLines(XlatState& state, const Path& points, std::size_t lines, std::size_t lineStride,
                     std::size_t pointStride, bool closed) {
    // For 2 rows of 3 points, the rows are 0 1 2 and 3 4 5, with strides 3 and 1; the columns are
    // 0 3, 1 4 and 2 5, with strides 1 and 3. With no lines the loop does not run, so nothing is
    // divided by zero.
    for (std::size_t line = 0; line < lines; ++line) {
        Path path;
        for (std::size_t i = 0; i < points.size() / lines; ++i)
            path.push_back(points[line * lineStride + i * pointStride]);
        QV_TRY(XfEmitPoly(state, closed ? Gop::Polygon : Gop::Polyline, path));
    }
    return Status::Ok;
}

}  // namespace

Status StgExtrudedQuad(XlatState& state, OpView op) {
    op::ExtrudedQuad quad;
    QV_TRY(ReadOp(op, quad));
    Path outline{quad.corners.begin(), quad.corners.end()};
    // DrawPrism does not close its paths, so the first corner is repeated.
    outline.push_back(outline.front());
    return DrawPrism(state, outline, quad.elevation, quad.elevation + quad.thickness);
}

Status StgArc3D(XlatState& state, OpView op) {
    op::Cylinder cylinder;
    QV_TRY(ReadOp(op, cylinder));
    if (cylinder.rx + cylinder.ry == 0)
        cylinder.rx = cylinder.ry = 1;
    // Equal angles mean a whole turn, not an empty arc.
    const bool whole = cylinder.start == cylinder.end;
    const int sweep = whole ? kFullTurn : static_cast<Angle>(cylinder.end - cylinder.start);
    const int step = CylinderStep(cylinder.rx + cylinder.ry, sweep, state.source);

    Path outline;
    // The last point falls exactly on the end of the sweep: 100 in steps of 30 gives 0, 30, 60, 90
    // and 100, while 90 gives 0, 30, 60 and 90 with no repeat.
    for (int swept = 0; swept < sweep + step; swept += step) {
        const auto angle = static_cast<Angle>((whole ? 0 : cylinder.start) + std::min(swept, sweep));
        outline.push_back(
            {cylinder.base.x + CosAngle(angle) * cylinder.rx, cylinder.base.y + SinAngle(angle) * cylinder.ry, 0});
    }
    return DrawPrism(state, outline, cylinder.base.z, cylinder.top.z);
}

Status StgExtrudedPoly(XlatState& state, OpView op) {
    op::ExtrudedPoly poly;
    QV_TRY(ReadOp(op, poly));
    Path line = poly.line.points;
    if (line.size() < 2)
        return Status::Ok;
    const bool closed = poly.closed != 0 && line.size() > 2;
    // MitreOffset relies on this repeated point when the line is closed.
    if (closed && line.front() != line.back())
        line.push_back(line.front());
    // An elevation of 0 counts as not given, and the lowest z of the line's bounds is used.
    const float bottomZ = poly.elevation != 0 ? poly.elevation : poly.line.bounds.min.z;
    const float topZ = bottomZ + poly.thickness;

    Path left;
    Path right;
    for (std::size_t i = 0; i < line.size(); ++i) {
        // The closing point is the first vertex again and must take the start width too, or the
        // outline would not meet.
        const bool first = i == 0 || (closed && i + 1 == line.size());
        const Vec2 offset = MitreOffset(line, i, (first ? poly.startWidth : poly.endWidth) / 2, closed);
        left.push_back({line[i].x + offset.x, line[i].y + offset.y, bottomZ});
        right.push_back({line[i].x - offset.x, line[i].y - offset.y, bottomZ});
    }
    QV_TRY(DrawRibbon(state, left, right));
    if (topZ == bottomZ)
        return Status::Ok;
    QV_TRY(DrawRibbon(state, AtHeight(left, topZ), AtHeight(right, topZ)));
    QV_TRY(DrawRungs(state, left, AtHeight(left, topZ)));
    return DrawRungs(state, right, AtHeight(right, topZ));
}

Status StgMesh(XlatState& state, OpView op) {
    op::Mesh mesh;
    QV_TRY(ReadOp(op, mesh));
    if (mesh.points.empty())
        return Status::Ok;
    QV_TRY(DrawMeshLines(state, mesh.points, mesh.rows, mesh.columns, 1, (mesh.flags & op::Mesh::kClosedRows) != 0));
    return DrawMeshLines(state, mesh.points, mesh.columns, 1, mesh.columns,
                         (mesh.flags & op::Mesh::kClosedColumns) != 0);
}

}  // namespace qv
