// Arcs, pies and ellipses in transform mode.

#include <cmath>

#include "vector/geometry/angles.h"
#include "vector/xform/handlers.h"
#include "vector/xform/pen.h"
#include "vector/xlat/handlers.h"

namespace qv {
namespace {

// Reads arc, pie and ellipse records and either passes them on as the destination's own operation
// or draws them as a path of short chords. The handlers derive both forms from one source ellipse:
// Transformed gives the destination's radii and angles, while Flatten stays in source units and
// its points go to the pen functions. The record must be read first, since the ellipse and the
// apex come out of engine.record.
constexpr double kStepFactor = 0.4;
constexpr double kFinestStep = 1;  // Degrees.
constexpr double kCoarsestStep = 30;
constexpr float kCircleTolerance = 0.05F;

struct Ellipse {
    Angle rotation = 0;
    Angle start = 0;
    Angle end = 0;
    Point3F radii;
    Point3F centre;
};

// The record gives the radii first; the centre comes from engine.sourcePoint. The second word is
// not used here.
Ellipse ArcOf(const XfState& engine) {
    const auto [rotation, skew, start, end] = engine.record.words;
    return {rotation, start, end, engine.record.points.front(), engine.sourcePoint};
}

// Only the centre, for an ellipse without a size.
std::vector<Point3F> Flatten(const XlatState& state, Ellipse arc) {
    const float radii = std::abs(arc.radii.x) + std::abs(arc.radii.y);
    if (radii == 0)
        return {arc.centre};
    // A mirrored picture reverses the sweep, so the ends trade places and change sign: 10 to 40
    // degrees becomes -40 to -10.
    if (state.source.flags.Has(DeviceFlag::YDown) && state.engine->flipAxis)
        arc.start = static_cast<Angle>(-std::exchange(arc.end, static_cast<Angle>(-arc.start)));

    // Equal angles mean a full turn, and a sweep past zero gains one: 270 to 90 degrees gives 90 -
    // 270 + 360 = 180.
    const int sweep = arc.end - arc.start + (arc.end > arc.start ? 0 : kFullTurn);
    const double degrees = std::max(kFinestStep, std::min(kCoarsestStep, ArcStepDegrees(radii, state.source)));
    int step = AngleFromDegrees(degrees);
    // A short arc still gets about four chords, and the floor of 1 keeps the loop below moving.
    if (sweep / 2 < step)
        step = std::max(sweep / 4, 1);

    const float cos = CosAngle(arc.rotation);
    const float sin = SinAngle(arc.rotation);
    std::vector<Point3F> path;
    // The extra step lets the last pass land exactly on the end: a sweep of 100 in steps of 30
    // visits 0, 30, 60, 90 and 100.
    for (int swept = 0; swept < sweep + step; swept += step) {
        const auto angle = static_cast<Angle>(arc.start + std::min(swept, sweep));
        const Vec2 offset = VecRotate(arc.radii.x * CosAngle(angle), arc.radii.y * SinAngle(angle), cos, sin);
        path.push_back({arc.centre.x + offset.x, arc.centre.y + offset.y, arc.centre.z});
    }
    return path;
}

Status DrawFlattened(XlatState& state, std::span<const Point3F> path) {
    return path.size() == 1 ? XfPenDraw(state, path.front()) : XfPenPath(state, path);
}

// In destination units, with positive radii: a mirrored ellipse gets mirrored angles instead.
Ellipse Transformed(const XfState& engine, Ellipse arc) {
    const auto turn = static_cast<Angle>(XfInsertRotation(engine) + engine.base.rotation);
    arc.rotation += turn;
    arc.start += turn;
    arc.end += turn;
    arc.radii = XfTransformSize(engine, arc.radii);
    // XfTransformSize keeps the signs of the scales. Mirroring x alone turns 10 to 40 degrees into
    // -40 to -10 here, and the half turn below makes it 140 to 170.
    if ((arc.radii.x < 0) != (arc.radii.y < 0))
        arc.start = static_cast<Angle>(-std::exchange(arc.end, static_cast<Angle>(-arc.start)));
    if (arc.radii.x < 0) {
        arc.start += kHalfTurn;
        arc.end += kHalfTurn;
    }
    arc.radii = {std::abs(arc.radii.x), std::abs(arc.radii.y), 0};
    return arc;
}

// Expects radii already made positive by Transformed, as `circular` compares them directly.
bool IsDrawnNatively(const XlatState& state, Gop code, const Ellipse& transformed) {
    const XfState& engine = *state.engine;
    const std::optional<OpWord> word = engine.destWords[static_cast<std::size_t>(code)];
    if (!word || engine.figure || engine.is3D)
        return false;
    const bool whole = transformed.start == transformed.end;
    const bool circular = std::abs(transformed.radii.x - transformed.radii.y) <= kCircleTolerance;
    switch (ArcRestriction{CapOpValue(state.dest, *word)}) {
    case ArcRestriction::Unrotated:
    case ArcRestriction::QuarterTurn: return transformed.rotation == 0;
    case ArcRestriction::Circle: return circular;
    case ArcRestriction::Whole: return whole;
    case ArcRestriction::WholeCircle: return whole && circular;
    default: return BothDeclareAlike(state, code);
    }
}

// A native arc is not clipped, so one about a point outside the picture is flattened.
bool MayLeavePicture(const XlatState& state, Point3F centre) {
    // The centre is compared in source units, and inside an insert the answer is false wherever it
    // lies.
    const Point3F origin = state.source.extentOrigin;
    const Point3F size = state.source.extentSize;
    return state.engine->levels.empty() &&
           (centre.x < origin.x || centre.x > origin.x + size.x || centre.y < origin.y || centre.y > origin.y + size.y);
}

Status WriteNative(XlatState& state, Gop code, const Ellipse& arc, std::vector<Point3F> points) {
    const std::array<std::uint16_t, 4> words{arc.rotation, arc.rotation, arc.start, arc.end};
    return XfWriteRecord(state, XfOutWord(*state.engine, code), points,
                         std::span{words}.first(code == Gop::ArcClosed ? 2 : 4));
}

}  // namespace

double ArcStepDegrees(float radii, const Device& source) {
    // Flatten passes the sum of both radii, which must not be zero, and holds the result between 1
    // and 30. A width of 3000 and a sum of 100 give 0.4 * 3000 / 100 = 12 degrees.
    return kStepFactor * source.width / radii;
}

Status StgEllArc(XlatState& state, OpView op) {
    XfState& engine = *state.engine;
    QV_TRY(ReadPointRecord(op, engine.record));
    const Ellipse arc = ArcOf(engine);
    const Ellipse native = Transformed(engine, arc);
    if (IsDrawnNatively(state, Gop::Arc, native) && !MayLeavePicture(state, arc.centre))
        return WriteNative(state, Gop::Arc, native, {native.radii});

    const std::vector<Point3F> path = Flatten(state, arc);
    if (path.size() == 1)
        return XfPenDraw(state, path.front());
    QV_TRY(XfPenDropMove(state));
    return XfPenJoin(state, path);
}

Status StgEllPie(XlatState& state, OpView op) {
    XfState& engine = *state.engine;
    QV_TRY(ReadPointRecord(op, engine.record));
    const Ellipse arc = ArcOf(engine);
    const Point3F apex = engine.record.points.back();
    if (BothDeclareAlike(state, Gop::Pie) && !engine.figure) {
        const Ellipse native = Transformed(engine, arc);
        return WriteNative(state, Gop::Pie, native, {native.radii, XfTransformPoint(engine, apex)});
    }
    std::vector<Point3F> path = Flatten(state, arc);
    if (path.size() > 1) {
        // The apex at both ends closes the wedge. A lone centre is left as it is and goes to
        // XfPenDraw.
        path.insert(path.begin(), apex);
        path.push_back(apex);
    }
    return DrawFlattened(state, path);
}

Status StgArcClosed(XlatState& state, OpView op) {
    XfState& engine = *state.engine;
    QV_TRY(ReadPointRecord(op, engine.record));
    // Start and end stay 0, which Flatten takes as a full turn, and Transformed changes both
    // alike, so `whole` holds.
    const Ellipse ellipse{
        .rotation = engine.record.words[0], .radii = engine.record.points[0], .centre = engine.record.points[1]};
    const Ellipse native = Transformed(engine, ellipse);
    if (IsDrawnNatively(state, Gop::ArcClosed, native))
        return WriteNative(state, Gop::ArcClosed, native, {native.radii, XfTransformPoint(engine, ellipse.centre)});
    return DrawFlattened(state, Flatten(state, ellipse));
}

}  // namespace qv
