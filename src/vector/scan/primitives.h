// Lines, filled polygons and images on a Canvas. Each costs only what lies in the present strip.

#pragma once

#include <optional>
#include <span>
#include <vector>

#include "vector/scan/canvas.h"
#include "vector/scan/edge_table.h"
#include "vector/scan/patterns.h"

namespace qv {

// The far edges of a drawing's box map onto the row and column just past the picture. A view keeps a thin line that
// lies wholly on one of them on the last row or column instead, where it shows.
constexpr int kWidestHiddenLine = 2;  // In pixels: a wider line already shows on the last row or column.

// Moves each point that lies on a far edge together with a neighbour, so on a line along it, onto the last column or
// row; `end` holds the column and the row past the picture. Says whether any point moved.
template <class Spot>
bool OntoFarEdges(std::span<Spot> points, Spot end) {
    using Coordinate = decltype(end.x);
    bool moved = false;
    for (Coordinate Spot::*axis : {&Spot::x, &Spot::y}) {
        const auto onEdge = [&](std::size_t i) { return i < points.size() && points[i].*axis == end.*axis; };
        // Each point is judged by its neighbours as they were; the one before may have moved already.
        bool previousOnEdge = false;
        for (std::size_t i = 0; i < points.size(); ++i) {
            const bool here = onEdge(i);
            if (here && (previousOnEdge || onEdge(i + 1))) {
                points[i].*axis = static_cast<Coordinate>(end.*axis - 1);
                moved = true;
            }
            previousOnEdge = here;
        }
    }
    return moved;
}

struct Pen {
    ColourIndex colour = 0;
    int width = 1;
    const DashPattern* dashes = nullptr;
};

struct Brush {
    ColourIndex colour = 0;
    const FillPatternRecord* pattern = nullptr;
    std::optional<ColourIndex> background;  // Of the pattern; without it, what is there shows through.
};

// Both ends are drawn, and the dashes start anew. A point on the picture's far edge is drawn on its last column or row.
void ScanDrawLine(Canvas& canvas, const Pen& pen, Point from, Point to);
void ScanDrawPolyline(Canvas& canvas, const Pen& pen, std::span<const Point> points);
void ScanDrawOutline(Canvas& canvas, const Pen& pen, std::span<const Point> polygon);

// Fills the pixels whose centres lie inside the polygon: of a box, its smallest row and column but not its largest.
void ScanConvFillPolygon(Canvas& canvas, const Brush& brush, std::span<const Point> polygon, EdgeTable& edges);

// The band's pixels are colour indexes. Those with a set entry in `transparent` are not painted.
void ScanPaintBand(Canvas& canvas, const Band& band, const std::vector<bool>& transparent);

// Rows of bits, the first pixel highest, of which the set ones are painted.
struct Stencil {
    int x = 0;
    int y = 0;
    int width = 0;
    int rows = 0;
    std::size_t rowBytes = 0;
    Bytes bits;
};

void ScanPaintStencil(Canvas& canvas, const Stencil& stencil, ColourIndex colour);

}  // namespace qv
