// Moves, lines, polygons, curves, line widths and matrices in transform mode, and the table rows of all its handlers.

#include "vector/xform/handlers.h"

#include <cmath>

#include "vector/geometry/angles.h"
#include "vector/xform/pen.h"
#include "vector/xlat/handlers.h"

namespace qv {
namespace {

// Handlers here read an operator's points in source coordinates and hand them, still
// untransformed, to the pen functions, which do the moving and scaling. Moves, lines and polylines
// also leave their last point in engine.sourcePoint. Curves are first cut into a polyline.
// StgTransform writes nothing: it stores or clears matrices in the engine, and so affects only
// what is drawn after it. InstallTransformHandlers connects these functions to the translator.
constexpr int kDefaultCurveDepth = 3;
constexpr int kMaxCurveDepth = 10;

template <auto draw>
Status StgMoveOrLine(XlatState& state, OpView op) {
    XfState& engine = *state.engine;
    QV_TRY(ReadPointRecord(op, engine.record));
    engine.sourcePoint = engine.record.points.front();
    return draw(state, engine.sourcePoint);
}

Status StgPoly(XlatState& state, OpView op) {
    XfState& engine = *state.engine;
    QV_TRY(ReadPointRecord(op, engine.record));
    const std::vector<Point3F>& points = engine.record.points;
    // A polygon leaves sourcePoint as it was. An empty record also ends here, so back() below has
    // a point to return.
    if (op.Code() == Gop::Polygon || points.empty())
        return XfEmitPoly(state, op.Code(), points);
    engine.sourcePoint = points.back();
    return BothDeclareAlike(state, Gop::Polyline) ? XfEmitPoly(state, Gop::Polyline, points) : XfPenPath(state, points);
}

Point3F Midpoint(Point3F a, Point3F b) {
    return {(a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2};
}

// Appends the control points, but for the first, of the 2^depth pieces of a curve of any degree.
void StgBezierSubdivide(std::vector<Point3F> curve, int depth, std::vector<Point3F>& path) {
    // The first point is left out because it is the last one of the piece before, or the point
    // that the caller put into the path.
    if (depth == 0) {
        path.insert(path.end(), curve.begin() + 1, curve.end());
        return;
    }
    // De Casteljau's halving, in place. After each pass curve.front() is the next control point of
    // the first half, and the entries no longer touched are those of the second. With one
    // coordinate, 0 8 8 0 becomes 4 8 4 0, then 6 6 4 0, then 6 6 4 0 again: the halves are 0 4 6
    // 6 and 6 6 4 0.
    std::vector<Point3F> firstHalf{curve.front()};
    for (std::size_t last = curve.size() - 1; last > 0; --last) {
        for (std::size_t i = 0; i < last; ++i)
            curve[i] = Midpoint(curve[i], curve[i + 1]);
        firstHalf.push_back(curve.front());
    }
    StgBezierSubdivide(std::move(firstHalf), depth - 1, path);
    StgBezierSubdivide(std::move(curve), depth - 1, path);
}

Status StgBezierFlatten(XlatState& state, OpView op) {
    PointRecord& curve = state.engine->record;
    QV_TRY(ReadPointRecord(op, curve));
    const int depth = TagGetInt(*state.dest.tags, state.dest.key + "CRV");
    std::vector<Point3F> path{curve.points.front()};
    // Each level doubles the pieces, so the depth is capped. A cubic at the default depth gives 8
    // pieces of 3 points and the starting point, 25 in all.
    StgBezierSubdivide(curve.points, depth > 0 ? std::min(depth, kMaxCurveDepth) : kDefaultCurveDepth, path);
    return XfEmitPoly(state, Gop::Polyline, path);
}

Status WriteLineWidth(XlatState& state, std::int16_t width) {
    return CapHasOp(state.dest, Gop::LineWidth) ? WriteOp(*state.dest.opStream, op::LineWidth{width}) : Status::Ok;
}

Status StgLineWidth(XlatState& state, OpView op) {
    if (op.word.Format() != PointFormat::Float) {
        op::LineWidth width;
        QV_TRY(ReadOp(op, width));
        // Integer widths follow the ratio of the picture widths and not the matrices. From 1000 to
        // 250 units, a width of 1 scales to 0.25 and is raised to 1.
        const float scale = static_cast<float>(state.dest.width) / static_cast<float>(std::max(state.source.width, 1));
        return WriteLineWidth(state, std::max<std::int16_t>(RoundToInt(scale * width.value), 1));
    }
    op::LineWidthF width;
    QV_TRY(ReadOp(op, width));
    const float scaled = XfTransformSize(*state.engine, {width.value, 0, 0}).x;
    if (CapHasOp(state.dest, op::LineWidthF::kWord))
        return WriteOp(*state.dest.opStream, op::LineWidthF{scaled});
    // A mirroring scale can make the width negative, hence std::abs.
    return WriteLineWidth(state, width.value == 0 ? std::int16_t{1} : RoundToInt(std::abs(scaled)));
}

Status StgTransform(XlatState& state, OpView op) {
    op::Transform command;
    QV_TRY(ReadOp(op, command));
    XfState& engine = *state.engine;
    const XfMatrix matrix{command.matrix, command.from, command.to};
    // The number is a real, which may have come out a little short.
    const float kind = std::trunc(command.kind + std::copysign(0.1F, command.kind));
    // Insert matrices are kept by the number of open inserts, so a begin and its end must come at
    // the same depth to meet in one entry. A view has no end and stays until the next one; an
    // unknown kind changes nothing.
    if (kind == op::Transform::kView)
        engine.view = command.matrix;
    else if (kind == op::Transform::kBeginObject)
        engine.object = matrix;
    else if (kind == op::Transform::kEndObject)
        engine.object.reset();
    else if (kind == op::Transform::kBeginInsert)
        engine.afterInsert[engine.levels.size()] = matrix;
    else if (kind == op::Transform::kEndInsert)
        engine.afterInsert[engine.levels.size()].reset();
    return Status::Ok;
}

struct Row {
    Gop code;
    XlatHandler handler;
};

// Blocks and solids never pass, as everything around them is moved and scaled.
constexpr Row kRows[] = {
    {Gop::MoveTo, StgMoveOrLine<XfPenMove>},
    {Gop::LineTo, StgMoveOrLine<XfPenDraw>},
    {Gop::Polygon, StgPoly},
    {Gop::Polyline, StgPoly},
    {Gop::Pie, StgEllPie},
    {Gop::Arc, StgEllArc},
    {Gop::ArcClosed, StgArcClosed},
    {Gop::Bezier, StgBezierFlatten},
    {Gop::BezierTo, StgBezierFlatten},
    {Gop::LineWidth, StgLineWidth},
    {Gop::ExtrudedQuad, StgExtrudedQuad},
    {Gop::Cylinder, StgArc3D},
    {Gop::ExtrudedPoly, StgExtrudedPoly},
    {Gop::Mesh, StgMesh},
    {Gop::BlockDef, StgBlockDefine},
    {Gop::BlockEnd, StgBlockEnd},
    {Gop::BlockInsert, StgBlockInsert},
    {Gop::Transform, StgTransform},
};

}  // namespace

void InstallTransformHandlers(XlatState& state) {
    for (const Row& row : kRows)
        InstallHandler(state, row.code, row.handler);
    // When this does not hold, the rows for PathBegin and PathEnd are left as they are.
    if (state.figureFlavour != 0 || !BothDeclareAlike(state, Gop::PathBegin)) {
        InstallHandler(state, Gop::PathBegin, StgPolyBegin);
        InstallHandler(state, Gop::PathEnd, StgPolyFlush);
    }
}

}  // namespace qv
