// DXF polylines: meshes, extruded ones, rings, and plain ones of straight, bulged and tapering segments.

#include <cmath>
#include <numbers>

#include "readers/cad/dxf/state.h"
#include "vector/geometry/angles.h"

namespace qv::dxf {
namespace {

// Turns one polyline, built from its record and filled through AddVertex, into drawing operators.
// DxfDrawPolyline picks a mesh, an extruded wall, a ring or a plain line. A plain line is split at
// its bulged segments; the straight stretches between become lines of one width or, where widths
// differ, filled outlines with mitred corners. ForEachRun cuts long lists into runs that fit one
// operator. On the way state.box grows by what arcs and widths add.
constexpr int kEndWidthGroup = 41;
constexpr int kBulgeGroup = 42;
constexpr int kMeshRowsGroup = 71;
constexpr int kMeshColumnsGroup = 72;

constexpr int kClosedFlag = 1;
constexpr int kMeshFlag = 16;
constexpr int kClosedRowsFlag = 32;
constexpr int kPolyfaceFlag = 64;
constexpr int kSplineFrameVertex = 16;

// What one operator of each kind holds.
constexpr std::size_t kMaxLinePoints = 5459;
constexpr std::size_t kMaxExtrudedPoints = 5457;
constexpr std::size_t kMaxMeshPoints = 5460;
// OutlineOf makes at most 4n - 3 points from n joints, so 1364 joints give 5453, which still fit
// into one polygon.
constexpr std::size_t kMaxWideVertices = kMaxLinePoints / 4;

constexpr double kExtrudedArcStep = std::numbers::pi / 36;  // Five degrees of a bulge, as one side of a wall.

using Vertices = std::span<const DxfVertex>;
using Points = std::vector<Point3F>;

enum class Ends { Open, Joined };

Points PointsOf(Vertices vertices) {
    Points points(vertices.size());
    std::ranges::transform(vertices, points.begin(), &DxfVertex::at);
    return points;
}

template <class Poly>
Poly MakePoly(std::span<const Point3F> points) {
    return {BoundsOf(points), {points.begin(), points.end()}};
}

// Visits runs of at most `most` items, each of which starts with the last item of the one before.
template <class Item>
void ForEachRun(const std::vector<Item>& items, std::size_t most, auto visit) {
    // With `most` at 4, ten items give 0 to 3, 3 to 6 and 6 to 9. Fewer than two items give no
    // run, and `most` must be at least 2 for the loop to advance.
    for (std::size_t first = 0; first + 1 < items.size(); first += most - 1)
        visit(std::span{items}.subspan(first, std::min(most, items.size() - first)));
}

void DxfPolyRun(DxfState& state, Points points, Ends ends) {
    if (ends == Ends::Joined && points.size() <= kMaxLinePoints)
        return state.out.Emit(MakePoly<op::Polygon3F>(points));
    // Too long for one polygon: the first point is repeated so that the open polylines still close
    // the figure.
    if (ends == Ends::Joined)
        points.push_back(points.front());
    ForEachRun(points, kMaxLinePoints, [&](auto run) { state.out.Emit(MakePoly<op::Polyline3F>(run)); });
}

// Width 0 is the resting state between figures. It is restored after each use, so that the next
// figure does not inherit this width.
void WithLineWidth(DxfState& state, float width, auto draw) {
    if (width != 0)
        state.out.Emit(op::LineWidthF{width});
    draw();
    if (width != 0)
        state.out.Emit(op::LineWidthF{0});
}

double Direction(Point3F from, Point3F to) {
    return AngleOf(to.x - from.x, to.y - from.y);
}

Point3F Towards(Point3F from, double distance, double radians) {
    return {DoubleToFloat(from.x + distance * std::cos(radians)), DoubleToFloat(from.y + distance * std::sin(radians)),
            from.z};
}

// A wide arc reaches half its width to either side of its rim.
void DxfBulgeArc(DxfState& state, Point3F from, Point3F to, float bulge, float width) {
    const Point3F start = bulge < 0 ? to : from;
    const Point3F end = bulge < 0 ? from : to;
    // A bulge is the tangent of a quarter of the arc's angle. From (0, 0) to (10, 0) a bulge of 1
    // gives a half angle of 90 degrees, a radius of 5 and the centre (5, 0).
    const double halfAngle = 2 * std::atan(std::abs(bulge));
    const double sin = std::sin(halfAngle);
    const float radius =
        IsNearZero(static_cast<float>(sin)) ? 0 : DoubleToFloat(std::hypot(end.x - start.x, end.y - start.y) / 2 / sin);
    const Point3F centre = Towards(start, radius, Direction(start, end) - halfAngle + std::numbers::pi / 2);
    const op::ArcF arc{.start = AngleFromRadians(Direction(centre, start)),
                       .end = AngleFromRadians(Direction(centre, end)),
                       .rx = radius,
                       .ry = radius};
    // A chord without length, a sine near 0, or two ends that fall on the same Angle leave no
    // usable arc. The line keeps the segment's own direction, hence `from` and `to` and not the
    // swapped ends.
    if (radius == 0 || arc.start == arc.end) {
        state.MoveTo(from);
        return state.LineTo(to);
    }
    for (const float side : {-width / 2, width / 2})
        state.box.AddArc(centre.x, centre.y, std::abs(radius + side), arc.start, arc.end);
    state.MoveTo(centre);
    state.out.Emit(arc);
}

// Where the two sides of a wide line are mitred at a vertex.
struct Joint {
    Point3F at;
    double bisector;
    double reach;  // Along the bisector, for a width of 1.
    float widthBefore;
    float widthAfter;
};

// Needs at least two vertices. `in` points back along the line and `out` ahead; at an end the line
// is taken to go straight on. Heading east and turning north they are 180 and 90 degrees, so the
// bisector is 135 and the reach 0.5 / sin 45 = 0.707: a width of 2 puts the left corner at (-1, 1)
// from the vertex.
std::vector<Joint> JointsOf(Vertices run) {
    std::vector<Joint> joints;
    for (std::size_t k = 0; k < run.size(); ++k) {
        const Point3F at = run[k].at;
        const bool last = k + 1 == run.size();
        const double in = k > 0 ? Direction(at, run[k - 1].at) : Direction(run[1].at, at);
        const double out = last ? Direction(run[k - 1].at, at) : Direction(at, run[k + 1].at);
        // A full turn more in either angle flips the sine's sign and turns the bisector by half a
        // turn. The two cancel, so the angles need no normalising.
        const double sin = std::sin((in - out) / 2);
        // Where the line doubles back on itself the mitre would have no bound, so a reach of 0
        // puts the corner on the vertex. Widths come from the segments on either side; the last
        // vertex's own are not used.
        joints.push_back({.at = at,
                          .bisector = (in + out) / 2,
                          .reach = IsNearZero(static_cast<float>(sin)) ? 0 : 0.5 / sin,
                          .widthBefore = k > 0 ? run[k - 1].endWidth : run[k].startWidth,
                          .widthAfter = last ? run[k - 1].endWidth : run[k].startWidth});
    }
    return joints;
}

// Out along one side and back along the other.
Points OutlineOf(std::span<const Joint> joints) {
    Points outline;
    const auto add = [&](const Joint& joint, float width) {
        const Point3F point = Towards(joint.at, width * joint.reach, joint.bisector);
        if (outline.empty() || outline.back() != point)
            outline.push_back(point);
    };
    // Each segment adds a corner at both its ends. Where the width jumps at a vertex both corners
    // stay; where it does not, `add` drops the second.
    for (std::size_t k = 1; k < joints.size(); ++k) {
        add(joints[k - 1], joints[k - 1].widthAfter);
        add(joints[k], joints[k].widthBefore);
    }
    for (std::size_t k = joints.size() - 1; k > 0; --k) {
        add(joints[k], -joints[k].widthBefore);
        add(joints[k - 1], -joints[k - 1].widthAfter);
    }
    // Closes the outline: a segment of width 2 from (0, 0) to (10, 0) gives (0, 1), (10, 1), (10,
    // -1), (0, -1) and (0, 1) again.
    add(joints.front(), joints.front().widthAfter);
    return outline;
}

void DxfWideRun(DxfState& state, Vertices run) {
    state.BeginFill();
    // The joints are worked out before the run is cut, so that neighbouring pieces have the same
    // mitre at the joint they share.
    ForEachRun(JointsOf(run), kMaxWideVertices,
               [&](auto joints) { state.out.Emit(MakePoly<op::Polygon3F>(OutlineOf(joints))); });
    state.EndFill();
}

// A single wide segment is drawn as an outline too, so that its ends are square.
bool NeedsOutline(const DxfPolyline& polyline, Vertices run) {
    if (polyline.vertices.size() == 2 && run[0].startWidth != 0 && run[0].at.z == 0 && run[1].at.z == 0)
        return true;
    return std::ranges::any_of(run, [&](const DxfVertex& vertex) {
        return vertex.startWidth != run[0].startWidth || vertex.endWidth != run[0].endWidth;
    });
}

void DrawStraightRun(DxfState& state, const DxfPolyline& polyline, Vertices run, Ends ends = Ends::Open) {
    if (run.size() < 2)
        return;
    if (!NeedsOutline(polyline, run))
        return WithLineWidth(state, run[0].startWidth, [&] { DxfPolyRun(state, PointsOf(run), ends); });
    std::vector<DxfVertex> path(run.begin(), run.end());
    // The outline follows an open path, so the first vertex is repeated to close it. With two
    // vertices the way back would only cover the same segment.
    if (ends == Ends::Joined && run.size() > 2)
        path.push_back(run.front());
    DxfWideRun(state, path);
}

// A wide line reaches half its width beyond its vertices, by the widths of the segments that meet there.
void AddWidths(Extents& box, const DxfPolyline& polyline) {
    const Vertices vertices = polyline.vertices;
    const bool closed = polyline.flags & kClosedFlag;
    for (std::size_t k = 0; k < vertices.size(); ++k) {
        const bool last = k + 1 == vertices.size();
        const DxfVertex* before = k > 0 ? &vertices[k - 1] : closed ? &vertices.back() : nullptr;
        // The last vertex of an open line starts no segment, so its start width does not count. A
        // width of 6 ahead and 4 behind gives a reach of 3.
        const float start = last && !closed ? 0 : std::abs(vertices[k].startWidth);
        const double reach = std::max(start, before ? std::abs(before->endWidth) : 0) / 2.0;
        if (reach > 0) {
            box.Add(vertices[k].at.x - reach, vertices[k].at.y - reach);
            box.Add(vertices[k].at.x + reach, vertices[k].at.y + reach);
        }
    }
}

void DrawPlain(DxfState& state, const DxfPolyline& polyline) {
    AddWidths(state.box, polyline);
    const bool closed = polyline.flags & kClosedFlag;
    if (std::ranges::all_of(polyline.vertices, [](const DxfVertex& vertex) { return vertex.bulge == 0; }))
        return DrawStraightRun(state, polyline, polyline.vertices, closed ? Ends::Joined : Ends::Open);

    // With the first vertex repeated, the closing segment is treated like the others and every run
    // below is open.
    std::vector<DxfVertex> path = polyline.vertices;
    if (closed)
        path.push_back(path.front());
    std::size_t start = 0;
    // A bulge belongs to the segment that starts at its vertex. Of vertices 0 to 4 with a bulge at
    // 2, the run 0 to 2 is drawn, then the arc to 3, and 3 to 4 after the loop. Between two
    // adjoining arcs the run has one vertex, which DrawStraightRun drops.
    for (std::size_t i = 0; i + 1 < path.size(); ++i) {
        if (path[i].bulge == 0)
            continue;
        DrawStraightRun(state, polyline, Vertices{path}.subspan(start, i + 1 - start));
        WithLineWidth(state, path[i].startWidth,
                      [&] { DxfBulgeArc(state, path[i].at, path[i + 1].at, path[i].bulge, path[i].startWidth); });
        start = i + 1;
    }
    DrawStraightRun(state, polyline, Vertices{path}.subspan(start));
}

// A ring is a band as wide as its first vertex, which has the polyline's width unless it gives its own. Without a width
// the two half circles are only a circle's outline.
bool IsRing(Vertices vertices) {
    // Two bulges of exactly 1 are half circles over the same chord, together a full circle. With
    // other values the polyline is drawn as a plain one.
    return vertices.size() == 2 && vertices[0].startWidth != 0 && vertices[0].bulge == 1 && vertices[1].bulge == 1 &&
           vertices[0].at.x != vertices[1].at.x;
}

// One figure: round the outside, across, round the inside, and back across.
void DxfDonut(DxfState& state, const DxfPolyline& polyline) {
    const Point3F a = polyline.vertices[0].at;
    const Point3F b = polyline.vertices[1].at;
    const Point3F centre{(a.x + b.x) / 2, (a.y + b.y) / 2, a.z};
    const float middle = std::hypot(a.x - centre.x, a.y - centre.y);
    const float width = polyline.vertices[0].startWidth;
    const float outer = middle + width / 2;
    const float inner = middle - width / 2;
    // Starting at half a turn makes the full circle end at its leftmost point, which is where the
    // crossing begins.
    const auto circleThenCross = [&](float radius, float otherRadius) {
        for (const Angle start : {kHalfTurn, Angle{0}}) {
            state.MoveTo(centre);
            state.out.Emit(
                op::ArcF{.start = start, .end = static_cast<Angle>(start + kHalfTurn), .rx = radius, .ry = radius});
        }
        state.MoveTo({centre.x - radius, centre.y, centre.z});
        state.LineTo({centre.x - otherRadius, centre.y, centre.z});
    };
    state.box.AddArc(centre.x, centre.y, outer, 0, 0);
    state.BeginFill();
    state.out.Emit(op::PathBegin{});
    circleThenCross(outer, inner);
    circleThenCross(inner, outer);
    state.out.Emit(op::PathEnd{});
    state.EndFill();
}

// The points after `from` of a bulged segment, up to `to`. A positive bulge turns counter-clockwise.
void AppendBulge(Points& points, Extents& box, Point3F from, Point3F to, float bulge) {
    // The turn keeps the bulge's sign, and the tangent below is negative beyond half a circle, so
    // the centre falls on the right side of the chord without separate cases.
    const double turn = 4 * std::atan(double{bulge});
    const double chord = std::hypot(to.x - from.x, to.y - from.y);
    if (chord == 0 || IsNearZero(static_cast<float>(std::sin(turn / 2))))
        return points.push_back(to);
    const double toCentre = chord / 2 / std::tan(turn / 2);  // From the chord's middle, to its left.
    const double centreX = (from.x + to.x) / 2.0 - toCentre * (to.y - from.y) / chord;
    const double centreY = (from.y + to.y) / 2.0 + toCentre * (to.x - from.x) / chord;
    const double radius = std::hypot(from.x - centreX, from.y - centreY);
    const double first = std::atan2(from.y - centreY, from.x - centreX);
    constexpr double kRounding = 1e-9;  // So that a half circle takes 36 steps.
    // A bulge of 1 from (0, 0) to (10, 0) turns by 180 degrees in 36 steps, the 18th of which is
    // at (5, -5).
    const int steps = std::max(1, static_cast<int>(std::ceil(std::abs(turn) / kExtrudedArcStep - kRounding)));
    for (int k = 1; k < steps; ++k) {
        const double angle = first + turn * k / steps;
        const Point3F point{DoubleToFloat(centreX + radius * std::cos(angle)),
                            DoubleToFloat(centreY + radius * std::sin(angle)), from.z};
        box.Add(point.x, point.y);
        points.push_back(point);
    }
    points.push_back(to);
}

// Bulged segments become runs of short straight ones, since a wall is extruded from straight sides.
Points ExtrudedPath(DxfState& state, const DxfPolyline& polyline) {
    std::vector<DxfVertex> path = polyline.vertices;
    if (polyline.flags & kClosedFlag)
        path.push_back(path.front());
    Points points{path.front().at};
    for (std::size_t i = 0; i + 1 < path.size(); ++i) {
        if (path[i].bulge == 0)
            points.push_back(path[i + 1].at);
        else
            AppendBulge(points, state.box, path[i].at, path[i + 1].at, path[i].bulge);
    }
    return points;
}

// A single vertex gives one point and so no run, and nothing is drawn. The widths are the
// polyline's, not those of its vertices.
void DrawExtruded(DxfState& state, const DxfPolyline& polyline) {
    const std::int16_t closed = polyline.flags & kClosedFlag;
    const Points points = ExtrudedPath(state, polyline);
    // Only a line that is not cut into runs closes on itself.
    ForEachRun(points, kMaxExtrudedPoints, [&](auto run) {
        state.out.Emit(op::ExtrudedPoly{polyline.elevation, polyline.thickness, polyline.startWidth, polyline.endWidth,
                                        run.size() == points.size() ? closed : std::int16_t{0},
                                        MakePoly<op::Polyline3F>(run)});
    });
}

// The points of a line lie `step` apart, and the lines start `lineStep` apart.
void DrawMeshLines(DxfState& state, Vertices grid, std::size_t count, std::size_t lineStep, std::size_t step,
                   bool closed) {
    // In a grid of 3 rows and 4 columns the second row takes vertices 4, 5, 6 and 7, with a step
    // of 1, and the second column 1, 5 and 9, with a step of 4.
    for (std::size_t line = 0; line < count; ++line) {
        Points points(grid.size() / count);
        for (std::size_t i = 0; i < points.size(); ++i)
            points[i] = grid[line * lineStep + i * step].at;
        DxfPolyRun(state, std::move(points), closed ? Ends::Joined : Ends::Open);
    }
}

// Only the rows that the file really holds are drawn.
void DrawMesh(DxfState& state, const DxfPolyline& polyline) {
    const std::size_t columns = polyline.meshColumns;
    // IsMesh has ruled out 0 columns. Ten vertices for a stated 3 rows of 4 leave 2 rows, without
    // the last two vertices; less than one row leaves the grid empty.
    const std::size_t rows = std::min<std::size_t>(polyline.meshRows, polyline.vertices.size() / columns);
    const Vertices grid = Vertices{polyline.vertices}.first(rows * columns);
    const bool closedColumns = polyline.flags & kClosedFlag;
    const bool closedRows = polyline.flags & kClosedRowsFlag;
    // Too large for one operator, so each row and column becomes a line. Closed rows means that a
    // row's line returns to its own start.
    if (grid.size() > kMaxMeshPoints) {
        DrawMeshLines(state, grid, rows, columns, 1, closedRows);
        DrawMeshLines(state, grid, columns, 1, columns, closedColumns);
    } else if (!grid.empty()) {
        const int flags = (closedColumns ? op::Mesh::kClosedColumns : 0) | (closedRows ? op::Mesh::kClosedRows : 0);
        // Both counts fit into 16 bits, since the grid holds between 1 and 5460 points here.
        state.out.Emit(op::Mesh{static_cast<std::uint16_t>(rows), static_cast<std::uint16_t>(columns),
                                static_cast<std::uint16_t>(flags), PointsOf(grid)});
    }
}

bool IsMesh(const DxfPolyline& polyline) {
    return polyline.flags & kMeshFlag && polyline.meshRows > 0 && polyline.meshColumns > 0;
}

}  // namespace

// The widths read here are what AddVertex gives to vertices without their own, so this takes the
// polyline's own record.
DxfPolyline::DxfPolyline(const DxfRecord& record)
    : flags{record.Int(group::kFlags)},
      elevation{record.Real(group::kElevation)},
      thickness{record.Real(group::kThickness)},
      startWidth{record.Real(group::kSize)},
      endWidth{record.Real(kEndWidthGroup)},
      meshRows{record.Int(kMeshRowsGroup)},
      meshColumns{record.Int(kMeshColumnsGroup)} {}

void DxfPolyline::AddVertex(const DxfRecord& record) {
    // Only the flag value 16 on its own is left out. A mesh keeps such vertices too, because its
    // grid is addressed by position and a gap would shift the rest.
    if (record.Int(group::kFlags) != kSplineFrameVertex || IsMesh(*this)) {
        vertices.push_back({record.ElevatedPointAt(group::kPoint1), record.Real(group::kSize, startWidth),
                            record.Real(kEndWidthGroup, endWidth), record.Real(kBulgeGroup)});
    }
}

bool DxfPolyline::IsPolyface() const {
    return flags & kPolyfaceFlag;
}

// The order decides: a mesh comes first whatever its thickness, and a ring with a thickness is
// extruded rather than filled.
void DxfDrawPolyline(DxfState& state, const DxfPolyline& polyline) {
    if (polyline.vertices.empty())
        return;
    if (IsMesh(polyline))
        DrawMesh(state, polyline);
    else if (polyline.thickness != 0)
        DrawExtruded(state, polyline);
    else if (IsRing(polyline.vertices))
        DxfDonut(state, polyline);
    else
        DrawPlain(state, polyline);
}

}  // namespace qv::dxf
