// The objects of a DRW drawing, and the groups that they form.

#include <cmath>

#include "readers/metafile/drw/state.h"

namespace qv {
namespace {

// Every point is mapped through every open group.
constexpr std::size_t kMaxGroupDepth = 256;

// DrawKind has a case for each of these. Any other value in the data draws nothing, but still
// counts as a member of the open group.
enum class Kind : std::uint8_t {
    Arc = 0,
    Polygon = 1,
    Group = 2,
    Ellipse = 3,
    Text = 5,
    Line = 6,
    Polyline = 8,
    Pie = 9,
    Rectangle = 10,
    RoundedRectangle = 11,
    Chord = 13,
    ClockwiseArc = 14,
    Parabola = 15,
    ClosedCurve = 16,
    Figure = 17,
    OpenParabola = 18,
    Curve = 19,
    Compound = 20,
    Bitmap = 22,
    Bezier = 23,
    ClosedBezier = 24,
    TextBlock = 25,
    Pair = 27,
};

struct Object {
    static constexpr int kNoOutline = 5;

    Kind kind;
    int lineStyle;
    std::array<Point, 2> corners;
    DrwFrame frame;
    Rgb lineColour;
    std::array<std::uint8_t, 22> details;  // Their layout depends on the kind.
    Rgb gradientEnd;
    std::int16_t lineWidth;

    // The offset must not exceed the 22 bytes of the details, which is a precondition of subspan.
    FieldReader At(std::size_t offset) const { return FieldReader{Bytes{details}.subspan(offset)}; }
    Point PointAt(std::size_t offset) const { return {At(offset).I16(), At(offset + 2).I16()}; }

    // For the kinds that can be filled.
    int FillCode() const { return details[0]; }
    Rgb FillColour() const { return {details[1], details[2], details[3]}; }
    // Codes 1 to 15 count as unfilled, just like 0.
    bool IsFilled() const { return FillCode() >= 0x10; }
    bool IsOutlined() const { return lineStyle != kNoOutline; }
};

// Fields that the record is too short for are zeros.
Object ParseObject(Bytes data) {
    FieldReader in{data};
    // The initialisers run in the order written, so the kind is read before the line style. Only
    // the low four bits of the style are kept.
    Object object{.kind = Kind{in.U8()}, .lineStyle = in.U8() & 0x0F};
    DrwFrame& frame = object.frame;
    frame.origin = ReadPoint(in);
    object.corners = {ReadPoint(in), ReadPoint(in)};
    frame.width = object.corners[1].x - object.corners[0].x;
    frame.height = object.corners[1].y - object.corners[0].y;
    frame.rotation = in.I16();
    // The record holds the stored size as a difference from the present one. A width of 300 with a
    // difference of -100 gives a stored width of 200, and DrwFrame::Map then stretches by 300/200.
    frame.storedWidth = frame.width + in.I16();
    frame.storedHeight = frame.height + in.I16();
    object.lineColour = ReadRgb(in);
    in.Skip(11);
    for (std::uint8_t& byte : object.details)
        byte = in.U8();
    object.gradientEnd = ReadRgb(in);
    in.Skip(1);
    object.lineWidth = in.I16();
    in.Skip(2);
    // Shorter records end before the offset, which then keeps its default.
    if (in.Remaining() >= sizeof(Point))
        frame.offset = ReadPoint(in);
    return object;
}

FillStyle FillStyleOf(int code) {
    using namespace hatch;
    constexpr int kDotted = 128;
    constexpr int kFirstHatch = 192;
    constexpr FillStyle kHatches[] = {kHorizontal, kVertical, kFalling, kRising, kCross, kDiagonalCross};
    if (code == 0)
        return FillStyle::Hollow;
    // Code 194 picks entry 2, kFalling. Solid is the fallback for codes outside the table, which
    // include those of gradients.
    return code == kDotted ? kFine : ElementOr(kHatches, code - kFirstHatch, FillStyle::Solid);
}

// The members of a figure take its fill.
void UseFillColours(DrwState& drw, const Object& object) {
    if (drw.InFigure())
        return;
    // Without an outline the fill colour also replaces the line colour that was set before.
    if (!object.IsOutlined())
        drw.pen.SetLineColour(object.FillColour());
    drw.pen.SetFillColour(object.FillColour());
}

void UseFillStyle(DrwState& drw, const Object& object) {
    if (drw.InFigure())
        return;
    const int code = object.FillCode();
    drw.out.Set(op::FillStyle{FillStyleOf(code)});
    // Codes 0x41 to 0x5F except 0x50 are gradients, and their low five bits are the id of the
    // shape: 0x53 names shape 19. Once drw.gradient is set, the Trace functions collect points in
    // its outline instead of drawing them.
    const bool isGradient = (code & 0xE0) == 0x40 && (code & 0x0F) != 0 && object.kind != Kind::Figure;
    if (isGradient) {
        const auto outlineColour = object.IsOutlined() ? std::optional{object.lineColour} : std::nullopt;
        drw.gradient = {code & 0x1F, object.FillColour(), object.gradientEnd, outlineColour};
    }
}

// For an outline that is drawn piece by piece. True when it has begun a figure, which the caller must end.
bool BeginFilledOutline(DrwState& drw, const Object& object) {
    if (!object.IsFilled() || drw.InFigure())
        return false;
    UseFillStyle(drw, object);
    // A gradient gathers its outline in the state and cuts its bands to it, so the pen has no
    // figure to begin.
    if (!drw.gradient)
        drw.pen.BeginFigure();
    return !drw.gradient;
}

void FillWithGradient(DrwState& drw, const Object& object, Points outline) {
    drw.gradient->outline = std::move(outline);
    DrwFinishGradient(drw, object.frame);
}

struct Ellipse {
    Point centre;
    op::Arc arc;
};

// As it is seen on the page, where y runs down.
Angle Direction(Point from, Point to) {
    return AngleFromRadians(std::atan2(from.y - to.y, to.x - from.x));
}

// Mapping three corners brings rotation and stretching into the result: the bottom side gives the
// rotation and rx, the left side gives ry. An unrotated box of 60 x 80 yields radii of 30 and 40.
// The skew is fixed, so the axes are taken as perpendicular even if the mapping shears the box.
Ellipse EllipseIn(const DrwState& drw, const Object& object, std::size_t boxOffset) {
    const Point first = object.PointAt(boxOffset);
    const Point second = object.PointAt(boxOffset + sizeof(Point));
    const Point topLeft = drw.Map(object.frame, first);
    const Point bottomRight = drw.Map(object.frame, second);
    const Point bottomLeft = drw.Map(object.frame, {first.x, second.y});
    const auto radius = [&](Point end) {
        return Saturate<std::int16_t>(std::hypot(end.x - bottomLeft.x, end.y - bottomLeft.y) / 2);
    };
    return {Midpoint(topLeft, bottomRight),
            {.rotation = Direction(bottomLeft, bottomRight),
             .skew = kQuarterTurn,
             .rx = radius(bottomRight),
             .ry = radius(topLeft)}};
}

// The details hold the start point, the end point and the box of the ellipse.
Ellipse ArcOf(const DrwState& drw, const Object& object) {
    Ellipse ellipse = EllipseIn(drw, object, 13);
    // The directions are measured in the object's own coordinates, about the unmapped middle,
    // because the rotation on the page is already in arc.rotation.
    const Point middle = Midpoint(object.PointAt(13), object.PointAt(17));
    ellipse.arc.start = Direction(middle, object.PointAt(5));
    ellipse.arc.end = Direction(middle, object.PointAt(9));
    return ellipse;
}

void DrawArc(DrwState& drw, const Object& object) {
    const auto [centre, arc] = ArcOf(drw, object);
    // Only a counterclockwise arc on its own becomes an arc operator. A clockwise one, or a member
    // of a figure, is drawn as line segments.
    if (object.kind == Kind::Arc && !drw.InFigure()) {
        drw.out.MoveTo(centre);
        drw.pen.LiftOff();
        return drw.out.Emit(arc);
    }
    const Points points =
        DrwFlattenArc(arc, centre, object.kind == Kind::Arc ? ArcSense::CounterClockwise : ArcSense::Clockwise);
    // Later members of a figure skip the move, so that the first LineTo below joins the arc to the
    // member before it.
    if (!points.empty() && !(drw.pen.place.pastStart && drw.InFigure()))
        drw.pen.MoveTo(points.front());
    for (const Point point : points)
        drw.pen.LineTo(point);
}

void DrawEllipse(DrwState& drw, const Object& object) {
    const auto [centre, arc] = EllipseIn(drw, object, 5);
    UseFillColours(drw, object);
    if (object.IsFilled())
        UseFillStyle(drw, object);
    if (drw.gradient)
        return FillWithGradient(drw, object, DrwFlattenArc(arc, centre, ArcSense::CounterClockwise));
    drw.out.MoveTo(centre);
    drw.pen.LiftOff();
    // EllipseIn leaves the start and end angles equal, which stands for the whole ellipse.
    object.IsFilled() ? drw.out.Emit(op::ArcClosed{arc.rotation, arc.skew, arc.rx, arc.ry, centre}) : drw.out.Emit(arc);
}

void DrawPie(DrwState& drw, const Object& object) {
    const auto [centre, arc] = ArcOf(drw, object);
    // For a chord the apex is the arc's own start, so one of the pie's two sides shrinks to
    // nothing and the other becomes the chord.
    const Point apex = object.kind == Kind::Pie ? centre : PointOnArc(arc, centre, arc.start, YAxis::Down);
    UseFillColours(drw, object);
    UseFillStyle(drw, object);
    if (drw.gradient) {
        Points outline = DrwFlattenArc(arc, centre, ArcSense::CounterClockwise);
        // When the angles meet, the outline is a full ellipse and needs no apex. The list holds
        // copies, so the front point stays valid while the vector grows.
        if (arc.start != arc.end && !outline.empty())
            outline.insert(outline.end(), {apex, outline.front()});
        return FillWithGradient(drw, object, std::move(outline));
    }
    drw.out.MoveTo(centre);
    drw.pen.LiftOff();
    drw.out.Emit(op::Pie{arc, apex});
}

// A line without an outline still bounds the figure that it is part of.
void DrawLine(DrwState& drw, const Object& object) {
    constexpr std::int16_t kLineStyles[] = {kSolidLine, kDashedLine, kDottedLine, kDashDotLine, kDashDotDotLine};
    if (object.IsOutlined())
        drw.out.Set(op::LineStyle{ElementOr(kLineStyles, object.lineStyle, kSolidLine)});
    if (object.IsOutlined() || drw.pen.InFigure())
        DrwTraceLine(drw, drw.Map(object.frame, object.PointAt(4)), drw.Map(object.frame, object.PointAt(0)));
}

void DrawRectangle(DrwState& drw, const Object& object) {
    Points outline;
    // The corners are mapped one by one, so a rotated rectangle stays rotated instead of becoming
    // its bounding box.
    for (const Point corner : RectangleOutline(object.PointAt(9), object.PointAt(5)))
        outline.push_back(drw.Map(object.frame, corner));
    UseFillColours(drw, object);
    if (!object.IsFilled())
        return drw.pen.Polyline(outline);
    UseFillStyle(drw, object);
    // Inside a figure UseFillStyle does nothing and no gradient is set, so a member rectangle goes
    // to the pen as a polygon.
    if (!drw.gradient)
        return drw.pen.Polygon(outline);
    if (drw.colourFromRecords)
        drw.gradient->outlineColour.reset();
    FillWithGradient(drw, object, std::move(outline));
}

void DrawParabola(DrwState& drw, const Object& object) {
    UseFillColours(drw, object);
    // An open parabola is not filled. beganFigure is also false for a gradient, whose points are
    // collected by DrwTraceSpline and painted by DrwFinishGradient at the end; without a gradient
    // that call does nothing.
    const bool beganFigure = object.kind == Kind::Parabola && BeginFilledOutline(drw, object);
    const auto point = [&](std::size_t offset) { return drw.Map(object.frame, object.PointAt(offset)); };
    DrwTraceSpline(drw, std::array{point(5), point(9), point(13)});
    if (beganFigure)
        drw.pen.EndFigure();
    DrwFinishGradient(drw, object.frame);
}

void BeginPath(DrwState& drw, const Object& object, DrwPathKind kind) {
    drw.pen.pathKind = kind;
    // The points come in a later record, so the frame needed to map them is kept until
    // DrwDrawPath.
    drw.path = {.count = object.At(7).U16(), .frame = object.frame};
    // One remaining means that this object is the last member. Counting it now would close the
    // group before its points arrive, and with it lose the group's frame and end the figure too
    // early, so DrwDrawPath counts it.
    drw.memberAwaitsPoints = !drw.groups.empty() && drw.groups.back().remaining == 1;
    UseFillColours(drw, object);
    if (kind == DrwPathKind::Polygon)
        UseFillStyle(drw, object);
    else if (kind == DrwPathKind::ClosedCurve || kind == DrwPathKind::ClosedBezier)
        drw.path.endsFigure = BeginFilledOutline(drw, object);
}

void BeginGroup(DrwState& drw, const Object& object, DrwGroupKind kind, int members) {
    if (drw.groups.size() == kMaxGroupDepth)
        drw.out.Keep(Status::Corrupt);
    else if (members > 0)
        drw.groups.push_back({kind, members + 1, members + 1, object.frame});
}

void BeginCompound(DrwState& drw, const Object& object) {
    const bool isFigure = object.kind == Kind::Figure;
    const int members = object.At(9).I16();
    // This reaches only the next record: ReadRecords reads it into the pen's place and then clears
    // it.
    drw.afterCompound = !isFigure;
    if (isFigure)
        drw.pen.LiftOff();
    if (members <= 0)
        return;
    // Colours and style have to be set before BeginGroup opens the figure, because from then on
    // the Use functions return at once.
    UseFillColours(drw, object);
    if (isFigure && object.IsFilled() && !drw.InFigure()) {
        UseFillStyle(drw, object);
        // The largest member count, 32767, would overflow 16 bits with the one added, hence the
        // saturation.
        drw.pen.BeginFigure(Saturate<std::int16_t>(members + 1));
    }
    BeginGroup(drw, object, isFigure ? DrwGroupKind::Figure : DrwGroupKind::Compound, members);
}

// A group that is complete counts as one member of the group around it.
void CountMember(DrwState& drw) {
    // If the last member of a figure is itself a group, its completion brings the figure to zero
    // as well, and the loop closes both. Comparing InFigure before and after the pop ends the
    // pen's figure only when the outermost one closes.
    while (!drw.groups.empty() && --drw.groups.back().remaining == 0) {
        const bool wasFigure = drw.InFigure();
        drw.groups.pop_back();
        if (wasFigure && !drw.InFigure())
            drw.pen.EndFigure();
    }
}

void BeginText(DrwState& drw, const Object& object) {
    DrwText& text = drw.text;
    // A text object waits for one record of characters. A text block supplies just the position
    // and angle here; its lines follow in records with offsets and sizes of their own.
    text.awaitsCharacters = object.kind == Kind::Text;
    text.position = drw.Map(object.frame, object.PointAt(text.awaitsCharacters ? 11 : 4));
    // Rotations are in tenths of a degree, so 450 is 45 degrees.
    text.angle = AngleFromDegrees(object.frame.rotation / 10.0);
    if (!text.awaitsCharacters)
        return;
    FieldReader in = object.At(2);
    text.fontId = in.U8();
    text.length = in.U16();
    text.size.height = in.I16();
    text.size.width = in.I16();
    text.alignment = object.At(17).U8();
}

void BeginBitmap(DrwState& drw, const Object& object) {
    // Without a DrwBitmap in the state, the palette and rows that follow are ignored as well.
    if (drw.InFigure())
        return;
    FieldReader in = object.At(10);
    DrwBitmap& bitmap = drw.bitmap.emplace(DrwBitmap{.frame = BoundsOf(object.corners)});
    const int bits = in.U16();
    bitmap.rowBytes = in.U16();
    const int planes = in.U16();
    // With several planes their number is the depth: four planes give 4 bits and a palette of 16
    // colours.
    bitmap.shape = {.form = planes > 1 ? BandForm::Planar : BandForm::Packed, .bits = planes > 1 ? planes : bits};
    bitmap.shape.rows = in.U16();
    bitmap.shape.width = in.U16();
    // DrwReadBitmapPalette reads as many colours as the palette has entries, so the size must be
    // settled here.
    if (bitmap.shape.bits <= kMaxPaletteDepth)
        bitmap.palette.resize(std::size_t{1} << bitmap.shape.bits);
    if (bitmap.shape.bits == 1) {
        // These hold unless a palette record follows: the fill colour for pixels of 0, and pixels
        // of 1 left clear.
        bitmap.palette[0] = object.FillColour();
        bitmap.clearIndex = 1;
    }
}

void DrawKind(DrwState& drw, const Object& object) {
    switch (object.kind) {
    case Kind::Line: return DrawLine(drw, object);
    case Kind::Rectangle:
    case Kind::RoundedRectangle: return DrawRectangle(drw, object);
    case Kind::Ellipse: return DrawEllipse(drw, object);
    case Kind::Arc:
    case Kind::ClockwiseArc: return DrawArc(drw, object);
    case Kind::Pie:
    case Kind::Chord: return DrawPie(drw, object);
    case Kind::Parabola:
    case Kind::OpenParabola: return DrawParabola(drw, object);
    case Kind::Polygon: return BeginPath(drw, object, DrwPathKind::Polygon);
    case Kind::Polyline: return BeginPath(drw, object, DrwPathKind::Polyline);
    case Kind::Curve: return BeginPath(drw, object, DrwPathKind::Curve);
    case Kind::ClosedCurve: return BeginPath(drw, object, DrwPathKind::ClosedCurve);
    case Kind::Bezier: return BeginPath(drw, object, DrwPathKind::Bezier);
    case Kind::ClosedBezier: return BeginPath(drw, object, DrwPathKind::ClosedBezier);
    case Kind::Group: return BeginGroup(drw, object, DrwGroupKind::Plain, object.At(4).I16());
    case Kind::Pair: return BeginGroup(drw, object, DrwGroupKind::Plain, 2);
    case Kind::Figure:
    case Kind::Compound: return BeginCompound(drw, object);
    case Kind::Text:
    case Kind::TextBlock: return BeginText(drw, object);
    case Kind::Bitmap: return BeginBitmap(drw, object);
    }
}

void TraceStraightPath(DrwState& drw, const Points& points) {
    if (drw.gradient) {
        // Nothing is drawn yet; DrwDrawPath paints the gradient once the outline is complete.
        drw.gradient->outline = points;
    } else if (drw.pen.pathKind == DrwPathKind::Polygon) {
        drw.pen.Polygon(points);
    } else if (!points.empty()) {
        // Except for the last member, an object is already counted when its points arrive. With
        // four members the total is 5, and remaining is 3 for the points of the first and 2 for
        // those of the second, which is the first to be joined by a line to what came before.
        if (drw.InFigure() && drw.groups.back().remaining < drw.groups.back().total - 2)
            drw.pen.LineTo(points.front());
        drw.pen.Polyline(points);
    }
}

}  // namespace

// The order matters: the point is rotated about the frame's zero, then shifted by the offset,
// stretched, and finally moved to the origin.
Point DrwFrame::Map(Point point) const {
    if (rotation != 0) {
        const double radians = rotation * kTwoPi / kTenthsPerTurn;
        const auto [x, y] = RotateXY(point.x, point.y, std::cos(radians), std::sin(radians));
        point = MakePoint(x, y);
    }
    const auto stretch = [](std::int64_t value, int size, int stored) {
        // A stored size of zero means no stretching and avoids a division by zero. Otherwise 50 in
        // a frame of 300 stored as 200 becomes 75; the 64-bit product cannot overflow.
        return stored == 0 ? value : value * size / stored;
    };
    return Moved(origin, stretch(point.x + offset.x, width, storedWidth),
                 stretch(point.y + offset.y, height, storedHeight));
}

Point DrwState::Map(const DrwFrame& frame, Point point) const {
    point = frame.Map(point);
    // Each frame is given in the coordinates of the group around it, so the groups apply from the
    // innermost outwards.
    for (auto group = groups.rbegin(); group != groups.rend(); ++group)
        point = group->frame.Map(point);
    return point;
}

void DrwDrawObject(DrwState& drw, Bytes data) {
    const Object object = ParseObject(data);
    // A waiting bitmap is drawn first, so that it lies beneath this object and is done before the
    // object changes any attributes.
    DrwFinishBitmap(drw);
    // A gradient whose points never came would otherwise swallow this object's lines.
    drw.gradient.reset();
    drw.memberAwaitsPoints = false;
    for (const Point corner : object.corners)
        drw.drawn.Add(corner);

    // DrwFinishGradient restores the edges from this copy after painting its bands.
    drw.edges = EdgesIf(object.IsOutlined());
    drw.out.Set(op::EdgeVisible{drw.edges});
    drw.out.Set(op::LineWidth{object.lineWidth});
    // Members of a figure keep the figure's line colour, and colours from records take precedence
    // over those of objects.
    if (!drw.InFigure() && !drw.colourFromRecords)
        drw.pen.SetLineColour(object.lineColour);
    DrawKind(drw, object);
    if (!drw.memberAwaitsPoints)
        CountMember(drw);
}

void DrwDrawPath(DrwState& drw, FieldReader& in) {
    // The path is used up here, so its frame and endsFigure cannot apply to a second record of
    // points.
    const DrwPath path = std::exchange(drw.path, {});
    Points points = ReadPoints(in, path.count);
    // The points need the frames of the groups that were open at their object, which is why a last
    // member is not counted before this.
    for (Point& point : points)
        point = drw.Map(path.frame, point);

    switch (drw.pen.pathKind) {
    case DrwPathKind::None: break;
    case DrwPathKind::Polygon:
    case DrwPathKind::Polyline: TraceStraightPath(drw, points); break;
    case DrwPathKind::Bezier:
    case DrwPathKind::ClosedBezier: DrwTraceBeziers(drw, points); break;
    case DrwPathKind::Curve:
    case DrwPathKind::ClosedCurve:
        DrwTraceSpline(drw, points);
        drw.pen.SetMoveDue(drw.pen.place.nested && drw.memberAwaitsPoints);
    }
    if (path.endsFigure)
        drw.pen.EndFigure();
    DrwFinishGradient(drw, path.frame);
    // With None, a further points record that has no object of its own draws nothing.
    drw.pen.pathKind = DrwPathKind::None;
    // Counting comes last because it can close groups and end the pen's figure, which must already
    // contain this path.
    if (std::exchange(drw.memberAwaitsPoints, false))
        CountMember(drw);
}

}  // namespace qv
