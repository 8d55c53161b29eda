// The CGM elements that set how lines, areas, markers and text are drawn.

#include <cmath>

#include "readers/metafile/cgm/state.h"

namespace qv {
namespace {

// Stands for a flat tint in place of a hatch.
constexpr int kTintIndex = 0x5555;

// Type -1 lies outside the table and is tested first. Type 2 picks kDashedLine, and a type that
// the table lacks is drawn solid.
std::int16_t LineStyleOf(int type) {
    constexpr int kLongDash = -1;
    constexpr std::int16_t kStyles[] = {kSolidLine,  kSolidLine,   kDashedLine,
                                        kDottedLine, kDashDotLine, kDashDotDotLine};
    return type == kLongDash ? kDashedLine : ElementOr(kStyles, type, kSolidLine);
}

// The width mode must have been read before the width, as the conversion happens here and is not
// redone when the mode changes later. A scaled width counts thousandths of the picture's width:
// with an extent 32767 wide, a width of 2 becomes about 64 units. The extent may run from right to
// left, which is why its absolute value is taken.
void ReadWidth(const CgmState& cgm, FieldReader& in, CgmPen& pen) {
    const int width = in.I16();
    pen.width = Saturate<std::int16_t>(pen.scaledWidth ? width * std::abs(cgm.vdcWidth / 1000) : width);
}

FillStyle FillStyleOf(const CgmFill& fill) {
    using namespace hatch;
    constexpr FillStyle kHatches[] = {kDiagonalCross, kHorizontal, kVertical,      kFalling,
                                      kRising,        kCross,      kDiagonalCross, kFine};
    switch (fill.interior) {
    case CgmInterior::Hollow:
    case CgmInterior::Empty: return FillStyle::Hollow;
    case CgmInterior::Pattern: return kFine;
    case CgmInterior::Hatch:
        // A tint is filled solid because its density is already mixed into the fill colour by
        // CgmEmitFillColour.
        return fill.hatchIndex == kTintIndex ? FillStyle::Solid : ElementOr(kHatches, fill.hatchIndex, kDiagonalCross);
    default: return FillStyle::Solid;
    }
}

void EmitFill(CgmState& cgm) {
    // The style is kept as well as emitted, since CgmDrawMarkers switches to a solid fill and
    // needs this value to put back. The colour goes out too, because it depends on the interior
    // and the density.
    cgm.fill.style = FillStyleOf(cgm.fill);
    CgmEmitFillColour(cgm);
    cgm.out.Set(op::FillStyle{cgm.fill.style});
}

// Indices from -15 to -10 are tints: -12 is at offset 3 and gives 25 percent. Every other index
// gets 100 percent and is mapped to a standard hatch, as 1 to 6, or kept if the table lacks it.
// The density must be worked out first, as the index is then overwritten.
void TranslateFreelanceHatch(CgmFill& fill) {
    constexpr int kLightestTint = -15;
    constexpr int kDensities[] = {3, 6, 12, 25, 50, 75};
    constexpr int kStandardIndices[] = {0, 6, 3, 3, 4, 4};
    fill.densityPercent = ElementOr(kDensities, fill.hatchIndex - kLightestTint, 100);
    fill.hatchIndex =
        fill.densityPercent < 100 ? kTintIndex : ElementOr(kStandardIndices, fill.hatchIndex, fill.hatchIndex);
}

// The indices are sparse and partly negative, so they are searched for as pairs: -12 becomes 2,
// while an unlisted index such as 5 passes unchanged.
int StandardHatchOfGss(int index) {
    constexpr std::pair<int, int> kHatches[] = {{-12, 2}, {-11, 3}, {-10, 4}, {-9, 5}, {-8, 1},
                                                {-7, 6},  {-3, 7},  {-2, 7},  {-1, 3}, {6, 4}};
    const auto found = std::ranges::find(kHatches, index, &std::pair<int, int>::first);
    return found != std::end(kHatches) ? found->second : index;
}

void SetHatchIndex(CgmState& cgm, int index) {
    cgm.fill.hatchIndex = index;
    if (cgm.producer.Has(CgmProducer::Freelance))
        TranslateFreelanceHatch(cgm.fill);
    if (cgm.producer.Has(CgmProducer::Gss))
        cgm.fill.hatchIndex = StandardHatchOfGss(cgm.fill.hatchIndex);
    // With another interior the index is only stored. It takes effect when an InteriorStyle
    // element selects hatching and calls EmitFill.
    if (cgm.fill.interior == CgmInterior::Hatch)
        EmitFill(cgm);
}

void SetOrientation(CgmState& cgm, FieldReader& in) {
    const Point up = ReadPoint(in);
    const Point base = ReadPoint(in);
    // The element must hold exactly two vectors. Anything shorter or longer leaves the angles in
    // force as they were.
    if (!in.Ok() || !in.AtEnd())
        return;
    const Angle baseline = CgmDirection(base.x, base.y);
    cgm.out.Set(op::TextAngle{baseline});
    // The up direction is stated relative to the baseline. Base (0, 1) is a quarter turn and up
    // (-1, 0) a half turn, so upright letters on a rising line still get a quarter turn.
    cgm.out.Set(op::CharUpAngle{static_cast<Angle>(CgmDirection(up.x, up.y) - baseline)});
}

// Runs after a change of font as well as of height, because the ratio of cell to capitals belongs
// to the typeface. Until the file gives a height, no size is emitted.
void SizeText(CgmState& cgm) {
    if (!cgm.text.capitals)
        return;
    cgm.text.size = CharSizeOfHeight(CgmCellHeight(cgm, *cgm.text.capitals));
    cgm.out.Set(cgm.text.size);
}

op::TextAlign ReadAlignment(FieldReader& in) {
    using H = HorizontalAlign;
    using V = VerticalAlign;
    constexpr H kHorizontal[] = {H::Left, H::Left, H::Centre, H::Right};
    constexpr V kVertical[] = {V::Baseline, V::Top, V::Cap, V::Middle, V::Baseline, V::Bottom};
    // The braces guarantee that the horizontal code is read before the vertical one. Vertical code
    // 3, for instance, gives Middle.
    return {ElementOr(kHorizontal, in.I16(), H::Left), ElementOr(kVertical, in.I16(), V::Baseline)};
}

void SetTextAttribute(CgmState& cgm, CgmElement element, FieldReader& in) {
    constexpr std::size_t kAlignmentSize = 12;
    switch (element) {
    case CgmElement::TextFontIndex:
        // An index that matches no font leaves the previous font and size in use.
        if (const std::int16_t id = in.I16(); FontFindById(cgm.source, id)) {
            cgm.out.Set(op::SelectFont{id});
            cgm.text.font = id;
            SizeText(cgm);
        }
        break;
    case CgmElement::CharacterHeight:
        if (in.Remaining() == sizeof(std::int16_t)) {
            cgm.text.capitals = in.I16();
            SizeText(cgm);
        }
        break;
    case CgmElement::CharacterOrientation: SetOrientation(cgm, in); break;
    case CgmElement::TextPath: cgm.text.path = CgmTextPath{in.I16()}; break;
    case CgmElement::TextAlignment:
        if (in.Remaining() <= kAlignmentSize)
            cgm.text.align = ReadAlignment(in);
        break;
    default: break;
    }
}

}  // namespace

Angle CgmDirection(int dx, int dy) {
    return AngleFromRadians(std::atan2(dy, dx));
}

// The translator sizes text by its cell, in the typeface that the settings name for the font.
const CgmFace& CgmCurrentFace(CgmState& cgm) {
    // Each font is measured once, at its first use. If its typeface cannot be opened or has no
    // capital height, the entry keeps the default ratio and is not tried again.
    const auto [known, added] = cgm.text.faces.try_emplace(cgm.text.font);
    if (added) {
        CgmFace& face = known->second;
        face.typeface = MeasuringTypeface(cgm.source, cgm.text.font);
        if (const double capitals = face.typeface.IsOpen() ? FontCapitalHeight(face.typeface) : 0; capitals > 0)
            face.cellPerCapitals = face.typeface.Header().height / capitals;
    }
    return known->second;
}

std::int16_t CgmCellHeight(CgmState& cgm, int capitals) {
    // With a ratio of 1.5, capitals 700 units high need a cell of 1050.
    return Saturate<std::int16_t>(std::round(capitals * CgmCurrentFace(cgm).cellPerCapitals));
}

// Line and edge settings are only stored as they are read and reach the output here, when
// something is drawn. Set drops what is already in force, so repeated calls add no operators.
void CgmUsePen(CgmState& cgm, const CgmPen& pen) {
    cgm.out.Set(op::LineColor{pen.colour});
    cgm.out.Set(op::LineStyle{pen.style});
    cgm.out.Set(op::LineWidth{pen.width});
}

void CgmSetAttribute(CgmState& cgm, CgmElement element, FieldReader& in) {
    switch (element) {
    case CgmElement::LineWidthMode: cgm.line.scaledWidth = in.U16() != 0; break;
    case CgmElement::EdgeWidthMode: cgm.edge.scaledWidth = in.U16() != 0; break;
    case CgmElement::MarkerSizeMode: cgm.marker.scaledSize = in.U16() != 0; break;
    case CgmElement::LineType: cgm.line.style = LineStyleOf(in.I16()); break;
    case CgmElement::EdgeType: cgm.edge.style = LineStyleOf(in.I16()); break;
    case CgmElement::LineWidth: ReadWidth(cgm, in, cgm.line); break;
    case CgmElement::EdgeWidth: ReadWidth(cgm, in, cgm.edge); break;
    case CgmElement::MarkerType: cgm.marker.type = in.I16(); break;
    case CgmElement::MarkerSize:
        // A scaled size is not read, and the markers keep the size they had.
        if (!cgm.marker.scaledSize)
            cgm.marker.size = in.U16();
        break;
    case CgmElement::InteriorStyle:
        cgm.fill.interior = CgmInterior{in.I16()};
        EmitFill(cgm);
        break;
    case CgmElement::HatchIndex: SetHatchIndex(cgm, in.I16()); break;
    case CgmElement::EdgeVisibility:
        cgm.edgesVisible = in.U16() != 0;
        cgm.out.Set(op::EdgeVisible{EdgesIf(cgm.edgesVisible)});
        break;
    // An element that is not handled here or in SetTextAttribute must leave the reader untouched,
    // since CgmParser::Interpret hands the same reader on to CgmDrawPrimitive.
    default: SetTextAttribute(cgm, element, in);
    }
}

}  // namespace qv
