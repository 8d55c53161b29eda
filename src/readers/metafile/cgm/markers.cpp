// CGM markers, drawn as strokes and small shapes.

#include "readers/metafile/cgm/state.h"

namespace qv {
namespace {

enum class Shape { None, Dot, Plus, Asterisk, Ring, Cross, Dash, Disc, Square, Block, Diamond, Triangle, Wedge };

// The types beyond 5 are private to each producer.
Shape ShapeOf(int type, Flags<CgmProducer> producer) {
    const bool gss = producer.Has(CgmProducer::Gss);
    const bool freelance = producer.Has(CgmProducer::Freelance);
    const auto choose = [&](Shape ofGss, Shape ofFreelance, Shape plain) {
        // GSS takes precedence if both producers are set.
        return gss ? ofGss : freelance ? ofFreelance : plain;
    };
    switch (type) {
    // Type 1 has no case and becomes a dot by default. For types 6 to 9 the sign makes no
    // difference.
    case 0: return choose(Shape::Dot, Shape::None, Shape::Dot);
    case 2: return Shape::Plus;
    case 3: return Shape::Asterisk;
    case 4: return Shape::Ring;
    case 5: return choose(Shape::Plus, Shape::Triangle, Shape::Cross);
    case -1: return choose(Shape::Diamond, Shape::Square, Shape::None);
    case -6:
    case 6: return choose(Shape::Dot, Shape::Dash, Shape::Dot);
    case -7:
    case 7: return choose(Shape::Ring, Shape::Disc, Shape::Ring);
    case -8:
    case 8: return choose(Shape::Diamond, Shape::Block, Shape::None);
    case -9:
    case 9: return choose(Shape::Plus, Shape::Wedge, Shape::Cross);
    default: return Shape::Dot;
    }
}

// Needs at least one point, as the first is read without a test. The shape is not closed, so
// outlines repeat their first point at the end.
void Stroke(Emitter& out, std::initializer_list<Point> points) {
    out.MoveTo(*points.begin());
    for (const Point point : std::span{points}.subspan(1))
        out.LineTo(point);
}

void DrawMarker(Emitter& out, Shape shape, Point centre, int size) {
    constexpr int kSine60PerMille = 866;
    const auto r = static_cast<std::int16_t>(size / 2);
    // The slanting arms lie 60 degrees from the vertical, which spaces the six rays evenly: sine
    // 0.866 across and cosine one half up. A size of 200 gives a radius of 100 and arms reaching
    // 86 across and 50 up.
    const int armX = r * kSine60PerMille / 1000;
    const int armY = r / 2;
    const op::Arc circle{.skew = kQuarterTurn, .rx = r, .ry = r};
    const auto at = [&](int dx, int dy) { return Moved(centre, dx, dy); };
    // Each spoke runs through the centre to the opposite side, so one offset gives a whole stroke.
    const auto spoke = [&](int dx, int dy) { out.Line(at(dx, dy), at(-dx, -dy)); };

    // The dot and the ring carry no starting point of their own and depend on this move.
    out.MoveTo(centre);
    switch (shape) {
    case Shape::None: break;
    // A line back to its own start leaves a mark as large as the pen.
    case Shape::Dot: out.LineTo(centre); break;
    case Shape::Dash: spoke(r, 0); break;
    case Shape::Plus:
        spoke(r, 0);
        spoke(0, r);
        break;
    case Shape::Cross:
        spoke(r, r);
        spoke(-r, r);
        break;
    case Shape::Asterisk:
        spoke(0, r);
        spoke(armX, armY);
        spoke(-armX, armY);
        break;
    case Shape::Ring: out.Emit(circle); break;
    case Shape::Disc: out.Emit(op::Pie{circle, at(r, 0)}); break;
    case Shape::Square: Stroke(out, {at(r, r), at(-r, r), at(-r, -r), at(r, -r), at(r, r)}); break;
    case Shape::Block: out.Polygon(RectangleOutline(at(r, r), at(-r, -r))); break;
    case Shape::Diamond: Stroke(out, {at(r, 0), at(0, r), at(-r, 0), at(0, -r), at(r, 0)}); break;
    case Shape::Triangle: Stroke(out, {at(r, -r), at(-r, -r), at(0, r), at(r, -r)}); break;
    case Shape::Wedge: out.Polygon(std::array{at(r, -r), at(-r, -r), at(0, r), at(r, -r)}); break;
    }
}

}  // namespace

// The pen takes the marker's colour but the line's width. Its style is left at the default, so
// markers do not pick up the dashes of the current line.
void CgmDrawMarkers(CgmState& cgm, std::span<const Point> points) {
    CgmUsePen(cgm, {.colour = cgm.marker.colour, .width = cgm.line.width});
    cgm.out.Set(op::FillStyle{FillStyle::Solid});
    const Shape shape = ShapeOf(cgm.marker.type, cgm.producer);
    for (const Point point : points)
        DrawMarker(cgm.out, shape, point, cgm.marker.size);
    // Without this, an area drawn next would come out solid, since the file need not repeat its
    // interior style after a marker.
    cgm.out.Set(op::FillStyle{cgm.fill.style});
}

}  // namespace qv
