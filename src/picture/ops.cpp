// Writing point lists, and checking operators that come from outside.

#include "picture/ops.h"

#include <cmath>

#include "picture/band.h"
#include "picture/ops_3d.h"

namespace qv {

// Scales each edge of the band from the area's own corner, not from the band before. Bands that
// meet at a pixel row therefore round to the same unit, without gap or overlap. With a box from 0
// to 100 over 40 columns, a band of columns 10 to 20 lies from 25 to 50.
Rect AreaOfBand(const op::ImageArea& area, const BandShape& band) {
    const auto along = [](int from, int to, int pixel, int pixels) {
        // The signed difference also handles a box whose first corner has the larger coordinate.
        // An image of no pixels is divided by 1 instead of 0.
        return Saturate<std::int16_t>(from + std::lround(double(to - from) * pixel / std::max(pixels, 1)));
    };
    const Rect& box = area.box;
    return {along(box.left, box.right, band.x, area.columns), along(box.top, box.bottom, band.firstRow, area.rows),
            along(box.left, box.right, band.EndColumn(), area.columns),
            along(box.top, box.bottom, band.EndRow(), area.rows)};
}

Status WritePoly(OpStream& stream, Gop code, std::span<const Point> points) {
    // Polygon and Polyline share one payload layout, so the Polygon struct encodes both and `code`
    // alone tells them apart.
    return stream.WriteData(code, EncodeOp(op::Polygon{BoundsOf(points), {points.begin(), points.end()}}));
}

Status CheckOp(OpView view) {
    if (Band band; IsBand(view.Code()))
        return ReadBand(view, band);
    // Both codes are checked against the same payload; `view` is a copy, so the stream keeps its
    // word.
    if (view.word == Gop::AltCharSize)
        view.word = Gop::CharSize;
    // Ok here can also mean that the operator was not examined, hence the second check below.
    QV_TRY(CheckOp3D(view));
    using namespace op;
    // Reading the fields is the check itself, so the visitor has nothing to do.
    return VisitOp<MoveTo, LineTo, Polygon, Polyline, Pie, ClipRect, Arc, CharSize, SelectFont, LineColorIndex,
                   LineWidth, Bezier, TextAngle, CharUpAngle, CharAngle, LineStyle, LineColor, op::FillStyle,
                   FillColorIndex, FillColor, PixelSize, TextAlign, PolyMarker, MarkerSize, Marker, FillPattern,
                   EdgeVisible, BkColorIndex, BkColor, BkMode, CellText, ColorMap, BezierTo, ArcClosed, PageColor>(
        view, [](const auto&) {});
}

}  // namespace qv
