// The scan converter's text: strokes, polygons and bitmaps from a typeface file, or the glyphs of a TrueType face.

#pragma once

#include <map>

#include "fonts/typeface_cache.h"
#include "platform/truetype.h"
#include "vector/scan/primitives.h"
#include "vector/text/glyph_layout.h"

namespace qv {

struct TextRun {
    std::string_view text;
    Point origin;
    TextStyle style;
    ColourIndex lineColour = 0;
    ColourIndex fillColour = 0;    // Of the polygons in a glyph.
    ColourIndex bitmapColour = 0;  // Of the glyphs of a bitmap typeface.
};

class TextPainter {
public:
    explicit TextPainter(Canvas& canvas) : canvas_{canvas} {}

    Status ScanDrawGlyphs(const TextRun& run, const TpfFont& typeface);

private:
    Status DrawFromFile(const TextRun& run, const TpfFont& typeface);
    Status DrawGlyphOp(const TextRun& run, const GlyphOp& op, std::span<const Point> points);
    void DrawPath(const TextRun& run, std::span<const Point> path);
    void DrawShape(const TextRun& run, std::span<const Point> polygon);
    Status TextToGlyphBitmaps(const TextRun& run, const TpfFont& typeface);
    const GlyphBitmap* BitmapOf(std::uint8_t code, int x, int y);

    Canvas& canvas_;
    EdgeTable edges_;
    Point pen_;
    std::optional<std::vector<Point>> figure_;

    // The bitmaps of the TrueType face and style last used.
    TpfFont face_;
    TextStyle style_;
    std::map<std::uint8_t, GlyphBitmap> bitmaps_;
};

}  // namespace qv
