// Filled polygons, images and stencils, all as horizontal spans.

#include <algorithm>

#include "vector/scan/primitives.h"

namespace qv {
namespace {

// Breaks polygons, bands of pixels and stencils into horizontal spans for Canvas::Fill, visiting
// only rows of the current strip, so the same shape can be replayed for each strip. Polygon spans
// come from the caller's EdgeTable and, unless the brush is solid, are split again by the
// pattern's runs.
void FillWithPattern(Canvas& canvas, const Brush& brush, int left, int right, int y) {
    const FillPatternRecord& pattern = *brush.pattern;
    const std::vector<PatternRun>& runs = pattern.rows[y % pattern.rows.size()];
    // Starts at the pattern's repeat at or before `left`, so the pattern is fixed to the page and
    // not to the shape: width 8 and left 21 give 16. This needs a `left` of 0 or more, since a
    // negative remainder would start too far right.
    int x = left - left % pattern.width;
    for (std::size_t i = 0; x < right; i = (i + 1) % runs.size()) {
        const int end = runs.size() == 1 ? right : x + runs[i].length;
        if (runs[i].isInk || brush.background)
            canvas.Fill(std::max(x, left), std::min(end, right), y, runs[i].isInk ? brush.colour : *brush.background);
        x = end;
    }
}

}  // namespace

void ScanConvFillPolygon(Canvas& canvas, const Brush& brush, std::span<const Point> polygon, EdgeTable& edges) {
    const bool solid = !brush.pattern || brush.pattern->rows.empty();
    edges.Build(polygon, canvas.FirstRow(), canvas.EndRow());
    edges.ForEachSpan([&](int left, int right, int y) {
        if (solid)
            canvas.Fill(left, right, y, brush.colour);
        else
            FillWithPattern(canvas, brush, std::max(left, 0), std::min(right, canvas.Width()), y);
    });
}

void ScanPaintBand(Canvas& canvas, const Band& band, const std::vector<bool>& transparent) {
    const Point place = band.Place();
    RunList runs;
    for (int y = std::max<int>(place.y, canvas.FirstRow()); y < std::min(place.y + band.rows, canvas.EndRow()); ++y) {
        PixReadRuns(band, runs, band.x, band.firstRow + y - place.y, band.width);
        int x = place.x;
        for (const Run& run : runs) {
            // Values past the end of `transparent` are painted.
            if (run.value >= transparent.size() || !transparent[run.value])
                canvas.Fill(x, x + run.count, y, static_cast<ColourIndex>(run.value));
            x += run.count;
        }
    }
}

void ScanPaintStencil(Canvas& canvas, const Stencil& stencil, ColourIndex colour) {
    for (int y = std::max(stencil.y, canvas.FirstRow()); y < std::min(stencil.y + stencil.rows, canvas.EndRow()); ++y) {
        const Bytes row = stencil.bits.subspan((y - stencil.y) * stencil.rowBytes);
        // The highest bit is the leftmost pixel: x = 10 tests 0x20 in byte 1. The width test comes
        // first, so it ends a run at the row's edge before the row is read.
        const auto isSet = [&](int x) { return x < stencil.width && (row[x / 8] & 0x80 >> x % 8) != 0; };
        for (int x = 0; x < stencil.width; ++x) {
            const int start = x;
            while (isSet(x))
                ++x;
            // Here x is at a clear pixel or the row's end, so the loop's own step skips nothing
            // that is set.
            if (x > start)
                canvas.Fill(stencil.x + start, stencil.x + x, y, colour);
        }
    }
}

}  // namespace qv
