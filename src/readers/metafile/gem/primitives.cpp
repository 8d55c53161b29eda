// The GEM records that draw.

#include <cmath>

#include "readers/metafile/gem/state.h"
#include "vector/geometry/bezier.h"

namespace qv {
namespace {

// The values are the record's sub-function numbers. DrawPrimitive casts to this type without a
// check, and a number not listed matches no case and draws nothing.
enum class Primitive {
    Bar = 1,
    Arc = 2,
    Pie = 3,
    Circle = 4,
    Ellipse = 5,
    EllipticalArc = 6,
    EllipticalPie = 7,
    RoundedBox = 8,
    FilledRoundedBox = 9,
    JustifiedText = 10,
    CurveSwitch = 13,
};

// One step along vertices that are flagged as curves and jumps: to `point`, and from there along the curve if any.
struct PathStep {
    Point point;
    bool jumps;
    std::optional<op::Bezier> curve;
};

// The first step is a jump.
std::vector<PathStep> ParsePath(const GemRecord& record) {
    constexpr int kStartsCurve = 0x01;
    constexpr int kStartsSubPath = 0x02;
    const Points& points = record.vertices;
    // The flags are one byte per vertex in the stored bytes, not one integer per vertex. Vertices
    // beyond the last byte count as unflagged.
    const auto has = [&](std::size_t i, int flag) {
        return i < record.integers.size() && (record.integers[i] & flag) != 0;
    };
    std::vector<PathStep> steps;
    for (std::size_t i = 0; i < points.size(); ++i) {
        steps.push_back({points[i], i == 0 || has(i, kStartsSubPath)});
        // A curve takes its start and the next three vertices. When fewer than three follow, the
        // flag is ignored and the vertex is a plain point.
        if (has(i, kStartsCurve) && i + 3 < points.size()) {
            steps.back().curve = op::Bezier{points[i], points[i + 1], points[i + 2], points[i + 3]};
            // When the end point starts another curve, the loop must land on it again, so one
            // vertex less is skipped. With seven points and curve flags on 0 and 3, the steps are
            // 0 with a curve to 3, and 3 with a curve to 6.
            i += has(i + 3, kStartsCurve) ? 2 : 3;
        }
    }
    return steps;
}

// The sub-paths of an area make one polygon, so each is reached from the end of the first and the crossings cancel out.
enum class Bridges { Without, With };

// At the second jump the pen already stands at the end of the first sub-path, so that point is
// just remembered in `bridge`. From the third jump on the pen goes back there first. The test for
// an existing bridge must therefore come before the one that sets it.
void TracePath(Emitter& out, std::span<const PathStep> steps, Bridges bridges) {
    std::optional<Point> last;
    std::optional<Point> bridge;
    for (const PathStep& step : steps) {
        if (step.jumps && bridge && bridges == Bridges::With)
            out.MoveTo(*bridge);
        if (step.jumps && !bridge)
            bridge = last;
        step.jumps ? out.MoveTo(step.point) : out.LineTo(step.point);
        if (step.curve)
            out.Emit(*step.curve);
        last = step.curve ? step.curve->end : step.point;
    }
}

// Edges are switched on here because an earlier area without an outline may have left them hidden.
void UseLinePen(GemState& gem) {
    GemUsePen(gem, gem.lineColour, gem.lineWidth);
    gem.out.Set(op::EdgeVisible{Edges::Visible});
}

void UsePerimeterPen(GemState& gem) {
    // Without an outline the pen takes the fill colour and the edges are hidden. The width is left
    // at the default of 1, so the line width does not apply to areas.
    GemUsePen(gem, gem.fill.outlined ? gem.lineColour : gem.fill.colour);
    gem.out.Set(op::EdgeVisible{EdgesIf(gem.fill.outlined)});
}

// An arrow head is three line widths long and as wide. Returns the middle of its base, where the line must stop.
Point DrawArrowHead(GemState& gem, Point tip, Point towards) {
    const double direction = std::atan2(towards.y - tip.y, towards.x - tip.x);
    // (dx, dy) leads from the tip to the middle of the base, and half of it turned by a right
    // angle leads on to the base corners. For a width of 2 and a line going right, dx is 6 and dy
    // 0: the corners lie at (6, 3) and (6, -3) from the tip, and (6, 0) is returned.
    const double dx = 3 * gem.lineWidth * std::cos(direction);
    const double dy = 3 * gem.lineWidth * std::sin(direction);
    GemUsePen(gem, gem.lineColour);
    gem.out.Emit(op::FillColor{gem.lineColour.rgb});
    gem.out.Emit(op::FillStyle{FillStyle::Solid});
    gem.out.Polygon(std::array{tip, Moved(tip, dx - dy / 2, dy + dx / 2), Moved(tip, dx + dy / 2, dy - dx / 2), tip});
    // The head was filled solid in the line colour, so the fill in force is emitted again.
    GemEmitFill(gem);
    return Moved(tip, dx, dy);
}

// Needs at least one vertex, or `last` would wrap around; DrawPolylineOrArea returns early for an
// empty record.
void DrawPlainPolyline(GemState& gem, const Points& vertices) {
    const std::size_t last = vertices.size() - 1;
    // The ends of the shaft are shortened in a copy, while directions are taken from the untouched
    // vertices. On a line of two points with both arrows, the second head would otherwise aim at
    // the first one's base.
    Points shaft = vertices;
    if (last > 0 && gem.arrowAtStart)
        shaft[0] = DrawArrowHead(gem, vertices[0], vertices[1]);
    if (last > 0 && gem.arrowAtEnd)
        shaft[last] = DrawArrowHead(gem, vertices[last], vertices[last - 1]);
    // The heads were drawn with a pen of width 1, so the line pen is chosen after them.
    UseLinePen(gem);
    gem.out.MoveTo(shaft[0]);
    for (const Point point : std::span{shaft}.subspan(1))
        gem.out.LineTo(point);
}

void DrawCurvedArea(GemState& gem, std::span<const PathStep> steps) {
    // With a single sub-path there are no bridges, and the area is filled and outlined in one go
    // with the pen the caller chose. With more, the fill is drawn with hidden edges and the
    // outline is traced again as separate lines.
    const bool outlineApart = gem.fill.outlined && std::ranges::count(steps, true, &PathStep::jumps) > 1;
    if (outlineApart) {  // The bridges must not show.
        GemUsePen(gem, gem.fill.colour);
        gem.out.Set(op::EdgeVisible{Edges::Hidden});
    }
    gem.out.Emit(op::PathBegin{});
    TracePath(gem.out, steps, Bridges::With);
    gem.out.Emit(op::PathEnd{});
    if (outlineApart) {
        UsePerimeterPen(gem);
        TracePath(gem.out, steps, Bridges::Without);
    }
}

void DrawPolylineOrArea(GemState& gem, const GemRecord& record) {
    if (record.vertices.empty())
        return;
    const bool isArea = record.opcode == GemOpcode::FilledArea;
    isArea ? UsePerimeterPen(gem) : UseLinePen(gem);
    // A gradient or a clip outline comes before the other choices: the record becomes one
    // flattened polygon, and line ends are not drawn. Curve flags are looked at next, and plain
    // vertices remain for the last branch.
    if (gem.gradient.enabled || !gem.clipOutline.empty())
        GemDrawShaded(gem, GemCollectPoints(gem, record));
    else if (gem.curvesEnabled)
        isArea ? DrawCurvedArea(gem, ParsePath(record)) : TracePath(gem.out, ParsePath(record), Bridges::Without);
    else
        isArea ? gem.out.Polygon(record.vertices) : DrawPlainPolyline(gem, record.vertices);
}

void DrawMarkers(GemState& gem, const Points& points) {
    GemUsePen(gem, gem.markerColour);
    for (const Point point : points) {
        gem.out.MoveTo(point);
        // A colour given by its components has no index, so the marker then carries index 1.
        gem.out.Emit(op::Marker{gem.markerType, gem.markerColour.index.value_or(1)});
    }
}

// Each integer from `first` on is a character.
void DrawText(GemState& gem, const GemRecord& record, std::size_t first) {
    std::string text;
    for (std::size_t i = first; i < record.IntegerCount(); ++i)
        text += static_cast<char>(record.Integer(i));
    GemUsePen(gem, gem.textColour);
    gem.out.MoveTo(record.Vertex(0));
    gem.out.Text(text);
}

// The x of the second vertex is the length to fill, and the first two integers are flags, not
// characters. A length of 600 with 14 integers leaves 12 characters, each 50 wide.
void DrawJustifiedText(GemState& gem, const GemRecord& record) {
    constexpr std::size_t kSpacingFlags = 2;
    // More than two integers are required, which also keeps the divisor below from being zero.
    if (record.vertices.size() != 2 || record.IntegerCount() <= kSpacingFlags)
        return;
    // Read as unsigned, so a length above 32767 does not turn negative.
    const auto length = static_cast<std::uint16_t>(record.Vertex(1).x);
    gem.out.Set(
        op::CharSize{Saturate<std::int16_t>(length / (record.IntegerCount() - kSpacingFlags)), gem.charSize.height});
    DrawText(gem, record, kSpacingFlags);
    // The stretched width was for this text alone. The earlier size is put back unless its height
    // is zero, as before a size has been set.
    if (gem.charSize.height != 0)
        gem.out.Set(gem.charSize);
}

void DrawArc(GemState& gem, Primitive primitive, const GemRecord& record) {
    using enum Primitive;
    const bool isCircular = primitive == Arc || primitive == Pie || primitive == Circle;
    // Circular forms keep the radius in the x of a later vertex, number 2 for a full circle and 3
    // for arcs and pies. The elliptical forms have both radii in vertex 1.
    const std::int16_t radius = record.Vertex(primitive == Circle ? 2 : 3).x;
    const Point radii = isCircular ? Point{radius, radius} : record.Vertex(1);
    op::Arc arc{.skew = kQuarterTurn, .rx = radii.x, .ry = radii.y};
    if (primitive != Circle && primitive != Ellipse) {
        // Angles are stored in tenths of a degree and cut to whole degrees: 455 becomes 45.
        // Circles and ellipses have no angles and keep the arc's initial start and end.
        const auto angle = [&](std::size_t index) {
            return AngleFromDegrees(std::trunc(record.Integer(index) / 10.0));
        };
        arc.start = angle(0);
        arc.end = angle(1);
    }
    const bool isOpen = primitive == Arc || primitive == EllipticalArc;
    isOpen ? UseLinePen(gem) : UsePerimeterPen(gem);
    gem.out.MoveTo(record.Vertex(0));
    isOpen ? gem.out.Emit(arc) : gem.out.Emit(op::Pie{arc, record.Vertex(0)});
}

void TraceRoundedBox(Emitter& out, Point from, Point opposite) {
    // A quarter of the shorter side, so two corners on one side leave at least half of it
    // straight. A box of 400 by 200 gets a radius of 50, with the control points 12 from the
    // corner.
    const int radius = std::min(std::abs(opposite.x - from.x), std::abs(opposite.y - from.y)) / 4;
    // Neighbouring corners differ in one coordinate, so one of the signs is zero and the point
    // moves along that side, whichever way the box was given.
    const auto along = [](Point corner, Point next, int distance) {
        const auto sign = [](int value) { return (value > 0) - (value < 0); };
        return Moved(corner, sign(next.x - corner.x) * distance, sign(next.y - corner.y) * distance);
    };
    const Point corners[] = {from, {from.x, opposite.y}, opposite, {opposite.x, from.y}};
    out.MoveTo(along(corners[0], corners[1], radius));
    // Each round draws a side and the corner at its end. The last round turns at corners[0] and
    // ends where the first move went, so the outline closes itself.
    for (std::size_t i = 0; i < 4; ++i) {
        const Point before = corners[i];
        const Point corner = corners[(i + 1) % 4];
        const Point after = corners[(i + 2) % 4];
        out.LineTo(along(corner, before, radius));
        out.Emit(op::Bezier{along(corner, before, radius), along(corner, before, radius / 4),
                            along(corner, after, radius / 4), along(corner, after, radius)});
    }
}

void DrawPrimitive(GemState& gem, const GemRecord& record) {
    switch (const Primitive primitive{record.subFunction}) {
    case Primitive::Bar:
        UsePerimeterPen(gem);
        return gem.out.Polygon(RectangleOutline(record.Vertex(0), record.Vertex(1)));
    case Primitive::Arc:
    case Primitive::Pie:
    case Primitive::Circle:
    case Primitive::Ellipse:
    case Primitive::EllipticalArc:
    case Primitive::EllipticalPie: return DrawArc(gem, primitive, record);
    case Primitive::RoundedBox: UseLinePen(gem); return TraceRoundedBox(gem.out, record.Vertex(0), record.Vertex(1));
    case Primitive::FilledRoundedBox:
        UsePerimeterPen(gem);
        gem.out.Emit(op::PathBegin{});
        TraceRoundedBox(gem.out, record.Vertex(0), record.Vertex(1));
        return gem.out.Emit(op::PathEnd{});
    case Primitive::JustifiedText: return DrawJustifiedText(gem, record);
    case Primitive::CurveSwitch:
        // No vertices turn curves off and one vertex turns them on; a record with more changes
        // nothing.
        if (record.vertices.size() <= 1)
            gem.curvesEnabled = !record.vertices.empty();
    }
}

}  // namespace

Points GemCollectPoints(const GemState& gem, const GemRecord& record) {
    constexpr int kCurveDepth = 3;
    // An empty record must leave here, because returnTo looks at the last point of the polygon.
    if (!gem.curvesEnabled || record.vertices.empty())
        return record.vertices;
    Points polygon;
    Point start;  // Of the sub-path.
    const auto returnTo = [&](Point point) {
        if (polygon.back() != point)
            polygon.push_back(point);
    };
    for (const auto& [point, jumps, curve] : ParsePath(record)) {
        if (jumps && !polygon.empty()) {
            returnTo(start);
            returnTo(polygon.front());
        }
        if (jumps)
            start = point;
        polygon.push_back(point);
        if (curve)
            BezierSubdivide({point, curve->control1, curve->control2, curve->end}, kCurveDepth, polygon);
    }
    returnTo(start);
    return polygon;
}

void GemDraw(GemState& gem, const GemRecord& record) {
    switch (record.opcode) {
    case GemOpcode::Polyline:
    case GemOpcode::FilledArea: return DrawPolylineOrArea(gem, record);
    case GemOpcode::Polymarker: return DrawMarkers(gem, record.vertices);
    case GemOpcode::Text: return DrawText(gem, record, 0);
    case GemOpcode::Primitive: return DrawPrimitive(gem, record);
    default: return;
    }
}

}  // namespace qv
