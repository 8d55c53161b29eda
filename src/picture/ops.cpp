// Writing point lists, and checking operators that come from outside.

#include "picture/ops.h"

#include "picture/band.h"
#include "picture/ops_3d.h"

namespace qv {

Status WritePoly(OpStream& stream, Gop code, std::span<const Point> points) {
    return stream.WriteData(code, EncodeOp(op::Polygon{BoundsOf(points), {points.begin(), points.end()}}));
}

Status CheckOp(OpView view) {
    if (Band band; IsBand(view.Code()))
        return ReadBand(view, band);
    if (view.word == Gop::AltCharSize)
        view.word = Gop::CharSize;
    QV_TRY(CheckOp3D(view));
    using namespace op;
    return VisitOp<MoveTo, LineTo, Polygon, Polyline, Pie, ClipRect, Arc, CharSize, SelectFont, LineColorIndex,
                   LineWidth, Bezier, TextAngle, CharUpAngle, CharAngle, LineStyle, LineColor, op::FillStyle,
                   FillColorIndex, FillColor, PixelSize, TextAlign, PolyMarker, MarkerSize, Marker, FillPattern,
                   EdgeVisible, BkColorIndex, BkColor, BkMode, CellText, ColorMap, BezierTo, ArcClosed, PageColor>(
        view, [](const auto&) {});
}

}  // namespace qv
