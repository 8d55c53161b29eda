// Writes a drawing's operators.

#include "readers/emitter.h"

namespace qv {
namespace {

// Attributes that set the same thing.
constexpr std::pair<Gop, Gop> kRivals[] = {
    {Gop::LineColor, Gop::LineColorIndex},
    {Gop::FillColor, Gop::FillColorIndex},
    {Gop::BkColor, Gop::BkColorIndex},
    {Gop::FillStyle, Gop::FillPattern},
};

// Structural and attribute operators fall to the default and do not count, so a picture that only
// sets colours and moves reports HasMarked() as false.
bool Marks(Gop code) {
    using enum Gop;
    switch (code) {
    case LineTo:
    case Polygon:
    case Polyline:
    case Pie:
    case Arc:
    case ArcClosed:
    case Bezier:
    case BezierTo:
    case ExtrudedQuad:
    case Cylinder:
    case ExtrudedPoly:
    case Mesh:
    case Text:
    case CellText:
    case BitmapBand:
    case PixmapBand:
    case BlockInsert:
    case PolyMarker:
    case Marker: return true;
    default: return false;
    }
}

std::size_t SlotOf(OpView attribute) {
    return static_cast<std::size_t>(attribute.Code());
}

}  // namespace

void Emitter::Emit(OpView op) {
    if (!Ok())
        return;
    Keep(Ops().Write(op));
    ++emitted_;
    marked_ = marked_ || Marks(op.Code());
    if (op.Code() == Gop::PathBegin || op.Code() == Gop::PathEnd)
        inFigure_ = op.Code() == Gop::PathBegin;
    // An attribute sent straight through Emit must refresh a slot that is already filled, or a
    // later Set would compare against a stale value and drop a needed change.
    if (SlotOf(op) < kGopCount && !inForce_[SlotOf(op)].empty())
        Remember(op);
}

void Emitter::Line(Point from, Point to) {
    MoveTo(from);
    LineTo(to);
}

void Emitter::Polyline(std::span<const Point> points) {
    // The runs go to the stream past Emit, so the mark has to be noted here by hand.
    marked_ = marked_ || !points.empty();
    // Stepping on by one point less than the limit makes the last point of a run the first of the
    // next, so no segment is lost. The remainder always has at least two points.
    for (; points.size() > kMaxPolyPoints; points = points.subspan(kMaxPolyPoints - 1))
        Keep(WritePoly(Ops(), Gop::Polyline, points.first(kMaxPolyPoints)));
    Keep(WritePoly(Ops(), Gop::Polyline, points));
}

void Emitter::Polygon(std::span<const Point> points) {
    marked_ = marked_ || !points.empty();
    if (points.size() <= kMaxPolyPoints)
        return Keep(WritePoly(Ops(), Gop::Polygon, points));
    // Inside a figure that is already open, a PathBegin of its own would break the caller's
    // nesting, so the ring only joins that figure.
    const bool isOwnFigure = !inFigure_;
    if (isOwnFigure)
        Emit(op::PathBegin{});
    MoveTo(points.front());
    for (const Point point : points.subspan(1))
        LineTo(point);
    // Traced lines do not close by themselves as a Polygon operator does.
    LineTo(points.front());
    if (isOwnFigure)
        Emit(op::PathEnd{});
}

Status Emitter::Checkpoint() {
    if (Ok())
        Keep(CheckCancel(source_));
    return result_;
}

Status Emitter::Finish() {
    Emit(op::End{});
    return result_;
}

void Emitter::SetAttribute(OpView attribute) {
    // The comparison is of encoded bytes, so two attributes are the same only if their whole
    // payloads match.
    if (std::ranges::equal(inForce_[SlotOf(attribute)], attribute.data))
        return;
    Emit(attribute);
    Remember(attribute);
}

void Emitter::Remember(OpView attribute) {
    // Remembering one of a rival pair empties the other's slot. After FillColor, the next
    // FillColorIndex is emitted even if it repeats the last one sent.
    inForce_[SlotOf(attribute)].assign(attribute.data.begin(), attribute.data.end());
    for (const auto& [one, other] : kRivals) {
        if (attribute.Code() == one)
            Forget(other);
        else if (attribute.Code() == other)
            Forget(one);
    }
}

}  // namespace qv
