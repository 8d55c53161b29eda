// The GEM records that set colours, fills, lines, markers and text.

#include "readers/metafile/gem/state.h"

namespace qv {
namespace {

// A pattern fill's first styles are tints; bitmaps follow.
constexpr int kTintsPerMille[] = {120, 240, 360, 480, 590, 730, 870, 1000};
constexpr int kFirstBitmapStyle = 9;
constexpr int kLastBitmapStyle = 24;
constexpr int kLargeBitmapStyle = 15;
constexpr int kFirstPatternId = 110;

// The index is kept beside the colour so that it can be sent on as an index later. One outside the
// palette gives a default colour.
GemColour IndexedColour(const GemState& gem, std::int16_t index) {
    const Palette& palette = gem.source.palette;
    return index >= 0 && index < std::ssize(palette) ? GemColour{palette[index], index} : GemColour{};
}

// Styles 9 to 24 map to ids 110 to 125, so style 15 is 116, and anything above 24 shares 125.
// Lower styles do not get here, since TintOf has turned them into tints.
Status LoadPattern(const Device& source, int styleIndex, op::FillPattern& pattern) {
    const int id = kFirstPatternId + std::min(styleIndex, kLastBitmapStyle) - kFirstBitmapStyle;
    return LoadFillPattern(source, id, styleIndex == kLargeBitmapStyle ? 16 : 8, pattern);
}

std::optional<int> TintOf(const GemFill& fill) {
    if (fill.interior != GemInterior::Pattern)
        return std::nullopt;
    // A stated density wins over the style. Without one, styles from 9 up return empty, which
    // tells GemEmitFill to use a bitmap.
    if (fill.densityPerMille || fill.styleIndex >= kFirstBitmapStyle)
        return fill.densityPerMille;
    // Style 1 is 120 per mille and style 3 is 360; an index the table does not cover counts as
    // full colour.
    return ElementOr(kTintsPerMille, fill.styleIndex - 1, 1000);
}

FillStyle PlainStyleOf(const GemFill& fill) {
    using namespace hatch;
    constexpr FillStyle kHatches[] = {kCross, kFalling, kFalling, kDiagonalCross, kVertical, kHorizontal,
                                      kCross, kRising,  kRising,  kDiagonalCross, kVertical, kHorizontal};
    switch (fill.interior) {
    case GemInterior::Hollow:
    case GemInterior::UserDefined: return FillStyle::Hollow;
    case GemInterior::Hatch: return ElementOr(kHatches, fill.styleIndex, kCross);
    // A tinted pattern ends here too: its tint is already blended into the fill colour, so the
    // style itself is solid.
    default: return FillStyle::Solid;
    }
}

void SetRgbColour(GemState& gem, const GemRecord& record) {
    enum Target { kFill = 1, kLineAndText = 2, kMarker = 3 };
    if (record.IntegerCount() < 3)
        return;
    // Without an index, the colour is later sent as RGB rather than as a palette entry.
    const GemColour colour{record.Colour(0), std::nullopt};
    switch (record.subFunction) {
    case kFill:
        gem.fill.colour = colour;
        GemEmitFill(gem);
        break;
    // Line, text and marker colours are only stored here, while a fill colour is emitted at once.
    case kLineAndText: gem.lineColour = gem.textColour = colour; break;
    case kMarker: gem.markerColour = colour; break;
    default: break;
    }
}

void SetFillAttribute(GemState& gem, const GemRecord& record) {
    const std::int16_t value = record.Integer(0);
    switch (record.opcode) {
    case GemOpcode::FillColour: gem.fill.colour = IndexedColour(gem, value); break;
    case GemOpcode::FillDensity: gem.fill.densityPerMille = value; break;
    case GemOpcode::FillInterior:
        gem.fill.interior = GemInterior{value};
        // A density lasts until the next interior or style record. After density 300, style 3 of a
        // pattern gives 360, not 300.
        gem.fill.densityPerMille.reset();
        break;
    case GemOpcode::FillStyleIndex:
        gem.fill.styleIndex = value;
        gem.fill.densityPerMille.reset();
        break;
    // GemSetAttribute passes every record through here, so those that do not concern the fill must
    // leave without emitting it again.
    default: return;
    }
    GemEmitFill(gem);
}

// Bold, light and italic choose another face of the family.
std::int16_t FaceWithEffects(std::int16_t face, int effects) {
    constexpr std::int16_t kSystemFace = 1;
    constexpr std::int16_t kSwissFaces[] = {2, 8, 5, 12, 7, 9, 6, 13};
    constexpr std::int16_t kDutchFaces[] = {14, 16, 14, 16, 15, 17, 15, 17};
    // Only the low three bits choose the face: effects 5 turn face 2 into 9 and face 14 into 17.
    const int style = effects & 7;
    // The results stay on their own side of 14, so a later effects record starts from the changed
    // face and still finds the same family. Effects 0 then lead back to 14 or 2.
    if (face >= kDutchFaces[0])
        return kDutchFaces[style];
    return face == 0 && style == 0 ? kSystemFace : kSwissFaces[style];
}

void SetCharHeight(GemState& gem, std::int64_t height) {
    gem.charSize = CharSizeOfHeight(Saturate<std::int16_t>(height));
    gem.out.Set(gem.charSize);
}

void SelectFace(GemState& gem, std::int16_t face) {
    // Remembered because a later effects record picks its face from this one.
    gem.fontId = face;
    gem.out.Set(op::SelectFont{face});
}

void SetTextAttribute(GemState& gem, const GemRecord& record) {
    using H = HorizontalAlign;
    using V = VerticalAlign;
    constexpr H kHorizontal[] = {H::Left, H::Centre, H::Right};
    constexpr V kVertical[] = {V::Baseline, V::Middle, V::Cap, V::Bottom, V::Bottom, V::Top};
    constexpr std::int64_t kPageUnitsPerInch = 254;
    constexpr int kPointsPerInch = 72;

    const std::int16_t value = record.Integer(0);
    switch (record.opcode) {
    case GemOpcode::TextColour: gem.textColour = IndexedColour(gem, value); break;
    case GemOpcode::CharacterHeight: SetCharHeight(gem, record.Vertex(0).y); break;
    case GemOpcode::PointSize:
        // The height is the point size as a share of the page, scaled to the window. With a page
        // height of 2540 and a window height of 7200, 12 points give 254 * 12 * 7200 / (2540 * 72)
        // = 120. A page height of 0 would divide by zero, so the record is passed over.
        if (gem.pageHeight != 0)
            SetCharHeight(gem, kPageUnitsPerInch * value * gem.windowHeight / (gem.pageHeight * kPointsPerInch));
        break;
    // The angle is stored in tenths of a degree, so 900 is a right angle.
    case GemOpcode::BaselineRotation: gem.out.Set(op::TextAngle{AngleFromDegrees(value / 10.0)}); break;
    case GemOpcode::TextFace: SelectFace(gem, value); break;
    case GemOpcode::TextEffects: SelectFace(gem, FaceWithEffects(gem.fontId, value)); break;
    case GemOpcode::TextAlignment:
        if (record.IntegerCount() == 2)
            gem.out.Set(op::TextAlign{ElementOr(kHorizontal, value, H::Left),
                                      ElementOr(kVertical, record.Integer(1), V::Baseline)});
        break;
    default: break;
    }
}

void SetLineAttribute(GemState& gem, const GemRecord& record) {
    constexpr std::int16_t kLineStyles[] = {kSolidLine,   kSolidLine,  kLongDashedLine, kDottedLine,
                                            kDashDotLine, kDashedLine, kDashDotDotLine};
    constexpr int kArrow = 1;
    const std::int16_t value = record.Integer(0);
    switch (record.opcode) {
    case GemOpcode::LineColour: gem.lineColour = IndexedColour(gem, value); break;
    // The width is the x of a vertex, not an integer of the record, and is only stored here;
    // GemUsePen is what sends a width out.
    case GemOpcode::LineWidth: gem.lineWidth = record.Vertex(0).x; break;
    case GemOpcode::LineType:
        // Types 0 and 1 are both solid, 2 is long dashed, and a type beyond the table falls back
        // to solid.
        if (record.IntegerCount() > 0)
            gem.out.Set(op::LineStyle{ElementOr(kLineStyles, value, kSolidLine)});
        break;
    case GemOpcode::LineEnds:
        if (record.IntegerCount() == 2) {
            gem.arrowAtStart = value == kArrow;
            // Only the value 1 makes an arrow; other end shapes count as plain ends.
            gem.arrowAtEnd = record.Integer(1) == kArrow;
        }
        break;
    case GemOpcode::Perimeter: gem.fill.outlined = value != 0; break;
    default: break;
    }
}

void SetMarkerAttribute(GemState& gem, const GemRecord& record) {
    constexpr std::int16_t kDot = 1;
    constexpr std::int16_t kLastType = 6;
    const std::int16_t value = record.Integer(0);
    if (record.opcode == GemOpcode::MarkerColour)
        gem.markerColour = IndexedColour(gem, value);
    if (record.opcode == GemOpcode::MarkerType && record.IntegerCount() == 1)
        gem.markerType = value > kDot && value <= kLastType ? value : kDot;
    if (record.opcode == GemOpcode::MarkerHeight && record.vertices.size() == 1)
        gem.out.Set(op::MarkerSize{record.Vertex(0).y});
}

}  // namespace

void GemUsePen(GemState& gem, const GemColour& colour, std::int16_t width) {
    // A colour that came from the palette goes out as its index, one set by RGB as its value.
    colour.index ? gem.out.Set(op::LineColorIndex{*colour.index}) : gem.out.Set(op::LineColor{colour.rgb});
    gem.out.Set(op::LineWidth{width});
}

// The colour always goes out again, since a destination without patterns has replaced it by a pattern's average.
void GemEmitFill(GemState& gem) {
    const GemFill& fill = gem.fill;
    const std::optional<int> tint = TintOf(fill);
    // A tint has to be mixed with white, which an index cannot express, so a tinted fill goes out
    // as RGB even if its colour has an index. Tint 360 takes 640 parts of white in 1000; no tint
    // takes none.
    if (fill.colour.index && !tint)
        gem.out.Emit(op::FillColorIndex{*fill.colour.index});
    else
        gem.out.Emit(op::FillColor{Blend(fill.colour.rgb, kWhite, 1000 - tint.value_or(1000), 1000)});

    // Past this point the fill is a pattern with neither a density nor a tint style, so its style
    // index is at least 9, as LoadPattern needs.
    if (fill.interior != GemInterior::Pattern || tint)
        return gem.out.Emit(op::FillStyle{PlainStyleOf(fill)});
    op::FillPattern pattern;
    gem.out.Keep(LoadPattern(gem.source, fill.styleIndex, pattern));
    gem.out.Emit(pattern);
}

void GemSetAttribute(GemState& gem, const GemRecord& record) {
    if (record.opcode == GemOpcode::RgbColour)
        SetRgbColour(gem, record);
    // Each setter picks out its own opcodes and ignores the rest, so a new opcode only needs a
    // case in the setter it belongs to.
    SetLineAttribute(gem, record);
    SetMarkerAttribute(gem, record);
    SetFillAttribute(gem, record);
    SetTextAttribute(gem, record);
}

}  // namespace qv
