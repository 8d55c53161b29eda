// The CGM elements that draw: lines, polygons, arcs and text.

#include <cmath>

#include "readers/metafile/cgm/state.h"
#include "vector/xform/xform.h"

namespace qv {
namespace {

// Turns one CGM drawing element at a time into emitter operations. CgmDrawPrimitive picks a
// routine by element code; the routine reads its fields from the FieldReader in file order,
// selects a pen and emits. CgmState links the elements: it holds the attributes used here, its
// drawn extent grows with the points or estimated boxes of what is drawn, and text.next carries
// the pen position from one text element to the next. Open and closed arcs meet in DrawArc, while
// filled shapes take their pen from UseEdgePen.
Points ReadAllPoints(CgmState& cgm, FieldReader& in) {
    Points points = ReadPoints(in, in.Remaining());
    for (const Point point : points)
        cgm.drawn.Add(point);
    return points;
}

// With edges hidden, the outline takes the fill's colour instead of showing its own. The change is
// made on a copy, so cgm.edge keeps its colour for when edges are switched on again.
void UseEdgePen(CgmState& cgm) {
    CgmPen pen = cgm.edge;
    if (!cgm.edgesVisible)
        pen.colour = cgm.fill.colour;
    CgmUsePen(cgm, pen);
}

// Leaves the extent to the caller, which has already added the points to cgm.drawn.
void DrawPolyline(CgmState& cgm, const Points& points) {
    CgmUsePen(cgm, cgm.line);

    // Without edges and without a fill it would be dropped as an invisible shape.
    if (cgm.fill.style == FillStyle::Hollow)
        cgm.out.Set(op::EdgeVisible{Edges::Visible});
    cgm.out.Polyline(points);
    // Undoes the override above, or later filled shapes would show edges that the file has
    // switched off.
    cgm.out.Set(op::EdgeVisible{EdgesIf(cgm.edgesVisible)});
}

void DrawSegments(CgmState& cgm, const Points& ends) {
    CgmUsePen(cgm, cgm.line);
    // Points pair up as 0-1, 2-3 and so on. Counting from 1 leaves out an unpaired last point:
    // five points give two lines.
    for (std::size_t i = 1; i < ends.size(); i += 2)
        cgm.out.Line(ends[i - 1], ends[i]);
}

void DrawPolygon(CgmState& cgm, Points points) {
    if (points.empty())
        return;
    UseEdgePen(cgm);
    // A hollow polygon goes out as a polyline, so only its outline is drawn.
    if (cgm.fill.style != FillStyle::Hollow)
        return cgm.out.Polygon(points);
    // A polyline does not close itself, so the first point is repeated unless the list already
    // ends on it.
    if (points.back() != points.front())
        points.push_back(points.front());
    cgm.out.Polyline(points);
}

void DrawRectangle(CgmState& cgm, const Points& corners) {
    if (corners.size() < 2)
        return;
    // Only the first two points count, as opposite corners. The outline comes back closed, so
    // DrawPolygon has nothing to append.
    const auto outline = RectangleOutline(corners[0], corners[1]);
    DrawPolygon(cgm, {outline.begin(), outline.end()});
}

// Both vectors must stay the same length, since DrawPolygonSet uses one index for both.
struct Ring {
    Points points;
    std::vector<bool> edgeVisible;  // Of the edge that leaves each point.
};

std::vector<Ring> ReadRings(CgmState& cgm, FieldReader& in) {
    enum class EdgeFlag : std::uint16_t { Invisible, Visible, CloseInvisible, CloseVisible };
    std::vector<Ring> rings;
    bool closed = true;
    // A vertex is a point and its flag; a tail too short for both is left unread.
    while (in.Remaining() >= sizeof(Point) + sizeof(EdgeFlag)) {
        // A closing flag makes the next vertex start a new ring, so flags 1, 1, 3, 1, 1, 3 give
        // two rings of three points. Starting as closed ensures that back() is not called on an
        // empty list. The reference is fetched anew in each pass because adding a ring can move
        // the others.
        Ring& ring = closed ? rings.emplace_back() : rings.back();
        cgm.drawn.Add(ring.points.emplace_back(ReadPoint(in)));
        const EdgeFlag flag{in.U16()};
        ring.edgeVisible.push_back(flag == EdgeFlag::Visible || flag == EdgeFlag::CloseVisible);
        closed = flag == EdgeFlag::CloseInvisible || flag == EdgeFlag::CloseVisible;
    }
    return rings;
}

// Visibility belongs to single edges here, so the rings are first filled as one path with edges
// hidden, and the visible edges are then drawn over them as separate lines.
void DrawPolygonSet(CgmState& cgm, const std::vector<Ring>& rings) {
    UseEdgePen(cgm);
    cgm.out.Set(op::EdgeVisible{Edges::Hidden});
    cgm.out.Emit(op::PathBegin{});
    for (const Ring& ring : rings)
        cgm.out.Polygon(ring.points);
    cgm.out.Emit(op::PathEnd{});
    for (const auto& [points, edgeVisible] : rings) {
        for (std::size_t i = 0; i < points.size(); ++i) {
            // The remainder leads the last edge back to the first point: in a ring of three, edge
            // 2 runs from point 2 to point 0.
            if (edgeVisible[i])
                cgm.out.Line(points[i], points[(i + 1) % points.size()]);
        }
    }
    cgm.out.Set(op::EdgeVisible{EdgesIf(cgm.edgesVisible)});
}

enum class Closure { Open, Pie, Chord };

// Takes a field from the input only for the closing elements, so it must be called after the
// element's other fields are read. Zero means pie and other values mean chord.
Closure ReadClosure(FieldReader& in, bool isClosed) {
    if (!isClosed)
        return Closure::Open;
    return in.U16() == 0 ? Closure::Pie : Closure::Chord;
}

// Records the box of the whole unrotated ellipse, whichever part is drawn: centre (100, 50) with
// radii 30 and 20 adds (130, 70) and (70, 30). The arc operations that follow carry no centre of
// their own, hence the move.
void MoveToCentre(CgmState& cgm, Point centre, const op::Arc& arc) {
    cgm.drawn.Add(Moved(centre, arc.rx, arc.ry));
    cgm.drawn.Add(Moved(centre, -arc.rx, -arc.ry));
    cgm.out.MoveTo(centre);
}

void DrawArc(CgmState& cgm, Point centre, const op::Arc& arc, Closure closure) {
    // An open arc is a line and takes the line pen; a closed one is a filled shape and takes the
    // edge pen.
    closure == Closure::Open ? CgmUsePen(cgm, cgm.line) : UseEdgePen(cgm);
    MoveToCentre(cgm, centre, arc);
    // The point given with a pie is where its straight sides meet. For a chord that is the arc's
    // own start, so one side shrinks to nothing and the other becomes the chord.
    if (closure == Closure::Open)
        cgm.out.Emit(arc);
    else
        cgm.out.Emit(op::Pie{arc, closure == Closure::Pie ? centre : PointOnArc(arc, centre, arc.start, YAxis::Up)});
}

Angle ReadDirection(FieldReader& in) {
    const Point vector = ReadPoint(in);
    return CgmDirection(vector.x, vector.y);
}

void DrawCircularArc(CgmState& cgm, CgmElement element, FieldReader& in) {
    const bool isWhole = element == CgmElement::Circle;
    const Point centre = ReadPoint(in);
    op::Arc arc{.skew = kQuarterTurn};
    if (!isWhole) {
        arc.start = ReadDirection(in);
        arc.end = ReadDirection(in);
    }
    arc.rx = arc.ry = in.I16();
    // A whole circle is closed as a chord, so that no side runs to its centre.
    DrawArc(cgm, centre, arc, isWhole ? Closure::Chord : ReadClosure(in, element == CgmElement::CentreArcClose));
}

Angle DirectionFrom(Point centre, Point point) {
    return CgmDirection(point.x - centre.x, point.y - centre.y);
}

void DrawThreePointArc(CgmState& cgm, CgmElement element, FieldReader& in) {
    // A braced list is evaluated from left to right, which keeps the three reads in file order.
    const Point points[] = {ReadPoint(in), ReadPoint(in), ReadPoint(in)};
    const auto [first, middle, last] = points;
    const std::optional<Circle> circle = CircleThrough(first, middle, last);
    const auto fits = [](double value) { return std::abs(value) <= std::numeric_limits<std::int16_t>::max(); };
    // Points on one line have no circle, and a very flat arc can have a centre or radius beyond 16
    // bits. Both are drawn as two straight lines through the points.
    if (!circle || !fits(circle->x) || !fits(circle->y) || !fits(circle->radius)) {
        for (const Point point : points)
            cgm.drawn.Add(point);
        return DrawPolyline(cgm, {first, middle, last});
    }
    const Point centre = MakePoint(circle->x, circle->y);
    // Measured again from the centre as converted to a Point, so that the arc still ends at the
    // last point.
    const auto radius = Saturate<std::int16_t>(std::hypot(last.x - centre.x, last.y - centre.y));
    op::Arc arc{0, kQuarterTurn, DirectionFrom(centre, first), DirectionFrom(centre, last), radius, radius};
    // Arcs run counterclockwise from start to end, so a clockwise one swaps its ends. From (10, 0)
    // through (0, -10) to (-10, 0), the angles 0 and 180 degrees become 180 and 0, which passes
    // through the middle point.
    if (!circle->counterClockwise)
        std::swap(arc.start, arc.end);
    DrawArc(cgm, centre, arc, ReadClosure(in, element == CgmElement::ThreePointArcClose));
}

// The end of a conjugate diameter, seen from the centre.
WidePoint ReadRadius(FieldReader& in, Point centre) {
    // Widened before subtracting, as the difference of two 16-bit coordinates may need 17 bits.
    const WidePoint radius = Widen(ReadPoint(in)) - Widen(centre);
    // A null radius would make EllipseOf divide by a zero length, so it becomes one unit along x.
    return radius.x == 0 && radius.y == 0 ? WidePoint{1, 0} : radius;
}

// Turns two conjugate radii into rotation, skew and radii. The second radius is the height of the
// second end above the line of the first: (100, 0) and (50, 40) give rx 100 and ry 4000 / 100 =
// 40, with a skew of about 39 degrees.
op::Arc EllipseOf(WidePoint first, WidePoint second) {
    const auto direction = [](WidePoint radius) { return AngleFromRadians(std::atan2(radius.y, radius.x)); };
    const double length = std::hypot(first.x, first.y);
    return {.rotation = direction(first),
            .skew = static_cast<Angle>(direction(second) - direction(first)),
            .rx = Saturate<std::int16_t>(length),
            .ry = Saturate<std::int16_t>(std::abs(first.x * second.y - first.y * second.x) / length)};
}

// The ellipse's own angle for the point at which a ray from its centre meets it.
Angle AngleOnEllipse(const op::Arc& ellipse, Point ray) {
    constexpr std::int64_t kMagnification = 4096;  // The transform works in integers, and rays can be very short.
    // At a multiple of a quarter turn the cotangent is either zero or undefined, so the shear is
    // set to 0 without dividing.
    const float shear = IsQuarterTurnMultiple(ellipse.skew) ? 0 : CosAngle(ellipse.skew) / SinAngle(ellipse.skew);
    const Xform upright = XformCreateRev({.shearX = -shear, .degrees = -AngleToWholeDegrees(ellipse.rotation)});
    // A null ray has no direction and is taken to point along x.
    const WidePoint along =
        XformVector(upright, {(ray == Point{} ? 1 : ray.x) * kMagnification, ray.y * kMagnification});
    // The same as atan2(y / ry, x / rx), but without dividing by a radius that may be zero. On an
    // upright ellipse with radii 100 and 50, the ray (1, 1) gives about 63 degrees, not 45.
    return AngleFromRadians(std::atan2(ellipse.rx * along.y, ellipse.ry * along.x));
}

void DrawEllipse(CgmState& cgm, CgmElement element, FieldReader& in) {
    const Point centre = ReadPoint(in);
    const WidePoint first = ReadRadius(in, centre);
    const WidePoint second = ReadRadius(in, centre);
    op::Arc arc = EllipseOf(first, second);
    if (element == CgmElement::Ellipse) {
        UseEdgePen(cgm);
        MoveToCentre(cgm, centre, arc);
        return cgm.out.Emit(op::ArcClosed{arc.rotation, arc.skew, arc.rx, arc.ry, centre});
    }
    arc.start = AngleOnEllipse(arc, ReadPoint(in));
    arc.end = AngleOnEllipse(arc, ReadPoint(in));

    // The arc runs in the sense that leads from the first diameter to the second.
    if (first.x * second.y < first.y * second.x)
        std::swap(arc.start, arc.end);
    DrawArc(cgm, centre, arc, ReadClosure(in, element == CgmElement::EllipticalArcClose));
}

// The first gap separates letters that are placed one by one; the second only pads the recorded
// extent.
constexpr int kLetterGap = 5;
constexpr int kLineGap = 10;

int TextAdvance(CgmState& cgm, op::CharSize size, std::string_view text) {
    return FontTextWidth(text, CgmCurrentFace(cgm).typeface, size);
}

// For the paths that no destination follows by itself. Returns where the next letter would go.
Point SpellOut(Emitter& out, std::string_view text, Point at, int dx, int dy) {
    // Taken by reference, so that the one-letter view points into the text itself and not at a
    // copy.
    for (const char& letter : text) {
        out.MoveTo(at);
        out.Text({&letter, 1});
        at = Moved(at, dx, dy);
    }
    return at;
}

// Each letter stands just left of the one before. Returns the left end of the last.
Point SpellOutLeftwards(CgmState& cgm, op::CharSize size, std::string_view text, Point at) {
    at = Moved(at, -kLetterGap, 0);
    for (const char& letter : text) {
        // A letter is placed by its left end, so its width comes off before it is drawn. From x =
        // 100, letters 8 and 6 wide land at 87 and 81, after the single gap of 5.
        at = Moved(at, -TextAdvance(cgm, size, {&letter, 1}), 0);
        cgm.out.MoveTo(at);
        cgm.out.Text({&letter, 1});
    }
    return at;
}

void LayOutText(CgmState& cgm, op::CharSize size, std::string_view text, Point at) {
    const int width = EstimatedCharWidth(size);
    const int height = size.height;
    // A reference into the state: assigning it sets where an AppendText element will continue.
    // DrawText has already added the starting point, so each path adds only one further corner to
    // the extent.
    Point& next = cgm.text.next;
    switch (cgm.text.path) {
    case CgmTextPath::Left:
        next = SpellOutLeftwards(cgm, size, text, at);
        return cgm.drawn.Add(Moved(next, 0, height + kLineGap));
    case CgmTextPath::Up:
        next = SpellOut(cgm.out, text, at, 0, height + kLetterGap);
        return cgm.drawn.Add(Moved(next, width + kLineGap, 0));
    case CgmTextPath::Down:
        next = SpellOut(cgm.out, text, Moved(at, 0, -height - kLetterGap), 0, kLetterGap - height);
        return cgm.drawn.Add(Moved(next, width + kLineGap, 0));
    default: {
        cgm.out.MoveTo(at);
        cgm.out.Text(text);
        const int advance = TextAdvance(cgm, size, text);
        next = Moved(at, advance, 0);

        // The extent gets a character or two to spare, and all of the string where its letters are wide.
        const std::int64_t spared = RoundUpTo(std::ssize(text) + 1, 2) * width;
        // Three letters of estimated width 10 reserve 40; if they measure 45, the extent becomes
        // 45 + 10 = 55.
        cgm.drawn.Add(Moved(at, std::max<std::int64_t>(spared, std::int64_t{advance} + width), height + kLineGap));
    }
    }
}

// The box reaches from the baseline to the top of the capitals, as the character height does. Text that would be
// wider than its box is made smaller, in the face's own proportions, until it fits.
op::CharSize RestrictedSize(CgmState& cgm, std::string_view text, Point box) {
    const int width = std::abs(box.x);
    const op::CharSize high = CharSizeOfHeight(CgmCellHeight(cgm, std::abs(box.y)));
    // A measured width of zero returns here too, which keeps it out of the division below.
    const int natural = TextAdvance(cgm, high, text);
    if (natural <= width)
        return high;
    // Rounded down so as not to overshoot the box: a height of 40 with text 200 wide in a box of
    // 150 becomes 30.
    return CharSizeOfHeight(Saturate<std::int16_t>(std::floor(static_cast<double>(high.height) * width / natural)));
}

void DrawText(CgmState& cgm, CgmElement element, FieldReader& in) {
    const Point box = element == CgmElement::RestrictedText ? ReadPoint(in) : Point{};
    const Point at = element == CgmElement::AppendText ? cgm.text.next : ReadPoint(in);
    in.Skip(2);  // Whether more text will be appended.
    // TakeText cuts a count that exceeds the data, so such text is shortened and still drawn.
    const std::string_view text = TakeText(in, in.U8());
    if (!in.Ok())
        return;
    CgmUsePen(cgm, {.colour = cgm.text.colour});
    op::CharSize size = cgm.text.size;
    if (element == CgmElement::RestrictedText && !text.empty()) {
        size = RestrictedSize(cgm, text, box);
        // Appended text sends no size, and so continues with the one that was last set.
        cgm.out.Set(size);
    } else if (element == CgmElement::Text && size.height != 0) {
        cgm.out.Set(size);
    }
    cgm.out.Set(cgm.text.align);
    cgm.drawn.Add(at);
    LayOutText(cgm, size, text, at);
}

}  // namespace

// True means only that the element is of a kind drawn here. Nothing need have been emitted, as
// with a rectangle that has a single corner.
bool CgmDrawPrimitive(CgmState& cgm, CgmElement element, FieldReader& in) {
    switch (element) {
    case CgmElement::Polyline: DrawPolyline(cgm, ReadAllPoints(cgm, in)); break;
    case CgmElement::DisjointPolyline: DrawSegments(cgm, ReadAllPoints(cgm, in)); break;
    case CgmElement::Polymarker: CgmDrawMarkers(cgm, ReadAllPoints(cgm, in)); break;
    case CgmElement::Polygon: DrawPolygon(cgm, ReadAllPoints(cgm, in)); break;
    case CgmElement::PolygonSet: DrawPolygonSet(cgm, ReadRings(cgm, in)); break;
    case CgmElement::Rectangle: DrawRectangle(cgm, ReadAllPoints(cgm, in)); break;
    case CgmElement::Text:
    case CgmElement::RestrictedText:
    case CgmElement::AppendText: DrawText(cgm, element, in); break;
    case CgmElement::Circle:
    case CgmElement::CentreArc:
    case CgmElement::CentreArcClose: DrawCircularArc(cgm, element, in); break;
    case CgmElement::ThreePointArc:
    case CgmElement::ThreePointArcClose: DrawThreePointArc(cgm, element, in); break;
    case CgmElement::Ellipse:
    case CgmElement::EllipticalArc:
    case CgmElement::EllipticalArcClose: DrawEllipse(cgm, element, in); break;
    default: return false;
    }
    return true;
}

}  // namespace qv
