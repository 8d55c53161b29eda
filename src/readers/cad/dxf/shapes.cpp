// The DXF entities that are one record of plain geometry.

#include <cmath>

#include "readers/cad/dxf/state.h"

namespace qv::dxf {
namespace {

// Turns entities that fit in one record into drawing operations. The functions outside the unnamed
// namespace read state.record, which must already hold the entity, and send the result to
// state.out, mostly as moves and lines through Trail. An arc takes its centre from the pen, so a
// move comes before it. Touching thin lines share one path through state.lineEnd, which must
// therefore be empty once anything else has moved the pen.
constexpr int kEndWidthGroup = 41;
constexpr int kEndAngleGroup = 51;

// The low bits of the point mode choose a mark; the higher ones frame it.
enum class PointMark { Dot = 0, Plus = 2, Cross = 3, Tick = 4 };
// Mode 35 is 32 + 3: its low four bits pick the cross, and the rest asks for a circle.
constexpr int kPointMarkBits = 15;
constexpr int kCircleModes = 32;
constexpr int kSquareModes = 64;
// Close to the square root of one half, so a diagonal arm is as long as an arm of the plus.
constexpr float kCrossArm = 0.7071F;

Point3F Moved(Point3F point, float x, float y, float z = 0) {
    return {point.x + x, point.y + y, point.z + z};
}

void Trail(DxfState& state, std::initializer_list<Point3F> points) {
    state.MoveTo(*points.begin());
    for (const Point3F point : std::span{points}.subspan(1))
        state.LineTo(point);
}

void DrawPointMark(DxfState& state, Point3F p, PointMark mark, float size) {
    const float arm = kCrossArm * size;
    // A mark without a case here, such as 1, draws nothing, though DxfPoint still adds its frame.
    switch (mark) {
    case PointMark::Dot: return Trail(state, {p, p});
    case PointMark::Tick: return Trail(state, {Moved(p, 0, size / 2), p});
    case PointMark::Plus:
        Trail(state, {Moved(p, 0, size), Moved(p, 0, -size)});
        return Trail(state, {Moved(p, -size, 0), Moved(p, size, 0)});
    case PointMark::Cross:
        Trail(state, {Moved(p, arm, arm), Moved(p, -arm, -arm)});
        return Trail(state, {Moved(p, arm, -arm), Moved(p, -arm, arm)});
    }
}

// All the way round when the angles are equal.
void DrawRound(DxfState& state, Angle start, Angle end) {
    const DxfRecord& record = state.record;
    const Point3F centre = record.PointAt(group::kPoint1);
    const float radius = record.Real(group::kSize);
    // The arc's own angles are not passed on, so the box is not narrowed to the part that is
    // drawn.
    state.box.AddArc(centre.x, centre.y, radius, 0, 0);
    // ArcF is given only angles and radii, so the pen must stand at the centre.
    state.MoveTo(centre);
    const float thickness = record.Real(group::kThickness);
    if (thickness == 0)
        return state.out.Emit(op::ArcF{.start = start, .end = end, .rx = radius, .ry = radius});
    // The cylinder carries both its ends: from a base at z 2 a thickness of 5 reaches z 7, and a
    // negative one reaches down.
    const Point3F base = record.ElevatedPointAt(group::kPoint1);
    state.out.Emit(op::Cylinder{start, end, radius, radius, base, Moved(base, 0, 0, thickness)});
}

Point3F RimPoint(const DxfRecord& record, double degrees) {
    const double radians = DegreesToRadians(degrees);
    const double radius = record.Real(group::kSize);
    return Moved(record.PointAt(group::kPoint1), DoubleToFloat(radius * std::cos(radians)),
                 DoubleToFloat(radius * std::sin(radians)));
}

// The file gives the corners in zigzag order. Of a triangle's last two either may be missing.
op::Polygon3F ReadQuadrilateral(const DxfRecord& record) {
    const float z = record.Real(group::kElevation);
    // Taking the fourth point before the third turns the zigzag into a walk round the edge: 1, 2,
    // 4, 3. If one of the two is missing, the other fills both places and the triangle has that
    // corner twice.
    const int third = record.Has(group::kPoint4) ? group::kPoint4 : group::kPoint3;
    const int fourth = record.Has(group::kPoint3) ? group::kPoint3 : group::kPoint4;
    op::Polygon3F quad{.points = {record.PointAt(group::kPoint1, z), record.PointAt(group::kPoint2, z),
                                  record.PointAt(third, z), record.PointAt(fourth, z)}};
    quad.bounds = BoundsOf(quad.points);
    return quad;
}

}  // namespace

// A thick line is a wall along its extrusion direction, though its ends are given in the drawing's own space.
void DxfLine(DxfState& state) {
    Point3F start = state.record.ElevatedPointAt(group::kPoint1);
    Point3F end = state.record.ElevatedPointAt(group::kPoint2);
    const float thickness = state.record.Real(group::kThickness);
    if (thickness == 0) {
        // Only an exactly equal start goes on without a move: (0, 0)-(1, 0) and then (1, 0)-(1, 1)
        // give one move and two lines. An empty lineEnd equals no point, so the first line moves.
        if (state.lineEnd != start)
            state.MoveTo(start);
        state.LineTo(end);
        state.lineEnd = end;
        return;
    }
    if (state.plane) {
        // In the plane's own coordinates the extrusion runs along z, so the wall needs only the
        // thickness added to z.
        start = MatApply3F(*state.plane, start);
        end = MatApply3F(*state.plane, end);
        // The box is kept in the plane's coordinates, so it starts afresh from the turned points.
        state.box = {};
        for (const Point3F point : {start, Moved(end, 0, 0, thickness)}) {
            state.box.Add(point.x, point.y);
            state.box.z.Add(point.z);
        }
    }
    Trail(state, {start, end, Moved(end, 0, 0, thickness), Moved(start, 0, 0, thickness), start});
    // The pen is back at the wall's first corner, so a line that follows must make its own move.
    state.lineEnd.reset();
}

void DxfPoint(DxfState& state) {
    const Point3F p = state.record.PointAt(group::kPoint1);
    const int mode = state.header.pointMode;
    const float half = state.header.pointSize / 2;
    DrawPointMark(state, p, static_cast<PointMark>(mode & kPointMarkBits), state.header.pointSize);
    // Modes 32 to 63 have a circle, 64 to 95 a square, and those from 96 on both.
    if ((mode >= kCircleModes && mode < kSquareModes) || mode >= kCircleModes + kSquareModes) {
        state.MoveTo(p);
        state.out.Emit(op::ArcF{.rx = half, .ry = half});
    }
    if (mode >= kSquareModes) {
        Trail(state, {Moved(p, half, half), Moved(p, half, -half), Moved(p, -half, -half), Moved(p, -half, half),
                      Moved(p, half, half)});
    }
}

void DxfCircle(DxfState& state) {
    DrawRound(state, 0, 0);
}

// An arc too short to have two angles of its own would be taken for a circle, so it becomes its chord.
void DxfArc(DxfState& state) {
    constexpr double kHalfTurnDegrees = 180;
    const double from = state.record.Find(group::kAngle).value_or(0);
    const double to = state.record.Find(kEndAngleGroup).value_or(0);
    const Angle start = AngleFromDegrees(from);
    const Angle end = AngleFromDegrees(to);
    // A full turn may give equal angles too, and only the degrees tell it from a short arc: 0 to
    // 360 differ by more than 180 and are drawn round, while 10 to 10 becomes a chord of no
    // length.
    if (start != end || std::abs(to - from) > kHalfTurnDegrees)
        DrawRound(state, start, end);
    else
        Trail(state, {RimPoint(state.record, from), RimPoint(state.record, to)});
}

void DxfTrace(DxfState& state) {
    const DxfRecord& record = state.record;
    op::Polygon3F quad = ReadQuadrilateral(record);
    const float thickness = record.Real(group::kThickness);
    if (thickness == 0 && !state.header.fillMode) {
        quad.points.push_back(quad.points.front());
        return state.out.Emit(op::Polyline3F{quad.bounds, quad.points});
    }
    // With a thickness the trace is filled even when the header's fill mode is off.
    state.BeginFill();
    if (thickness == 0) {
        state.out.Emit(quad);
    } else {
        state.out.Emit(op::ExtrudedPoly{.elevation = record.Real(group::kElevation),
                                        .thickness = thickness,
                                        .startWidth = record.Real(group::kSize),
                                        .endWidth = record.Real(kEndWidthGroup),
                                        .line = {quad.bounds, quad.points}});
    }
    state.EndFill();
}

void DxfSolid(DxfState& state) {
    const op::Polygon3F quad = ReadQuadrilateral(state.record);
    const float thickness = state.record.Real(group::kThickness);
    const bool filled = state.header.fillMode;
    if (filled)
        state.BeginFill();
    // Outside a 3-D view the thickness is ignored and the base is drawn alone.
    if (thickness == 0 || !state.source.flags.Has(DeviceFlag::View3D)) {
        state.out.Emit(quad);
    } else {
        op::ExtrudedQuad solid{state.record.Real(group::kElevation, quad.points[0].z), thickness};
        std::ranges::copy(quad.points, solid.corners.begin());
        if (filled)
            state.out.Emit(op::PathBegin{});
        state.out.Emit(solid);
        if (filled)
            state.out.Emit(op::PathEnd{});
    }
    state.EndFill();
}

// Each of the four low flags hides an edge.
void DxfFace(DxfState& state) {
    const DxfRecord& record = state.record;
    // The far end of each edge in turn. Without a fourth corner the third edge runs from the third
    // corner to itself, which keeps every flag bit with its own edge.
    const int edgeEnds[] = {group::kPoint2, group::kPoint3,
                            record.Has(group::kPoint4) ? group::kPoint4 : group::kPoint3, group::kPoint1};
    int hidden = record.Int(group::kFlags);
    state.MoveTo(record.PointAt(group::kPoint1));
    for (const int corner : edgeEnds) {
        // A hidden edge still moves the pen, so that the next one starts at the right corner.
        // Flags of 5 hide the first and third edges: move, line, move, line.
        hidden & 1 ? state.MoveTo(record.PointAt(corner)) : state.LineTo(record.PointAt(corner));
        hidden >>= 1;
    }
}

}  // namespace qv::dxf
