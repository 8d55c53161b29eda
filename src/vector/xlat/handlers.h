// The translator's handlers outside text and transform mode. A Pass handler serves a destination that takes the
// operator; the others convert it, emulate it or only remember it.

#pragma once

#include "vector/xlat/xlat_state.h"

namespace qv {

// How the two CapLists stand on one operator code, whatever its point format.
enum class Agreement { Undeclared, Lacking, OtherValue, Same };

const Cap* CapFindCode(const Device& device, Gop code);
Agreement AgreementOn(const XlatState& state, Gop code);

inline bool BothDeclareAlike(const XlatState& state, Gop code) {
    return AgreementOn(state, code) == Agreement::Same;
}

// Replaces the row of an operator, provided that the source declares it.
void InstallHandler(XlatState& state, Gop code, XlatHandler handler);

// Fills every row of the handler table.
void InstallHandlers(XlatState& state);

Status XlatOpUndeclared(XlatState& state, OpView op);
Status XlatDrop(XlatState& state, OpView op);
Status XlatPassRaw(XlatState& state, OpView op);

// Attributes, the clip rectangle and pages.
Status XlatPassAttr(XlatState& state, OpView op);
Status XlatEmulAttr(XlatState& state, OpView op);
Status XlatPassLineWidth(XlatState& state, op::LineWidth width);
Status XlatPassClipRect(XlatState& state, op::ClipRect rect);
Status XlatKeepClipRect(XlatState& state, op::ClipRect rect);
Status XlatPassPage(XlatState& state, op::Page page);
Status XlatEmulPage(XlatState& state, OpView op);

// Lines, polygons and curves.
Status XlatPassMove(XlatState& state, op::MoveTo move);
Status XlatPassLine(XlatState& state, op::LineTo line);
Status XlatPassPolygon(XlatState& state, op::Polygon polygon);
Status XlatPassPolyline(XlatState& state, op::Polyline polyline);
Status XlatPassBezier(XlatState& state, op::Bezier curve);
Status XlatFlattenBezier(XlatState& state, op::Bezier curve);
Status XlatPassBezierTo(XlatState& state, op::BezierTo curve);
Status XlatFlattenBezierTo(XlatState& state, op::BezierTo curve);

// How many times a curve is halved.
int XlatCurveDepth(const XlatState& state);

// Figures. Whether they are collected, and not passed as they come, is settled by the CapLists.
bool XlatCollectsFigures(const XlatState& state);
Status XlatPathBegin(XlatState& state, OpView op);
Status XlatEmitFigure(XlatState& state, OpView op);

// When a destination draws an Arc, a Pie or an ArcClosed itself: the value with which it declares them.
enum class ArcRestriction : std::uint16_t {
    Unrotated = 1,
    QuarterTurn = 2,
    Circle = 4,
    Whole = 5,
    Never = 6,
    WholeCircle = 7,
    Centred = 11,  // A pie whose apex is its centre.
};

// The Restricted handlers pass a shape that meets the destination's restriction, and flatten any other.
Status XlatPassArc(XlatState& state, op::Arc arc);
Status XlatRestrictedArc(XlatState& state, op::Arc arc);
Status XlatFlattenArc(XlatState& state, op::Arc arc);
Status XlatPassPie(XlatState& state, op::Pie pie);
Status XlatRestrictedPie(XlatState& state, op::Pie pie);
Status XlatFlattenPie(XlatState& state, op::Pie pie);
Status XlatPassArcClosed(XlatState& state, op::ArcClosed ellipse);
Status XlatRestrictedArcClosed(XlatState& state, op::ArcClosed ellipse);
Status XlatFlattenArcClosed(XlatState& state, op::ArcClosed ellipse);

// Markers.
Status XlatPassMarker(XlatState& state, op::Marker marker);
Status XlatEmulMarker(XlatState& state, op::Marker marker);
Status XlatPassPolymarker(XlatState& state, op::PolyMarker markers);
Status XlatEmulPolymarker(XlatState& state, op::PolyMarker markers);
Status XlatPassMarkerSize(XlatState& state, op::MarkerSize size);
Status XlatKeepMarkerSize(XlatState& state, op::MarkerSize size);

// Colours. Each handler serves the line, fill and background forms of its operator.
Status XlatPassColor(XlatState& state, OpView op);
Status XlatColorToIndex(XlatState& state, OpView op);
Status XlatPassColorIndex(XlatState& state, OpView op);
Status XlatIndexToColor(XlatState& state, OpView op);
Status XlatPassPattern(XlatState& state, op::FillPattern pattern);
Status XlatEmulPattern(XlatState& state, op::FillPattern pattern);
Status XlatPassPageColor(XlatState& state, op::PageColor colour);
Status XlatEmulPageColor(XlatState& state, op::PageColor colour);

// Reads BVIS and BKGD, and starts the colour table of a destination that collects colours.
void XlatStartColours(XlatState& state);

// The colour, or the opposite of the background when it would vanish there.
Rgb ColourAvoidBackground(Rgb colour, const XlatState& state);

// The index in the colour table, while colours are collected.
IndexedColour XlatCollectColour(XlatState& state, Rgb colour);

// The source palette's entry; black when there is none.
Rgb XlatSourceColour(const XlatState& state, int index);

// These write a colour in whichever form the destination takes, and leave the state alone.
Status XlatWriteLineColour(XlatState& state, IndexedColour colour);
Status XlatWriteFillColour(XlatState& state, IndexedColour colour);

// Raster content.
Status StgBitmapPlace(XlatState& state, op::PixelSize size);
Status StgKeepPixelSize(XlatState& state, op::PixelSize size);
Status StgRasterOp(XlatState& state, OpView op);
Status StgRasterConvert(XlatState& state, OpView op);
Status StgWarnRasterLost(XlatState& state, OpView op);
Status StgSetPalette(XlatState& state, op::Palette palette);
Status StgPaletteMap(XlatState& state, op::Palette palette);
Status StgColorIndex(XlatState& state, op::ColorMap entry);

}  // namespace qv
