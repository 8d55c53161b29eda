// Decides for each string whether the destination draws it, and places it when the destination cannot align.

#include <cmath>

#include "platform/code_page.h"
#include "vector/geometry/angles.h"
#include "vector/text/text_state.h"
#include "vector/xform/engine.h"
#include "vector/xlat/drawing.h"
#include "vector/xlat/handlers.h"

namespace qv {
namespace {

constexpr std::uint16_t kLeftBit = 0x0001;
constexpr std::uint16_t kBottomBit = 0x0100;
constexpr std::uint16_t kBaselineBit = 0x0200;

// An angle that came from whole degrees may be this much short of a quarter turn, or over it.
constexpr int kQuarterTurnShort = 9;
constexpr int kQuarterTurnOver = 8;

enum class Visibility { Hidden, Cut, Whole };

NativeAngles NativeAnglesOf(const XlatState& state) {
    if (!BothDeclareAlike(state, Gop::Text))
        return NativeAngles::None;
    const Cap* cap = CapFindCode(state.dest, Gop::TextAngle);
    const Agreement agreement = AgreementOn(state, Gop::TextAngle);
    if (agreement == Agreement::Same)
        return NativeAngles::Any;
    if (!cap)  // The destination cannot be told an angle, so turned text is drawn in strokes.
        return NativeAngles::Level;
    const NativeAngles declared{cap->value};
    if (declared >= NativeAngles::Level && declared <= NativeAngles::Any)
        return declared;
    return agreement == Agreement::Undeclared ? NativeAngles::Level : NativeAngles::None;
}

std::uint16_t EmulatedAlignments(const XlatState& state) {
    const Agreement agreement = AgreementOn(state, Gop::TextAlign);
    if (agreement == Agreement::Undeclared || agreement == Agreement::Same)
        return 0;
    const Cap* cap = CapFindCode(state.dest, Gop::TextAlign);
    if (!cap || (cap->value & kLeftBit) == 0 || (cap->value & (kBottomBit | kBaselineBit)) == 0)
        return kNoNativeAlignment;
    return CapFindCode(state.source, Gop::TextAlign)->value & ~cap->value;
}

auto RecodingOf(const XlatState& state) -> std::string (*)(std::string_view) {
    constexpr std::size_t kDecidingLetter = 2;  // Of TOANSI and TOOEM.
    const std::string name = TagGet(*state.source.tags, state.source.key + state.dest.key + "CSCVT").value_or("");
    const char letter = name.size() > kDecidingLetter ? name[kDecidingLetter] : '\0';
    return letter == 'A' ? OemToAnsi : letter == 'O' ? AnsiToOem : nullptr;
}

bool IsNativeAngle(NativeAngles native, Angle angle) {
    switch (native) {
    case NativeAngles::Any: return true;
    case NativeAngles::Level: return angle == 0;
    case NativeAngles::QuarterTurns: {
        const auto shifted = static_cast<Angle>(angle + kQuarterTurnShort);
        return angle == 0 ||
               (shifted >= kQuarterTurn && shifted % kQuarterTurn <= kQuarterTurnShort + kQuarterTurnOver);
    }
    default: return false;
    }
}

bool EmulatesAlignment(const TextState& text) {
    const int bits = static_cast<int>(text.align.horizontal) | static_cast<int>(text.align.vertical) << 8;
    return text.emulatedAlignments == kNoNativeAlignment || (bits & text.emulatedAlignments) != 0;
}

// An up vector below the baseline mirrors the glyphs along it.
Status XlatCharUpAngle(XlatState& state, OpView op) {
    op::CharUpAngle up;
    QV_TRY(ReadOp(op, up));
    state.text->side = static_cast<std::int16_t>(up.value) < 0 ? GlyphSide::Mirrored : GlyphSide::Front;
    return BothDeclareAlike(state, Gop::CharUpAngle) ? state.Pass(op) : Status::Ok;
}

bool SeesPlaneFromBehind(const XlatState& state) {
    return state.engine && !DrawsTextIn3D(state) && XfObjectMirrors(*state.engine);
}

// Mirrored glyphs are drawn here, unless the destination takes the up angle that mirrors them.
bool MirrorsInStrokes(const XlatState& state) {
    return SeesPlaneFromBehind(state) ||
           (state.text->side == GlyphSide::Mirrored && !BothDeclareAlike(state, Gop::CharUpAngle));
}

Status XlatPassTextAlign(XlatState& state, op::TextAlign align) {
    state.text->align = align;
    return EmulatesAlignment(*state.text) ? Status::Ok : state.Write(align);
}

// Where the destination must be told to start, when it cannot align the text itself.
Point AlignedStart(const XlatState& state, std::string_view string) {
    const TextState& text = *state.text;
    const TpfHeader& header = text.typeface.Header();
    WidePoint offset = AlignmentOffset(text.align, string, text.typeface);
    // A destination without baseline alignment stands its text on the bottom of the cell.
    if ((text.emulatedAlignments & (kLeftBit | kBottomBit | kBaselineBit)) == kBaselineBit &&
        text.align.vertical != VerticalAlign::Bottom)
        offset.y += header.ascent - header.height;
    return TextOffset(state.current, text.typeface, TextStyleOf(state), offset);
}

// The character cell in destination units, once the typeface is open.
CellSize CurrentCell(const XlatState& state) {
    const op::CharSize& size = state.text->size;
    return FontCellSize(state.text->typeface, size.width, size.height);
}

// Where the box lies to an upright clip rectangle.
Visibility BoxVisibility(Rect box, Rect clip) {
    if (box.right < clip.left || box.left > clip.right || box.bottom < clip.top || box.top > clip.bottom)
        return Visibility::Hidden;
    const bool inside =
        box.left >= clip.left && box.right <= clip.right && box.top >= clip.top && box.bottom <= clip.bottom;
    return inside ? Visibility::Whole : Visibility::Cut;
}

// The same for a rectangle that the picture turns, which holds the box when it holds all four corners.
Visibility BoxVisibility(Rect box, const ClipRegion& region) {
    const std::array<Point, 4> corners{
        {{box.left, box.top}, {box.right, box.top}, {box.right, box.bottom}, {box.left, box.bottom}}};
    if (ClipPolygon(corners, region).empty())
        return Visibility::Hidden;
    const auto isInside = [&](Point corner) {
        Point end = corner;
        return ClipLine(corner, end, region);
    };
    return std::ranges::all_of(corners, isInside) ? Visibility::Whole : Visibility::Cut;
}

// By a box that takes every character as average; turned text may reach as far in any direction.
Visibility VisibilityAt(const XlatState& state, Point start, std::size_t length) {
    if (!state.OwnClipping())
        return Visibility::Whole;
    const CellSize cell = CurrentCell(state);
    const auto width = static_cast<std::int64_t>(std::ceil(std::abs(cell.width) * static_cast<double>(length)));
    const auto up = static_cast<std::int64_t>(std::ceil(std::abs(cell.height))) + (state.textAngle == 0 ? 0 : width);
    const Point min = MakePoint(start.x - (state.textAngle == 0 ? 0 : up), start.y - up);
    const Point max = MakePoint(start.x + (state.textAngle == 0 ? width : up), start.y + up);
    const Rect box{min.x, min.y, max.x, max.y};
    const Visibility visibility = IsQuarterTurnMultiple(state.xform.angle) ? BoxVisibility(box, state.clip)
                                                                           : BoxVisibility(box, state.OwnClipRegion());
    return visibility == Visibility::Cut && state.ScanConverterCuts() ? Visibility::Whole : visibility;
}

void NoteExtent(XlatState& state, TextKind kind, Point start, Point end) {
    if (state.dest.key == kDisplayKey)
        state.dest.textExtents.push_back(
            {state.text->fontId,
             kind,
             {start.x, MakePoint(0, std::round(start.y - CurrentCell(state).height)).y, end.x, end.y}});
}

Status XlatPassText(XlatState& state, const op::Text& string) {
    const TextState& text = *state.text;
    const bool emulated = EmulatesAlignment(text);
    const Point start = emulated ? AlignedStart(state, string.text) : state.current;
    const Visibility visibility = VisibilityAt(state, start, string.text.size());
    if (visibility != Visibility::Whole)
        return visibility == Visibility::Cut ? XlatTextToStrokes(state, string.text) : Status::Ok;

    if (emulated && text.emulatedAlignments != kNoNativeAlignment)
        QV_TRY(state.Write(op::TextAlign{}));
    if (emulated)
        QV_TRY(XlatMoveOut(state, start));
    NoteExtent(
        state, TextKind::Passed, start,
        MakePoint(std::round(start.x + CurrentCell(state).width * static_cast<double>(string.text.size())), start.y));
    return state.Write(string);
}

}  // namespace

Status TextNew(XlatState& state) {
    const Device& source = state.source;
    state.text = std::make_unique<TextState>();
    TextState& text = *state.text;
    text.strokesForced = TagIsExactlyOn(*source.tags, state.dest.key + "STK");
    text.nativeAngles = NativeAnglesOf(state);
    text.emulatedAlignments = EmulatedAlignments(state);
    text.recode = RecodingOf(state);
    XlatReadSizeFactors(state, nullptr);
    if (state.dest.key == kDisplayKey)
        state.dest.textExtents.clear();

    const bool passesCells = BothDeclareAlike(state, Gop::CellText);
    InstallHandler(state, Gop::Text, Typed<XlatText>);
    InstallHandler(state, Gop::TextAlign, Typed<XlatPassTextAlign>);
    InstallHandler(state, Gop::CharUpAngle, XlatCharUpAngle);
    InstallHandler(state, Gop::SelectFont, Typed<XlatSelectFont>);
    InstallHandler(state, Gop::CharSize, XlatCharSize);
    InstallHandler(state, Gop::AltCharSize, XlatCharSize);
    InstallHandler(state, Gop::CellText, passesCells ? XlatPassCellText : Typed<XlatCellTextToText>);

    const std::string name = DrawsTextIn3D(state) ? std::string{kDefaultTypeface} : DefaultTypefaceName(source);
    text.chosen = {.name = name};
    return FontExists(name) || FontExists(kDefaultTypeface) ? Status::Ok : Status::FontNotFound;
}

bool DrawsTextIn3D(const XlatState& state) {
    return state.transformMode && state.source.flags.Has(DeviceFlag::View3D);
}

TextStyle TextStyleOf(const XlatState& state) {
    const bool mirrored = (state.text->side == GlyphSide::Mirrored) != SeesPlaneFromBehind(state);
    return {state.text->size.width, state.text->size.height, state.textAngle,
            state.dest.flags.Has(DeviceFlag::YDown) ? YAxis::Down : YAxis::Up,
            mirrored ? GlyphSide::Mirrored : GlyphSide::Front};
}

Status XlatText(XlatState& state, op::Text string) {
    QV_TRY(TextOpenTypeface(*state.text));
    const TextState& text = *state.text;
    if (text.recode)
        string.text = text.recode(string.text);
    if (DrawsTextIn3D(state))
        return StgText(state, string.text);
    if (text.strokesForced || text.stroked || !IsNativeAngle(text.nativeAngles, state.textAngle) ||
        MirrorsInStrokes(state))
        return XlatTextToStrokes(state, string.text);
    return XlatPassText(state, string);
}

Status XlatTextToStrokes(XlatState& state, std::string_view string) {
    const TpfFont& typeface = state.text->typeface;
    const TextStyle style = TextStyleOf(state);
    const Point start =
        TextOffset(state.current, typeface, style, AlignmentOffset(state.text->align, string, typeface));
    NoteExtent(state, TextKind::Drawn, start,
               TextOffset(start, typeface, style, {FontTextAdvance(string, typeface), 0}));
    if (VisibilityAt(state, start, string.size()) == Visibility::Hidden)
        return Status::Ok;

    const FillStyle fillStyle = state.fillStyle;
    QV_TRY(XlatUseFillStyle(state, FillStyle::Solid));
    QV_TRY(typeface.IsTrueType() ? TextToOutlines(state, string, start) : XlatDrawGlyphs(state, string, start));
    return XlatUseFillStyle(state, fillStyle);
}

}  // namespace qv
