// Painting strings.

#include "vector/scan/scan_text.h"

#include <cmath>

#include "vector/geometry/bezier.h"

namespace qv {
namespace {

// Paints strings into the present strip, by one of two ways that ScanDrawGlyphs chooses between.
// For a TrueType face, TextToGlyphBitmaps stencils glyph bitmaps, which BitmapOf renders and keeps
// by character code. For other typefaces, DrawFromFile replays each glyph's operators as strokes,
// polygons and stencils. Those operators share pen_, where the last path ended, and figure_, which
// gathers points between PathBegin and PathEnd.
constexpr int kSizePerLineWidth = 32;  // Of character width plus height.
constexpr int kCurveDepth = 3;

// Larger glyphs are rendered only as far as they lie in the strip, and are not kept.
constexpr int kLargestKeptSize = 512;
constexpr GlyphBox kWholeGlyph{-8 * kLargestKeptSize, -8 * kLargestKeptSize, 8 * kLargestKeptSize,
                               8 * kLargestKeptSize};

bool IsKept(const TextStyle& style) {
    return std::max(std::abs(style.width), std::abs(style.height)) <= kLargestKeptSize;
}

}  // namespace

Status TextPainter::ScanDrawGlyphs(const TextRun& run, const TpfFont& typeface) {
    const int reach = 2 * std::abs(run.style.height) + std::abs(run.style.width);
    const bool missesStrip = run.origin.y + reach < canvas_.FirstRow() || run.origin.y - reach >= canvas_.EndRow();
    // The reach takes no account of the string's length, so it holds only for level text: a turned
    // string can run into the strip from far off. Bitmap glyphs are painted in their own size,
    // whatever the style says.
    if (missesStrip && run.style.angle == 0 && !typeface.IsBitmap())
        return Status::Ok;
    return typeface.IsTrueType() ? TextToGlyphBitmaps(run, typeface) : DrawFromFile(run, typeface);
}

Status TextPainter::DrawFromFile(const TextRun& run, const TpfFont& typeface) {
    figure_.reset();
    return ForEachGlyphOp(
        run.text, typeface, run.style, run.origin,
        [&](const GlyphOp& op, std::span<const Point> points) { return DrawGlyphOp(run, op, points); });
}

Status TextPainter::DrawGlyphOp(const TextRun& run, const GlyphOp& op, std::span<const Point> points) {
    if (op.code == Gop::MoveTo) {
        DrawPath(run, points);
    } else if (op.code == Gop::LineTo) {
        DrawPath(run, std::array{pen_, points.front()});
    } else if (op.code == Gop::Bezier) {
        std::vector<Point> path{points[0]};
        BezierSubdivide({points[0], points[1], points[2], points[3]}, kCurveDepth, path);
        DrawPath(run, path);
    } else if (op.code == Gop::Polygon) {
        DrawShape(run, points);
    } else if (op.code == Gop::PathBegin) {
        figure_.emplace();
    } else if (op.code == Gop::PathEnd && figure_) {
        // Closes the figure and hands over its points, which live until DrawShape returns. A
        // PathEnd without a PathBegin is ignored.
        DrawShape(run, *std::exchange(figure_, std::nullopt));
    } else if (op.code == Gop::BitmapBand) {
        Band bitmap;
        QV_TRY(ReadBand(op.band, bitmap));
        ScanPaintStencil(canvas_, {points[0].x, points[0].y, bitmap.width, bitmap.rows, bitmap.rowBytes, bitmap.pixels},
                         run.bitmapColour);
    }
    return Status::Ok;
}

void TextPainter::DrawPath(const TextRun& run, std::span<const Point> path) {
    // The path must not be empty. The pen moves inside a figure too, as the next LineTo starts
    // from it.
    pen_ = path.back();
    if (figure_)
        figure_->insert(figure_->end(), path.begin(), path.end());
    else
        ScanDrawPolyline(canvas_, {run.lineColour, (run.style.width + run.style.height) / kSizePerLineWidth}, path);
}

void TextPainter::DrawShape(const TextRun& run, std::span<const Point> polygon) {
    ScanConvFillPolygon(canvas_, {run.fillColour}, polygon, edges_);
    // The outline also covers the largest row and column, which the fill leaves out.
    ScanDrawOutline(canvas_, {run.lineColour}, polygon);
}

Status TextPainter::TextToGlyphBitmaps(const TextRun& run, const TpfFont& typeface) {
    // The map's key is the character code alone, so bitmaps of another face, size or angle must go
    // first.
    if (face_ != typeface || style_ != run.style)
        bitmaps_.clear();
    face_ = typeface;
    style_ = run.style;

    // Kept as fractions, so that rounding does not add up: with advances of 7.4 the glyphs stand
    // at 0, 7 and 15, not 14.
    double x = run.origin.x;
    double y = run.origin.y;
    for (const std::uint8_t code : AsBytes(run.text)) {
        const Point pen = MakePoint(std::round(x), std::round(y));
        const GlyphBitmap* glyph = BitmapOf(code, pen.x, pen.y);
        if (!glyph)
            return Status::BadFontFile;
        const GlyphBox& box = glyph->box;
        ScanPaintStencil(canvas_,
                         {pen.x + box.left, pen.y + box.top, box.right - box.left, box.bottom - box.top,
                          glyph->rowBytes, glyph->bits},
                         run.lineColour);
        x += glyph->advance.x;
        // Subtracted because the advance counts upwards while rows run down.
        y -= glyph->advance.y;
    }
    return Status::Ok;
}

const GlyphBitmap* TextPainter::BitmapOf(std::uint8_t code, int x, int y) {
    // A large glyph is cut to one strip and one origin, so it must not be found again. It stays in
    // the map until the next call, which keeps the returned pointer valid.
    if (!IsKept(style_))
        bitmaps_.clear();
    if (const auto known = bitmaps_.find(code); known != bitmaps_.end())
        return &known->second;
    // The strip as seen from the pen: with the pen at row 50 and a strip from row 40 up to 80, it
    // reaches from -10 to 30.
    const GlyphBox strip{-x, canvas_.FirstRow() - y, canvas_.Width() - x, canvas_.EndRow() - y};
    const TrueTypeFont* font = face_.AtSize(style_.width, style_.height);
    std::optional<GlyphBitmap> glyph =
        font ? font->Bitmap(code, AngleToRadians(style_.angle), IsKept(style_) ? kWholeGlyph : strip) : std::nullopt;
    return glyph ? &(bitmaps_[code] = std::move(*glyph)) : nullptr;
}

}  // namespace qv
