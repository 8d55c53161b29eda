// For each operator: how it passes, how it is converted, and how it is emulated.

#include "vector/xlat/handlers.h"

namespace qv {
namespace {

// Chooses a handler for each operator code by comparing what the source and the destination
// declare in their CapLists. InstallHandlers asks Choose for each code; Choose finds the
// operator's Slot and lets AgreementOn pick the column, while a code that the source does not
// declare gets XlatOpUndeclared whatever its Slot says. TakePointLimit then sets the limit that
// the drawing functions split by. InstallHandler can replace single rows, but only after
// InstallHandlers, which overwrites them.
struct Slot {
    Gop code;
    XlatHandler same;        // Both sides declare it with one value.
    XlatHandler otherValue;  // The destination declares it with another.
    XlatHandler lacking;     // The destination does not declare it.
};

// Equal declarations do not settle the matter, as a figure flavour other than 0 still asks for
// collecting. The state is consulted at each operator, not when the table is filled.
Status PathBeginPassed(XlatState& state, OpView op) {
    return XlatCollectsFigures(state) ? XlatPathBegin(state, op) : XlatPassRaw(state, op);
}

// Asks the same question as PathBeginPassed, so a figure that was collected is also emitted here,
// and one whose start was passed on has its end passed on too.
Status PathEndPassed(XlatState& state, OpView op) {
    return XlatCollectsFigures(state) ? XlatEmitFigure(state, op) : XlatPassRaw(state, op);
}

// Serves both kinds of band. A destination without PixmapBand loses the band with a warning, but
// the translation goes on.
Status BandLacking(XlatState& state, OpView op) {
    return state.DestHas(Gop::PixmapBand) ? StgRasterConvert(state, op) : StgWarnRasterLost(state, op);
}

// Any other operator that the source declares is passed as it is, or else dropped.
// clang-format off
constexpr Slot kSlots[] = {
    {Gop::MoveTo,         Typed<XlatPassMove>,       XlatDrop,                       XlatDrop},
    {Gop::LineTo,         Typed<XlatPassLine>,       XlatDrop,                       XlatDrop},
    {Gop::Polygon,        Typed<XlatPassPolygon>,    Typed<XlatPassPolygon>,         Typed<XlatPassPolygon>},
    {Gop::Polyline,       Typed<XlatPassPolyline>,   Typed<XlatPassPolyline>,        Typed<XlatPassPolyline>},
    {Gop::Bezier,         Typed<XlatPassBezier>,     Typed<XlatFlattenBezier>,       Typed<XlatFlattenBezier>},
    {Gop::BezierTo,       Typed<XlatPassBezierTo>,   Typed<XlatFlattenBezierTo>,     Typed<XlatFlattenBezierTo>},
    {Gop::Arc,            Typed<XlatPassArc>,        Typed<XlatRestrictedArc>,       Typed<XlatFlattenArc>},
    {Gop::Pie,            Typed<XlatPassPie>,        Typed<XlatRestrictedPie>,       Typed<XlatFlattenPie>},
    {Gop::ArcClosed,      Typed<XlatPassArcClosed>,  Typed<XlatRestrictedArcClosed>, Typed<XlatFlattenArcClosed>},
    {Gop::PathBegin,      PathBeginPassed,           XlatPathBegin,                  XlatPathBegin},
    {Gop::PathEnd,        PathEndPassed,             XlatEmitFigure,                 XlatEmitFigure},

    {Gop::Marker,         Typed<XlatPassMarker>,     Typed<XlatEmulMarker>,          Typed<XlatEmulMarker>},
    {Gop::PolyMarker,     Typed<XlatPassPolymarker>, Typed<XlatEmulPolymarker>,      Typed<XlatEmulPolymarker>},
    {Gop::MarkerSize,     Typed<XlatPassMarkerSize>, Typed<XlatKeepMarkerSize>,      Typed<XlatKeepMarkerSize>},

    {Gop::ClipRect,       Typed<XlatPassClipRect>,   Typed<XlatKeepClipRect>,        Typed<XlatKeepClipRect>},
    {Gop::Page,           Typed<XlatPassPage>,       XlatEmulPage,                   XlatEmulPage},
    {Gop::LineWidth,      Typed<XlatPassLineWidth>,  XlatDrop,                       XlatDrop},
    {Gop::LineStyle,      XlatPassAttr,              XlatEmulAttr,                   XlatEmulAttr},
    {Gop::FillStyle,      XlatPassAttr,              XlatEmulAttr,                   XlatEmulAttr},
    {Gop::EdgeVisible,    XlatPassAttr,              XlatEmulAttr,                   XlatEmulAttr},
    {Gop::BkMode,         XlatPassAttr,              XlatDrop,                       XlatDrop},
    {Gop::TextAngle,      XlatPassAttr,              XlatPassAttr,                   XlatEmulAttr},
    {Gop::CharAngle,      XlatPassAttr,              XlatDrop,                       XlatDrop},

    {Gop::LineColor,      XlatPassColor,             XlatColorToIndex,               XlatColorToIndex},
    {Gop::FillColor,      XlatPassColor,             XlatColorToIndex,               XlatColorToIndex},
    {Gop::BkColor,        XlatPassColor,             XlatColorToIndex,               XlatColorToIndex},
    {Gop::LineColorIndex, XlatPassColorIndex,        XlatIndexToColor,               XlatIndexToColor},
    {Gop::FillColorIndex, XlatPassColorIndex,        XlatIndexToColor,               XlatIndexToColor},
    {Gop::BkColorIndex,   XlatPassColorIndex,        XlatIndexToColor,               XlatIndexToColor},
    {Gop::FillPattern,    Typed<XlatPassPattern>,    Typed<XlatEmulPattern>,         Typed<XlatEmulPattern>},
    {Gop::PageColor,      Typed<XlatPassPageColor>,  Typed<XlatEmulPageColor>,       Typed<XlatEmulPageColor>},

    {Gop::BitmapBand,     StgRasterOp,               BandLacking,                    BandLacking},
    {Gop::PixmapBand,     StgRasterConvert,          BandLacking,                    BandLacking},
    {Gop::PixelSize,      Typed<StgBitmapPlace>,     Typed<StgKeepPixelSize>,        Typed<StgKeepPixelSize>},
    {Gop::Palette,        Typed<StgSetPalette>,      Typed<StgPaletteMap>,           Typed<StgPaletteMap>},
    {Gop::ColorMap,       Typed<StgColorIndex>,      XlatDrop,                       XlatDrop},

    {Gop::Ignored57,      XlatDrop,                  XlatDrop,                       XlatDrop},
    {Gop::Ignored58,      XlatDrop,                  XlatDrop,                       XlatDrop},
    {Gop{13},             XlatOpUndeclared,          XlatDrop,                       XlatDrop},
    {Gop{39},             XlatOpUndeclared,          XlatDrop,                       XlatDrop},
    {Gop{46},             XlatOpUndeclared,          XlatDrop,                       XlatDrop},
    {Gop{61},             XlatOpUndeclared,          XlatDrop,                       XlatDrop},
};
// clang-format on

XlatHandler Choose(const XlatState& state, Gop code) {
    const Slot* listed = std::ranges::find(kSlots, code, &Slot::code);
    // An operator without a row passes when both values agree and is dropped when they differ or
    // the destination lacks it.
    const Slot slot = listed != std::end(kSlots) ? *listed : Slot{code, XlatPassRaw, XlatDrop, XlatDrop};
    switch (AgreementOn(state, code)) {
    case Agreement::Same: return slot.same;
    case Agreement::OtherValue: return slot.otherValue;
    case Agreement::Lacking: return slot.lacking;
    default: return XlatOpUndeclared;
    }
}

// One limit serves both operators, and holds only against a source that states another.
void TakePointLimit(XlatState& state) {
    // A closed triangle takes four points, its first being repeated. XlatPolylineOut also advances
    // by one less than the limit, so a limit of 1 would never let it finish.
    constexpr std::size_t kSmallestLimit = 4;
    // When both operators state another value, the one of Polyline is taken last and stands.
    for (const Gop code : {Gop::Polygon, Gop::Polyline}) {
        // OtherValue also proves that the destination has an entry, so the lookup below can be
        // dereferenced.
        if (AgreementOn(state, code) != Agreement::OtherValue)
            continue;
        const std::size_t limit = CapFindCode(state.dest, code)->value;
        // A declared 0 means the largest size that is handled here, and other values are brought
        // into range: 2 becomes 4.
        state.pointLimit = limit == 0 ? kMaxPolyPoints : std::clamp(limit, kSmallestLimit, kMaxPolyPoints);
    }
}

}  // namespace

// Gives the first entry with this code, or null. The pointer leads into the device's own list and
// holds only as long as that list is unchanged.
const Cap* CapFindCode(const Device& device, Gop code) {
    const auto cap = std::ranges::find(device.capList, code, [](const Cap& entry) { return entry.op.Code(); });
    return cap == device.capList.end() ? nullptr : &*cap;
}

Agreement AgreementOn(const XlatState& state, Gop code) {
    const Cap* produced = CapFindCode(state.source, code);
    const Cap* accepted = CapFindCode(state.dest, code);
    // The source is tested first, so an operator that neither side declares counts as Undeclared,
    // which is an error, and not as Lacking, which is often just dropped or emulated.
    if (!produced)
        return Agreement::Undeclared;
    if (!accepted)
        return Agreement::Lacking;
    return produced->value == accepted->value ? Agreement::Same : Agreement::OtherValue;
}

// For an operator that the source does not declare, the request is silently ignored, and the row
// keeps reporting the error.
void InstallHandler(XlatState& state, Gop code, XlatHandler handler) {
    if (CapFindCode(state.source, code))
        state.handlers[code] = handler;
}

void InstallHandlers(XlatState& state) {
    // End needs no declaration in either CapList. The loop starts at 1 and so leaves row 0 alone.
    state.handlers[Gop::End] = XlatPassRaw;
    for (std::uint16_t code = 1; code < kGopCount; ++code)
        state.handlers[Gop{code}] = Choose(state, Gop{code});
    TakePointLimit(state);
}

// Also stands in the table for four listed codes that are refused even when both sides declare
// them alike.
Status XlatOpUndeclared(XlatState&, OpView) {
    return Status::UndeclaredOperator;
}

// Reports success, so that leaving out an operator does not stop the translation. Nothing is
// remembered of it either; operators whose values matter later have handlers of their own.
Status XlatDrop(XlatState&, OpView) {
    return Status::Ok;
}

Status XlatPassRaw(XlatState& state, OpView op) {
    return state.Pass(op);
}

}  // namespace qv
