// The handlers of colours, fill patterns and the page colour.

#include "picture/geometry.h"
#include "raster/plan.h"
#include "vector/xlat/drawing.h"
#include "vector/xlat/handlers.h"

namespace qv {
namespace {

// Sets line, fill and background colours by whichever operator the destination has, and reduces
// patterns and the page colour to fills where needed. Handlers read a colour, directly or through
// the source palette, and the Set functions prepare it, record it in the state and write it. The
// Write functions only send a colour that is already prepared, which lets a saved one be restored.
// When rendering to raster, XlatStartColours must run first, since the presence of
// state.colourTable decides how colours are prepared and indexed.
constexpr int kVanishingDifference = 25;  // In every channel, between a colour and the background.

// One use of colour, and the two operators that can set it.
struct Role {
    // The operator that carries the colour itself; it is preferred when the destination has both.
    Gop direct;
    Gop indexed;
    // Points to the state member that remembers this use's colour, so one set of functions serves
    // all three roles.
    IndexedColour XlatState::*inForce;
};

constexpr Role kLine{Gop::LineColor, Gop::LineColorIndex, &XlatState::lineColour};
constexpr Role kFill{Gop::FillColor, Gop::FillColorIndex, &XlatState::fillColour};
constexpr Role kBack{Gop::BkColor, Gop::BkColorIndex, &XlatState::backColour};

// Returns one of the three constants by reference. SetSomehow and WriteSomehow recognise the fill
// role by its address, so a copy of a Role would not do. Any code that belongs to neither line nor
// fill counts as background.
const Role& RoleOf(Gop code) {
    if (code == kLine.direct || code == kLine.indexed)
        return kLine;
    return code == kFill.direct || code == kFill.indexed ? kFill : kBack;
}

// Reads every role through the line colour's payload, so the three direct operators must share one
// layout. The writers below rely on the same.
Status ReadDirect(OpView op, Rgb& colour) {
    op::LineColor payload;
    QV_TRY(ReadOp(op, payload));
    colour = payload.value;
    return Status::Ok;
}

Status ReadIndexed(const XlatState& state, OpView op, Rgb& colour) {
    op::LineColorIndex payload;
    QV_TRY(ReadOp(op, payload));
    colour = XlatSourceColour(state, payload.value);
    return Status::Ok;
}

Status WriteDirect(XlatState& state, const Role& role, Rgb colour) {
    return state.Pass({role.direct, EncodeOp(op::LineColor{colour})});
}

Status WriteIndexed(XlatState& state, const Role& role, std::int16_t index) {
    return state.Pass({role.indexed, EncodeOp(op::LineColorIndex{index})});
}

// The colour as the destination is to show it.
Rgb Prepare(XlatState& state, Rgb colour) {
    // This already enters the colour in the table, and returns it as stored there, perhaps
    // coarser.
    if (state.colourTable)
        return XlatCollectColour(state, colour).rgb;
    // The correction comes first, so that the comparison with the background uses the colour that
    // would really be shown.
    return ColourAvoidBackground(ClrMapEntry(state.source, state.dest, colour, state.plan->correction), state);
}

// With a table, a colour that Prepare has already added is found again under the same index.
// ColourTableAdd may coarsen its argument, so the colour returned is the one the index stands for.
IndexedColour WithIndex(XlatState& state, Rgb prepared) {
    const int index =
        state.colourTable ? ColourTableAdd(*state.colourTable, prepared) : PaletteNearest(prepared, state.dest);
    return {static_cast<std::int16_t>(index), prepared};
}

Status SetDirect(XlatState& state, const Role& role, Rgb colour) {
    Rgb& inForce = (state.*role.inForce).rgb;
    // Only the RGB part is updated; the remembered index keeps its earlier value.
    inForce = Prepare(state, colour);
    return WriteDirect(state, role, inForce);
}

Status SetIndexed(XlatState& state, const Role& role, Rgb colour) {
    IndexedColour& inForce = state.*role.inForce;
    inForce = WithIndex(state, Prepare(state, colour));
    return WriteIndexed(state, role, inForce.index);
}

// A destination without fill colours fills in its line colour. One without a background colour gets none, but
// patterns still blend with it.
Status SetSomehow(XlatState& state, const Role& role, Rgb colour) {
    if (state.DestHas(role.direct))
        return SetDirect(state, role, colour);
    if (state.DestHas(role.indexed))
        return SetIndexed(state, role, colour);
    // The recursion goes one level deep, because the line role has no further fallback.
    if (&role == &kFill)
        return SetSomehow(state, kLine, colour);
    (state.*role.inForce).rgb = colour;
    return Status::Ok;
}

// Sends the colour as given, without preparing or remembering it.
Status WriteSomehow(XlatState& state, const Role& role, IndexedColour colour) {
    if (state.DestHas(role.direct))
        return WriteDirect(state, role, colour.rgb);
    if (state.DestHas(role.indexed))
        return WriteIndexed(state, role, colour.index);
    return &role == &kFill ? WriteSomehow(state, kLine, colour) : Status::Ok;
}

Status SetFillStyle(XlatState& state, FillStyle style) {
    // Remembered even if nothing can be written, because the flattening of pies and the page
    // colour's emulation read it back.
    state.fillStyle = style;
    return state.DestHas(Gop::FillStyle) ? state.Write(op::FillStyle{style}) : Status::Ok;
}

Status SetEdges(XlatState& state, Edges edges) {
    state.edges = edges;
    return state.DestHas(Gop::EdgeVisible) ? state.Write(op::EdgeVisible{edges}) : Status::Ok;
}

// How many pixels of a pattern have each of its colours.
struct PatternShares {
    std::int64_t foreground = 0;
    std::int64_t background = 0;
};

// Runs alternate between foreground and background, and each row starts with foreground. At width
// 8, runs 3, 5 count 3 and 5, while a row of pure background is written 0, 8. A negative run, one
// that crosses the end of a row, or a wrong number of rows gives BadPattern.
Status MeasurePattern(const op::FillPattern& pattern, PatternShares& shares) {
    int rows = 0;
    int column = 0;
    bool foreground = true;
    for (const std::int16_t run : pattern.runs) {
        column += run;
        if (run < 0 || column > pattern.width)
            return Status::BadPattern;
        (foreground ? shares.foreground : shares.background) += run;
        foreground = !foreground;
        if (column == pattern.width) {
            ++rows;
            column = 0;
            foreground = true;
        }
    }
    return column == 0 && rows == pattern.rows ? Status::Ok : Status::BadPattern;
}

Status FillWithBlend(XlatState& state, PatternShares shares) {
    // At least 1, so that a pattern without pixels does not divide by zero.
    const std::int64_t total = std::max<std::int64_t>(shares.foreground + shares.background, 1);
    Rgb blend;
    for (const auto channel : {&Rgb::red, &Rgb::green, &Rgb::blue}) {
        // With 3 foreground pixels of 8, a fill channel of 255 over a background of 0 gives 765 /
        // 8 = 95.
        blend.*channel = static_cast<std::uint8_t>(state.fillColour.rgb.*channel * shares.foreground / total +
                                                   state.backColour.rgb.*channel * shares.background / total);
    }
    QV_TRY(SetFillStyle(state, FillStyle::Solid));
    // The blend is written but not stored in state.fillColour, so a later pattern still blends
    // from the fill colour in force.
    return XlatWriteFillColour(state, WithIndex(state, blend));
}

Outline PageOutline(const XlatState& state) {
    const Device& page = state.source;
    // Added in 64 bits, so that the far corner cannot overflow before MakePoint receives it.
    const std::int64_t right = std::int64_t{page.x} + page.width;
    const std::int64_t bottom = std::int64_t{page.y} + page.height;
    Outline corners{MakePoint(page.x, page.y), MakePoint(right, page.y), MakePoint(right, bottom),
                    MakePoint(page.x, bottom)};
    state.MapAll(corners);
    return corners;
}

Rgb PageBackground(const Device& source) {
    const std::optional<std::string> tag = TagGet(*source.tags, "BKGD");
    return tag ? ParseRgbHex(*tag) : kWhite;
}

std::optional<Rgb> ColourToAvoid(const XlatState& state) {
    const Device& dest = state.dest;
    // Nothing is avoided unless this tag is on for the pair of source and destination.
    if (!TagIsExactlyOn(*state.source.tags, Concat(state.source.key, dest.key, "BVIS")))
        return std::nullopt;
    if (state.colourTable)
        return IsDisplayImage(dest) ? std::nullopt : std::optional{PageBackground(state.source)};
    // A white index outside the palette means that there is no background to avoid.
    if (dest.paletteInfo.whiteIndex < dest.palette.size())
        return dest.palette[dest.paletteInfo.whiteIndex];
    return std::nullopt;
}

}  // namespace

// The first colour of the table is the background, in which bands begin. A view has black next.
void XlatStartColours(XlatState& state) {
    state.plan->remap.clear();
    if (state.dest.runFlags.Has(RunFlag::RenderingVectors)) {
        state.colourTable.emplace();
        // Each colour is a copy because ColourTableAdd takes a reference that it may change. For a
        // view, white gets index 0 and black 1.
        for (Rgb colour : IsDisplayImage(state.dest) ? Palette{kWhite, kBlack} : Palette{PageBackground(state.source)})
            ColourTableAdd(*state.colourTable, colour);
    }
    // Must follow the creation of the table, whose presence decides which background is chosen.
    state.avoidedColour = ColourToAvoid(state);
}

Rgb ColourAvoidBackground(Rgb colour, const XlatState& state) {
    if (!state.avoidedColour || !RgbNear(colour, *state.avoidedColour, kVanishingDifference + 1))
        return colour;
    // Inverts every channel, so a colour too close to white becomes black.
    return RgbOf(~PixelOf(*state.avoidedColour));
}

IndexedColour XlatCollectColour(XlatState& state, Rgb colour) {
    return WithIndex(state, ColourAvoidBackground(colour, state));
}

Rgb XlatSourceColour(const XlatState& state, int index) {
    const Palette& palette = state.source.palette;
    // A negative index or one past the palette's end gives black.
    return index >= 0 && index < std::ssize(palette) ? palette[static_cast<std::size_t>(index)] : kBlack;
}

Status XlatWriteLineColour(XlatState& state, IndexedColour colour) {
    return WriteSomehow(state, kLine, colour);
}

Status XlatWriteFillColour(XlatState& state, IndexedColour colour) {
    return WriteSomehow(state, kFill, colour);
}

Status XlatPassColor(XlatState& state, OpView op) {
    Rgb colour;
    QV_TRY(ReadDirect(op, colour));
    return SetDirect(state, RoleOf(op.Code()), colour);
}

Status XlatColorToIndex(XlatState& state, OpView op) {
    Rgb colour;
    QV_TRY(ReadDirect(op, colour));
    // Despite the name, the direct operator is still used if the destination has it.
    return SetSomehow(state, RoleOf(op.Code()), colour);
}

Status XlatPassColorIndex(XlatState& state, OpView op) {
    Rgb colour;
    QV_TRY(ReadIndexed(state, op, colour));
    return SetIndexed(state, RoleOf(op.Code()), colour);
}

Status XlatIndexToColor(XlatState& state, OpView op) {
    Rgb colour;
    QV_TRY(ReadIndexed(state, op, colour));
    return SetSomehow(state, RoleOf(op.Code()), colour);
}

Status XlatPassPattern(XlatState& state, op::FillPattern pattern) {
    if (state.DestHas(Gop::FillStyle)) {
        PatternShares shares;
        QV_TRY(MeasurePattern(pattern, shares));
        // A pattern of a single colour becomes a solid fill: with runs 0, 8 the blend is exactly
        // the background colour.
        if (shares.foreground == 0 || shares.background == 0)
            return FillWithBlend(state, shares);
    }
    state.fillStyle = FillStyle::Pattern;
    return state.Write(pattern);
}

Status XlatEmulPattern(XlatState& state, op::FillPattern pattern) {
    PatternShares shares;
    QV_TRY(MeasurePattern(pattern, shares));
    return FillWithBlend(state, shares);
}

Status XlatPassPageColor(XlatState& state, op::PageColor colour) {
    // The destination records the colour as the source gave it, while the operator carries the
    // prepared one.
    state.dest.gradientColour = colour.value;
    state.dest.flags.Set(DeviceFlag::HasGradientColour);
    return state.Write(op::PageColor{Prepare(state, colour.value)});
}

Status XlatEmulPageColor(XlatState& state, op::PageColor colour) {
    if (state.transformMode || !state.DestHas(Gop::Polygon))
        return Status::Ok;
    // The page is painted as an ordinary polygon, which needs its own style, edges and colour, so
    // those in force are saved here and put back afterwards.
    const FillStyle style = state.fillStyle;
    const Edges edges = state.edges;
    const IndexedColour fill = state.fillColour;
    QV_TRY(SetFillStyle(state, FillStyle::Solid));
    QV_TRY(SetEdges(state, Edges::Hidden));
    QV_TRY(SetSomehow(state, kFill, colour.value));
    Outline page = PageOutline(state);
    // The scan converter leaves out a fill's first row, so the page must begin above the picture.
    for (Point& corner : page) {
        // The corners are already mapped, so this is a test in destination coordinates: with
        // dest.y at 0, the top corners move to -1.
        if (state.dest.IsRaster() && corner.y == state.dest.y)
            corner = MakePoint(corner.x, corner.y - 1);
    }
    QV_TRY(XlatPolygonOut(state, std::move(page)));
    QV_TRY(SetFillStyle(state, style));
    QV_TRY(SetEdges(state, edges));
    // The saved colour is already prepared, so it is put back and written as it is; setting it
    // again would correct it twice.
    state.fillColour = fill;
    return XlatWriteFillColour(state, fill);
}

}  // namespace qv
