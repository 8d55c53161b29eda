// Decides for each string whether the destination draws it, and places it when the destination cannot align.

#include <cmath>
#include <numeric>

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

// Whether the plane of the text and the inserts that hold it show it mirrored. Text in a 3-D view needs no more: its
// strokes pass through the same matrices.
bool PictureMirrors(const XlatState& state) {
    return state.engine && !DrawsTextIn3D(state) && XfMirrors(*state.engine);
}

// Mirrored glyphs are drawn here, unless the destination takes the up angle that mirrors them.
bool MirrorsInStrokes(const XlatState& state) {
    return PictureMirrors(state) ||
           (state.text->side == GlyphSide::Mirrored && !BothDeclareAlike(state, Gop::CharUpAngle));
}

Status XlatPassTextAlign(XlatState& state, op::TextAlign align) {
    state.text->align = align;
    return EmulatesAlignment(*state.text) ? Status::Ok : state.Write(align);
}

// Where each character starts, from the start of the first; the last is the end of the text.
std::vector<Point> CharacterStarts(const XlatState& state, Point start, std::span<const std::int16_t> advances) {
    const YAxis yAxis = TextStyleOf(state).yAxis;
    std::vector<Point> starts{start};
    std::int64_t distance = 0;
    for (const std::int16_t advance : advances)
        starts.push_back(AlongLine(start, AngleToWholeDegreeRadians(state.textAngle), yAxis,
                                   static_cast<double>(distance += advance)));
    return starts;
}

// From the point that the text is aligned on, and `rise` design units higher. Spaced text is as long as its advances;
// other text as the typeface's widths.
Point StartOfBaseline(const XlatState& state, const op::Text& string, std::int64_t rise = 0) {
    const TextState& text = *state.text;
    const op::TextAlign& align = text.align;
    WidePoint offset = AlignmentOffset(align, string.Spacing().empty() ? string.text : "", text.typeface);
    offset.y += rise;
    const Point raised = TextOffset(state.current, text.typeface, TextStyleOf(state), offset);
    if (string.Spacing().empty())
        return raised;
    const double length = std::accumulate(string.advances.begin(), string.advances.end(), 0.0);
    const double share = align.horizontal == HorizontalAlign::Centre    ? -0.5
                         : align.horizontal == HorizontalAlign::Right   ? -1
                         : align.horizontal == HorizontalAlign::Percent ? align.horizontalPercent / 100.0
                                                                        : 0;
    return AlongLine(raised, AngleToWholeDegreeRadians(state.textAngle), TextStyleOf(state).yAxis,
                     std::trunc(share * length));
}

// Where the destination must be told to start, when it cannot align the text itself.
Point AlignedStart(const XlatState& state, const op::Text& string) {
    const TextState& text = *state.text;
    const TpfHeader& header = text.typeface.Header();
    // A destination without baseline alignment stands its text on the bottom of the cell.
    const bool onBottom = (text.emulatedAlignments & (kLeftBit | kBottomBit | kBaselineBit)) == kBaselineBit &&
                          text.align.vertical != VerticalAlign::Bottom;
    return StartOfBaseline(state, string, onBottom ? header.ascent - header.height : 0);
}

// From the source's units to the destination's, along the source's baseline. Each advance is the difference of two
// rounded distances from the start, so that the characters keep their places however long the text.
std::vector<std::int16_t> ScaledAdvances(const XlatState& state, std::span<const std::int16_t> advances) {
    constexpr double kProbe = 10000;
    const double radians = AngleToRadians(static_cast<Angle>(state.textAngle - state.xform.angle));
    const WidePoint probe =
        XformVector(state.xform, {std::llround(kProbe * std::cos(radians)), std::llround(kProbe * std::sin(radians))});
    const double scale = std::hypot(static_cast<double>(probe.x), static_cast<double>(probe.y)) / kProbe;
    std::vector<std::int16_t> scaled;
    std::int64_t distance = 0;
    for (const std::int16_t advance : advances) {
        const double before = std::round(scale * static_cast<double>(distance));
        distance += advance;
        scaled.push_back(Saturate<std::int16_t>(std::round(scale * static_cast<double>(distance)) - before));
    }
    return scaled;
}

// The character cell in destination units, once the typeface is open.
CellSize CurrentCell(const XlatState& state) {
    const op::CharSize& size = state.text->size;
    return FontCellSize(state.text->typeface, size.width, size.height);
}

using TextBox = std::array<Point, 4>;

// What the glyphs stand in: along the string's advance (spaced text's is that of its advances), from the face's
// descent below the baseline to its ascent above, turned with the text.
TextBox TextBoxAt(const XlatState& state, Point baseline, const op::Text& string) {
    const TpfFont& typeface = state.text->typeface;
    const TpfHeader& header = typeface.Header();
    const TextStyle style = TextStyleOf(state);
    const Point end = string.Spacing().empty()
                          ? TextOffset(baseline, typeface, style, {FontTextAdvance(string.text, typeface), 0})
                          : CharacterStarts(state, baseline, string.Spacing()).back();
    const auto at = [&](Point along, std::int64_t up) {
        const Point raised = TextOffset(baseline, typeface, style, {0, up});
        return MakePoint(raised.x + along.x - baseline.x, raised.y + along.y - baseline.y);
    };
    const std::int64_t descent = header.ascent - header.height;
    return {at(baseline, header.ascent), at(end, header.ascent), at(end, descent), at(baseline, descent)};
}

// Where the box lies to an upright clip rectangle.
Visibility BoxVisibility(const TextBox& corners, Rect clip) {
    const Rect box = BoundsOf(corners);
    if (box.right < clip.left || box.left > clip.right || box.bottom < clip.top || box.top > clip.bottom)
        return Visibility::Hidden;
    const bool inside =
        box.left >= clip.left && box.right <= clip.right && box.top >= clip.top && box.bottom <= clip.bottom;
    return inside ? Visibility::Whole : Visibility::Cut;
}

// The same for a rectangle that the picture turns, which holds the box when it holds all four corners.
Visibility BoxVisibility(const TextBox& corners, const ClipRegion& region) {
    if (ClipPolygon(corners, region).empty())
        return Visibility::Hidden;
    const auto isInside = [&](Point corner) {
        Point end = corner;
        return ClipLine(corner, end, region);
    };
    return std::ranges::all_of(corners, isInside) ? Visibility::Whole : Visibility::Cut;
}

Visibility VisibilityAt(const XlatState& state, Point baseline, const op::Text& string) {
    if (!state.OwnClipping())
        return Visibility::Whole;
    const TextBox box = TextBoxAt(state, baseline, string);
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
    const Point start = emulated ? AlignedStart(state, string) : state.current;
    const Visibility visibility = VisibilityAt(state, StartOfBaseline(state, string), string);
    if (visibility != Visibility::Whole)
        return visibility == Visibility::Cut ? XlatTextToStrokes(state, string.text, string.Spacing()) : Status::Ok;

    if (emulated && text.emulatedAlignments != kNoNativeAlignment)
        QV_TRY(state.Write(op::TextAlign{}));
    if (emulated)
        QV_TRY(XlatMoveOut(state, start));
    const Point end =
        string.Spacing().empty()
            ? MakePoint(std::round(start.x + CurrentCell(state).width * static_cast<double>(string.text.size())),
                        start.y)
            : CharacterStarts(state, start, string.advances).back();
    NoteExtent(state, TextKind::Passed, start, end);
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
    const bool mirrored = (state.text->side == GlyphSide::Mirrored) != PictureMirrors(state);
    return {state.text->size.width, state.text->size.height, state.textAngle,
            state.dest.flags.Has(DeviceFlag::YDown) ? YAxis::Down : YAxis::Up,
            mirrored ? GlyphSide::Mirrored : GlyphSide::Front};
}

Status XlatText(XlatState& state, op::Text string) {
    QV_TRY(TextOpenTypeface(*state.text));
    const TextState& text = *state.text;
    if (text.recode)
        string.text = text.recode(string.text);
    string.advances = ScaledAdvances(state, string.Spacing());
    if (DrawsTextIn3D(state))
        return StgText(state, string.text);
    if (text.strokesForced || text.stroked || !IsNativeAngle(text.nativeAngles, state.textAngle) ||
        MirrorsInStrokes(state))
        return XlatTextToStrokes(state, string.text, string.Spacing());
    return XlatPassText(state, string);
}

Status XlatTextToStrokes(XlatState& state, std::string_view string, std::span<const std::int16_t> advances) {
    const TpfFont& typeface = state.text->typeface;
    const TextStyle style = TextStyleOf(state);
    const op::Text spaced{.text = std::string{string}, .advances = {advances.begin(), advances.end()}};
    const Point start = StartOfBaseline(state, spaced);
    const std::vector<Point> starts = CharacterStarts(state, start, spaced.Spacing());
    NoteExtent(state, TextKind::Drawn, start,
               spaced.Spacing().empty() ? TextOffset(start, typeface, style, {FontTextAdvance(string, typeface), 0})
                                        : starts.back());
    if (VisibilityAt(state, start, spaced) == Visibility::Hidden)
        return Status::Ok;

    const auto draw = [&](std::string_view characters, Point origin) {
        return typeface.IsTrueType() ? TextToOutlines(state, characters, origin)
                                     : XlatDrawGlyphs(state, characters, origin);
    };
    const FillStyle fillStyle = state.fillStyle;
    QV_TRY(XlatUseFillStyle(state, FillStyle::Solid));
    if (spaced.Spacing().empty())
        QV_TRY(draw(string, start));
    for (std::size_t i = 0; i < spaced.Spacing().size(); ++i)
        QV_TRY(draw(string.substr(i, 1), starts[i]));
    return XlatUseFillStyle(state, fillStyle);
}

}  // namespace qv
