// Text transforms, alignment, and the walk over the glyphs of a string.

#include "vector/text/glyph_layout.h"

#include <cmath>

#include "vector/geometry/angles.h"

namespace qv {
namespace {

// Places the glyphs of a string along a baseline that may be turned or mirrored, going from design
// units to device coordinates. AlignmentOffset yields a distance in design units, which TextOffset
// can turn into the start of the baseline. ForEachGlyphOp then gets each glyph's pen position from
// TextOffset and the shape around it from TextXform. Those two must therefore mirror, turn and
// flip in the same order and by the same whole degrees, or glyphs would lean away from their
// baseline.
constexpr int kPercent = 100;

struct DesignScales {
    double across = 0;
    double up = 0;
};

// From design units to the style's, for the cell that the style asks of the typeface.
DesignScales DesignScalesOf(const TextStyle& style, const TpfFont& typeface) {
    // A cell 32 high over a design height of 16 gives 2. Header sizes of 0 count as 1 to keep the
    // division defined.
    const TpfHeader& header = typeface.Header();
    const CellSize cell = FontCellSize(typeface, style.width, style.height);
    return {cell.width / std::max<int>(header.width, 1), cell.height / std::max<int>(header.height, 1)};
}

std::int64_t HorizontalOffset(const op::TextAlign& align, std::string_view text, const TpfFont& typeface) {
    // An advance of 101 gives -50 for centre and -101 for right. A percentage counts forwards: 25
    // of 200 gives 50. The product is formed in 64 bits.
    switch (align.horizontal) {
    case HorizontalAlign::Centre: return -(FontTextAdvance(text, typeface) >> 1);
    case HorizontalAlign::Right: return -std::int64_t{FontTextAdvance(text, typeface)};
    case HorizontalAlign::Percent:
        return std::int64_t{align.horizontalPercent} * FontTextAdvance(text, typeface) / kPercent;
    default: return 0;
    }
}

int VerticalOffset(const op::TextAlign& align, const TpfHeader& header) {
    // Positive is up. With height 20 and ascent 15, Bottom gives 5, Middle -5 and Top -15, each
    // moving the baseline so that the named part of the cell meets the point.
    switch (align.vertical) {
    case VerticalAlign::Bottom: return header.height - header.ascent;
    case VerticalAlign::Middle: return header.height / 2 - header.ascent;
    case VerticalAlign::Cap: return -header.capHeight;
    case VerticalAlign::Top: return -header.ascent;
    case VerticalAlign::Percent: return header.height * align.verticalPercent / kPercent;
    default: return 0;
    }
}

}  // namespace

Xform TextXform(const TextStyle& style, float scaleX, float scaleY) {
    // Mirrored before the turn, so that the mirror lies along the baseline; the flip for the y
    // axis follows the turn.
    const float up = style.side == GlyphSide::Mirrored ? -scaleY : scaleY;
    Xform xform = XformCreate({.scaleX = scaleX, .scaleY = up, .degrees = AngleToWholeDegrees(style.angle)});
    if (style.yAxis == YAxis::Down)
        XformCompose(xform, {.scaleY = -1});
    return xform;
}

Point TextOffset(Point origin, const TpfFont& typeface, const TextStyle& style, WidePoint distance) {
    const double radians = AngleToWholeDegreeRadians(style.angle);
    const DesignScales scales = DesignScalesOf(style, typeface);
    const double along = static_cast<double>(distance.x) * scales.across;
    const double up = static_cast<double>(distance.y) * (style.side == GlyphSide::Mirrored ? -scales.up : scales.up);
    const double x = along * std::cos(radians) - up * std::sin(radians);
    const double y = along * std::sin(radians) + up * std::cos(radians);
    return MakePoint(origin.x + std::round(x), origin.y + std::round(style.yAxis == YAxis::Down ? -y : y));
}

WidePoint AlignmentOffset(const op::TextAlign& align, std::string_view text, const TpfFont& typeface) {
    return {HorizontalOffset(align, text, typeface), VerticalOffset(align, typeface.Header())};
}

Status ForEachGlyphOp(std::string_view text, const TpfFont& typeface, const TextStyle& style, Point origin,
                      const GlyphOpVisitor& visit) {
    const DesignScales scales = DesignScalesOf(style, typeface);
    const Xform xform = TextXform(style, static_cast<float>(scales.across), static_cast<float>(scales.up));
    std::int64_t advance = 0;
    // Reused for each operator, so a visitor must copy points that it wants to keep after the
    // call.
    std::vector<Point> points;
    for (const std::uint8_t code : AsBytes(text)) {
        const Glyph* glyph = nullptr;
        QV_TRY(typeface.LoadGlyph(code, glyph));
        // Taken from the string's origin and the whole advance so far, not from the last pen, so
        // rounding errors do not pile up.
        const Point pen = TextOffset(origin, typeface, style, {advance, 0});
        QV_TRY(visit({.code = Gop::MoveTo}, {&pen, 1}));
        for (const GlyphOp& op : *glyph) {
            points.clear();
            for (const Point point : op.points)
                points.push_back(Narrow(Widen(pen) + XformVector(xform, Widen(point))));
            if (op.code == Gop::BitmapBand) {
                Band bitmap;
                QV_TRY(ReadBand(op.band, bitmap));
                // The bitmap's place counts upwards from the baseline, hence the subtraction.
                points.push_back(MakePoint(pen.x + bitmap.Place().x, pen.y - bitmap.Place().y));
                // A bitmap's advance is only its width, without the space to its left.
                origin = MakePoint(origin.x + bitmap.Place().x, origin.y);
            }
            QV_TRY(visit(op, points));
        }
        advance += FontCharAdvance(code, typeface);
    }
    return Status::Ok;
}

}  // namespace qv
