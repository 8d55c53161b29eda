// Text as geometry: the glyphs of a typeface file, or the outlines of a TrueType face.

#include <cmath>

#include "fonts/contour_merger.h"
#include "platform/truetype.h"
#include "vector/geometry/bezier.h"
#include "vector/text/text_state.h"
#include "vector/xlat/drawing.h"
#include "vector/xlat/handlers.h"

namespace qv {
namespace {

// Each halving doubles the pieces, so a depth of 3 turns one curve into 8 and the ceiling of 8
// gives 256.
constexpr int kRasterCurveDepth = 3;
constexpr int kStrokeCurveDepth = 2;
constexpr int kOutlineCurveDepth = 1;
constexpr int kMaxCurveDepth = 8;

// Needs four points. While a figure is being collected the curve is flattened even for a
// destination that has Beziers.
Status DrawCurve(XlatState& state, std::span<const Point> curve) {
    if (state.DestHas(Gop::Bezier) && !state.figure)
        return state.Write(op::Bezier{curve[0], curve[1], curve[2], curve[3]});
    // The start goes in first, because the subdivision adds only what follows it.
    std::vector<Point> points{curve[0]};
    BezierSubdivide({curve[0], curve[1], curve[2], curve[3]}, GlyphCurveDepth(state, kStrokeCurveDepth), points);
    return XlatSegmentsOut(state, points);
}

Status DrawGlyphOp(XlatState& state, Gop code, std::span<const Point> points, Point from) {
    switch (code) {
    case Gop::LineTo: return XlatLineOut(state, from, points.front());
    case Gop::Polygon: return XlatPolygonOut(state, {points.begin(), points.end()});
    case Gop::Bezier: return DrawCurve(state, points);
    case Gop::PathBegin: return XlatCollectsFigures(state) ? XlatPathBegin(state, {}) : state.Write(op::PathBegin{});
    case Gop::PathEnd: return XlatCollectsFigures(state) ? XlatEmitFigure(state, {}) : state.Write(op::PathEnd{});
    // Outside a figure a move writes nothing: XlatDrawGlyphs remembers the position and hands it
    // to the next line as `from`.
    case Gop::MoveTo: return state.figure ? XlatMoveOut(state, points.front()) : Status::Ok;
    default: return Status::Ok;
    }
}

// The outline is at the character size already; the transform only turns and mirrors it.
Contour PlaceContour(const GlyphContour& contour, const Xform& turn, Point origin, int depth) {
    const auto place = [&](GlyphPoint point) {
        // Rounding down comes before the turn, so every angle turns the same whole-unit points.
        // 2.7 becomes 2, and -0.3 becomes -1.
        const Point whole = MakePoint(std::floor(point.x), std::floor(point.y));
        return Narrow(Widen(origin) + XformVector(turn, Widen(whole)));
    };
    Contour points{place(contour.start)};
    for (const auto& [control, end] : contour.segments) {
        // A segment without a control point is a straight line. The last point in the list is
        // already placed, so it must not go through `place` again.
        if (control)
            CurveSubdivide({points.back(), place(*control), place(end)}, depth, points);
        else
            points.push_back(place(end));
    }
    return points;
}

// A face or glyph outline that cannot be had ends the string with BadFontFile, after the
// characters before it have been written. An empty string succeeds even without a face.
Status DrawOutlines(XlatState& state, std::string_view text, Point origin) {
    const TpfFont& typeface = state.text->typeface;
    const TextStyle style = TextStyleOf(state);
    const TrueTypeFont* font = typeface.AtSize(style.width, style.height);
    const Xform turn = TextXform(style, 1, 1);
    const int depth = GlyphCurveDepth(state, kOutlineCurveDepth);
    std::int64_t advance = 0;
    for (const std::uint8_t code : AsBytes(text)) {
        const std::optional<GlyphOutline> outline = font ? font->Outline(code) : std::nullopt;
        if (!outline)
            return Status::BadFontFile;
        // The advance is summed in design units and converted from the origin for each character,
        // so the rounding of one place does not carry into the next. After widths of 500 and 600
        // the third character starts at 1100.
        const Point pen = TextOffset(origin, typeface, style, {advance, 0});
        std::vector<Contour> contours;
        for (const GlyphContour& contour : *outline)
            contours.push_back(PlaceContour(contour, turn, pen, depth));
        // The merger gets all contours of one glyph together, and each polygon it returns is
        // written separately.
        for (Contour& polygon : TtMergeContours(contours))
            QV_TRY(XlatPolygonOut(state, std::move(polygon)));
        advance += FontCharAdvance(code, typeface);
    }
    return Status::Ok;
}

}  // namespace

int GlyphCurveDepth(const XlatState& state, int drawingDepth) {
    const int depth = TagGetInt(*state.source.tags, state.dest.key + "CRV");
    // A tag of 12 is held to 8. Zero or a negative number counts as no tag, and a raster then
    // ignores `drawingDepth`.
    if (depth > 0)
        return std::min(depth, kMaxCurveDepth);
    return state.dest.IsRaster() ? kRasterCurveDepth : drawingDepth;
}

Status XlatUseFillStyle(XlatState& state, FillStyle style) {
    // The state takes the new style even when the destination has no such attribute; an unchanged
    // style writes nothing.
    const bool changes = std::exchange(state.fillStyle, style) != style;
    return changes && state.DestHas(Gop::FillStyle) ? state.Write(op::FillStyle{style}) : Status::Ok;
}

Status XlatUseEdges(XlatState& state, Edges edges) {
    const bool changes = std::exchange(state.edges, edges) != edges;
    return changes && state.DestHas(Gop::EdgeVisible) ? state.Write(op::EdgeVisible{edges}) : Status::Ok;
}

Status XlatDrawGlyphs(XlatState& state, std::string_view text, Point origin) {
    Point pen;
    return ForEachGlyphOp(text, state.text->typeface, TextStyleOf(state), origin,
                          [&](const GlyphOp& op, std::span<const Point> points) {
                              // An operator starts where the one before it ended. Its last point
                              // becomes the new pen position, and one without points leaves the
                              // pen alone.
                              const Point from = points.empty() ? pen : std::exchange(pen, points.back());
                              return DrawGlyphOp(state, op.code, points, from);
                          });
}

Status TextToOutlines(XlatState& state, std::string_view text, Point origin) {
    // Outlines are filled polygons, so the fill borrows the line colour to give the text the
    // colour that strokes would have.
    const IndexedColour fillColour = std::exchange(state.fillColour, state.lineColour);
    // Read before XlatUseEdges overwrites it, so that the last call can put it back.
    const Edges edges = state.edges;
    QV_TRY(XlatWriteFillColour(state, state.lineColour));
    QV_TRY(XlatUseEdges(state, Edges::Visible));
    QV_TRY(DrawOutlines(state, text, origin));
    state.fillColour = fillColour;
    QV_TRY(XlatWriteFillColour(state, fillColour));
    return XlatUseEdges(state, edges);
}

}  // namespace qv
