// Text in a 3-D drawing: strokes in source coordinates, which pass through every matrix like the lines around them.

#include "vector/geometry/angles.h"
#include "vector/text/text_state.h"
#include "vector/xform/pen.h"

namespace qv {

Vec2 StgStartOffset(const op::TextAlign& align, std::string_view text, const TpfFont& typeface) {
    const auto width = static_cast<float>(FontTextAdvance(text, typeface));
    const float height = typeface.Header().height;
    const float ascent = typeface.Header().ascent;
    Vec2 offset;
    // With a width of 200, centred text starts at -100 and right-aligned text at -200.
    if (align.horizontal == HorizontalAlign::Centre)
        offset.x = -width / 2;
    else if (align.horizontal == HorizontalAlign::Right)
        offset.x = -width;
    // With a height of 100 and an ascent of 80, Bottom raises the baseline by 20 and Middle lowers
    // it by 30.
    if (align.vertical == VerticalAlign::Bottom)
        offset.y = height - ascent;
    else if (align.vertical == VerticalAlign::Middle)
        offset.y = height / 2 - ascent;
    else if (align.vertical == VerticalAlign::Cap || align.vertical == VerticalAlign::Top)
        offset.y = -height;
    return offset;
}

// Needs an engine and an open typeface; XlatText opens the face before it calls this.
Status StgText(XlatState& state, std::string_view text) {
    const XfState& engine = *state.engine;
    const TpfFont& typeface = state.text->typeface;
    // Destination-free scale: a character height of 50 over a design height of 100 gives 0.5
    // source units per design unit. The floor of 1 prevents division by zero.
    const float upright = engine.charSize.y / std::max<float>(typeface.Header().height, 1);
    const float scaleY = state.text->side == GlyphSide::Mirrored ? -upright : upright;
    // A width of 0 keeps the typeface's proportions.
    const float scaleX =
        engine.charSize.x != 0 ? engine.charSize.x / std::max<float>(typeface.Header().width, 1) : upright;
    // The text angle includes the turns that the matrices are about to make.
    const auto angle = static_cast<Angle>(state.textAngle - engine.base.rotation - XfInsertRotation(engine));
    const float cos = CosAngle(angle);
    const float sin = SinAngle(angle);

    Vec2 pen = StgStartOffset(state.text->align, text, typeface);
    const auto place = [&](Point point) {
        // Scaling precedes the turn, because unequal scales applied afterwards would skew the
        // glyphs. The whole string keeps the z of the source point.
        Vec2 offset{(pen.x + point.x) * scaleX, (pen.y + point.y) * scaleY};
        VecRotateInPlace(offset.x, offset.y, cos, sin);
        return Point3F{engine.sourcePoint.x + offset.x, engine.sourcePoint.y + offset.y, engine.sourcePoint.z};
    };
    for (const std::uint8_t code : AsBytes(text)) {
        const Glyph* glyph = nullptr;
        QV_TRY(typeface.LoadGlyph(code, glyph));
        for (const GlyphOp& op : *glyph) {
            for (std::size_t i = 0; i < op.points.size() && op.code != Gop::Bezier; ++i) {
                // Every point of a LineTo draws from where the pen stands. Another operator moves
                // to its first point and draws to the rest, so three points give one move and two
                // lines.
                const bool draws = op.code == Gop::LineTo || i > 0;
                QV_TRY(draws ? XfPenDraw(state, place(op.points[i])) : XfPenMove(state, place(op.points[i])));
            }
        }
        // Stays in design units, since `place` scales the pen together with the glyph's points.
        pen.x += static_cast<float>(FontCharAdvance(code, typeface));
    }
    return Status::Ok;
}

}  // namespace qv
