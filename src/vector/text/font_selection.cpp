// Chooses, for each font of the source, a font of the destination or a typeface to draw it with; and sizes the text.

#include <cmath>

#include "vector/geometry/angles.h"
#include "vector/text/text_state.h"
#include "vector/xform/pen.h"
#include "vector/xlat/handlers.h"

namespace qv {
namespace {

// Handles the selection of a font and of a character size, and keeps the text state in step with
// what is written. A selected font is looked up in the source, given a typeface name and size
// factors, and then matched to a destination font or left to be drawn with strokes. The typeface
// is merely noted at that point; TextOpenTypeface opens it when it is needed. The requested size
// is kept unscaled, so that a later font with other factors can be sized from it again.
constexpr std::string_view kDefaultName = "DEFAULT";
constexpr std::string_view kStrokeFontName = "WEKSTROKE";  // As a destination font, it asks for strokes.

// Asks for the font's own tag first, then for the one that holds for the destination, and takes
// the unit factor if neither is above 0. Factors are in hundredths of a percent, so a tag of 85
// gives 8500.
int SizeFactor(const XlatState& state, const FontEntry* font, std::string_view tag) {
    const Device& source = state.source;
    double percent = font ? TagGetDouble(*source.tags, Concat(source.key, "FS", font->name, tag)) : 0;
    if (percent <= 0)
        percent = TagGetDouble(*source.tags, Concat(source.key, state.dest.key, tag));
    return percent > 0 ? Saturate<int>(percent * 100) : kUnitSizeFactor;
}

// Null when the translator has to draw the text. It may then change the typeface too.
const FontEntry* DestinationFont(const XlatState& state, std::string& typeface) {
    // Looks for a mapped name, then for the typeface's own name, then for the destination's
    // default font.
    if (!BothDeclareAlike(state, Gop::SelectFont))
        return nullptr;
    const std::optional<std::string> mapped = TagGet(*state.source.tags, Concat(state.dest.key, "DF", typeface));
    // The display and the program's own file know the typefaces themselves.
    const bool byOwnName =
        !mapped && (state.dest.key == kDisplayKey || state.dest.runFlags.Has(RunFlag::FontsAreTypefaces));
    if (mapped || byOwnName) {
        const std::string& name = mapped ? *mapped : typeface;
        // Returns before the fallback, so the default font cannot take the place of the strokes
        // that were asked for.
        if (EqualsIgnoringCase(name, kStrokeFontName))
            return nullptr;
        if (const FontEntry* named = FontFindByName(state.dest, name))
            return named;
    }
    // Forced strokes rule out just the fallback; a font found by name above is still used.
    const FontEntry* fallback = state.text->strokesForced ? nullptr : FontFindById(state.dest, kDefaultFontId);
    if (!fallback && byOwnName)
        typeface = kDefaultName;
    return fallback;
}

// The old typeface must be closed here, because TextOpenTypeface leaves an open one as it is and
// would go on using it.
void Choose(TextState& text, TypefaceChoice choice) {
    text.chosen = std::move(choice);
    text.typeface = {};
}

Status SelectForDrawing(XlatState& state, const FontEntry& source, std::string typeface) {
    TextState& text = *state.text;
    // Comes before the name is used below, since it may replace `typeface` by the default name.
    const FontEntry* font = DestinationFont(state, typeface);
    // The destination's font in the source font's style.
    if (font && (source.weight != 0 || source.italic))
        font = &FontStyled(state.dest, *font, source.weight, source.italic);
    if (font)
        QV_TRY(state.Write(op::SelectFont{font->id}));
    text.stroked = !font;
    // Native text needs the typeface too, to be measured or to be drawn after all.
    const std::string name = DrawsTextIn3D(state) ? std::string{kDefaultName} : typeface;
    // A USF tag for the name redirects it to another typeface. As the text may be drawn with
    // strokes, `strokable` makes TextOpenTypeface replace a bitmap typeface.
    Choose(text, {.name = TagGet(*state.source.tags, "USF" + name).value_or(name),
                  .style = FontStyleOf(source),
                  .strokable = true});
    return Status::Ok;
}

// The scan converter draws the text, but it is aligned here, so it must be measured with the same typeface.
Status SelectForRaster(XlatState& state, const FontEntry& source, const std::string& typeface) {
    TextState& text = *state.text;
    // The raster side gets the source's font id unchanged, not that of a destination font.
    QV_TRY(state.Write(op::SelectFont{source.id}));
    // With forced strokes or a PCL source, the earlier choice of typeface stays in place.
    if (!text.strokesForced && state.source.key != kPclKey)
        Choose(text, {.name = typeface, .style = FontStyleOf(source)});
    return Status::Ok;
}

// Stores the factored size in the engine before the transform, and the transformed one in the text
// state. The text state is updated even when the destination has no operator for the size.
Status SetEngineCharSize(XlatState& state, Point3F size) {
    TextState& text = *state.text;
    XfState& engine = *state.engine;
    engine.charSize = {size.x * static_cast<float>(text.widthFactor) / kUnitSizeFactor,
                       size.y * static_cast<float>(text.heightFactor) / kUnitSizeFactor, 0};
    const Point3F scaled = XfTransformCharSize(engine, engine.charSize, state.textAngle);
    // The transform can turn a part negative, but the record and the stored size hold magnitudes.
    Point3F positive{std::abs(scaled.x), std::abs(scaled.y), 0};
    text.size = {RoundToInt(positive.x), RoundToInt(positive.y)};
    if (!CapFindCode(state.dest, Gop::CharSize))
        return Status::Ok;
    return XfWriteRecord(state, XfOutWord(engine, Gop::CharSize), {&positive, 1});
}

// Rounded once, to the nearest unit: an em height is negative, and must come out as high as a cell height.
op::CharSize ToDestination(const XlatState& state, double width, double height) {
    // Multiplies before dividing: a size of 10 from 1000 units to 1333 gives 13.33 and so 13. An
    // extent of 0 counts as 1 to keep the division defined.
    const auto scaled = [](double size, std::int64_t to, std::int64_t from) {
        return RoundToShort(size * static_cast<double>(to) / static_cast<double>(from != 0 ? from : 1));
    };
    return {scaled(width, state.dest.width, state.source.width),
            scaled(height, state.dest.height, state.source.height)};
}

// The size is brought into 16 bits first, while the product stays real, so that its fraction
// reaches the rounding in ToDestination.
double WithFactor(float size, int factor) {
    return static_cast<double>(Saturate<std::int16_t>(size)) * factor / kUnitSizeFactor;
}

}  // namespace

// The tag wins over the font's own name, which counts just when such a typeface exists. An empty
// result leaves the default to the caller.
std::optional<std::string> TypefaceNameFor(const Device& source, const FontEntry& font) {
    std::optional<std::string> tagged = TagGet(*source.tags, Concat(source.key, "SF", font.name));
    if (!tagged && source.runFlags.Has(RunFlag::FontsAreTypefaces) && FontExists(font.name))
        return font.name;
    return tagged;
}

std::string DefaultTypefaceName(const Device& source) {
    return TagGet(*source.tags, source.key + "_DEFAULT").value_or(std::string{kDefaultName});
}

// Without a font, the destination's tags alone decide.
void XlatReadSizeFactors(XlatState& state, const FontEntry* font) {
    state.text->widthFactor = SizeFactor(state, font, "TXTW");
    state.text->heightFactor = SizeFactor(state, font, "TXTH");
}

Status XlatSelectFont(XlatState& state, op::SelectFont font) {
    const Device& source = state.source;
    TextState& text = *state.text;
    // Passed on as it is, leaving the text state untouched.
    if (source.key == kPclKey && state.dest.key.starts_with('~'))
        return state.Write(font);
    // Keeps the id that was asked for, even if the default font stands in for it below.
    text.fontId = font.value;
    const FontEntry* entry = FontFindById(source, font.value);
    if (!entry)
        entry = FontFindById(source, kDefaultFontId);
    // With neither the font nor a default, the typeface and factors of the last selection remain
    // in force.
    if (!entry)
        return Status::Ok;

    const std::string typeface = DrawsTextIn3D(state)
                                     ? std::string{kDefaultName}
                                     : TypefaceNameFor(source, *entry).value_or(DefaultTypefaceName(source));
    // Must come before the size is set again at the end, which uses these factors.
    XlatReadSizeFactors(state, entry);
    QV_TRY(state.dest.IsRaster() ? SelectForRaster(state, *entry, typeface)
                                 : SelectForDrawing(state, *entry, typeface));
    // Starts from the size as requested, not from the scaled one. At half the unit factor a height
    // of 20 becomes 10, and the next font at the unit factor gets 20 again.
    return text.requestedSize ? XlatSetCharSize(state, *text.requestedSize) : Status::Ok;
}

Status TextOpenTypeface(TextState& text) {
    if (text.typeface.IsOpen())
        return Status::Ok;
    const TypefaceChoice& chosen = text.chosen;
    Status opened = text.typefaces.OpenOrDefault(chosen.name, text.typeface, chosen.style);
    // A bitmap has no outlines to stroke, so the default typeface replaces it.
    if (opened == Status::Ok && chosen.strokable && text.typeface.IsBitmap())
        opened = text.typefaces.Open(kDefaultTypeface, text.typeface);
    return opened;
}

Status XlatSetCharSize(XlatState& state, Point3F size) {
    TextState& text = *state.text;
    text.requestedSize = size;
    if (state.engine && state.source.flags.Has(DeviceFlag::FloatExtents))
        return SetEngineCharSize(state, size);
    // Stored even if the destination takes no size, because other text code reads it, such as the
    // cell painter for its line width.
    text.size = ToDestination(state, WithFactor(size.x, text.widthFactor), WithFactor(size.y, text.heightFactor));
    return state.DestHas(Gop::CharSize) ? state.Write(text.size) : Status::Ok;
}

Status XlatCharSize(XlatState& state, OpView op) {
    if (op.Code() == Gop::CharSize) {
        PointRecord size;
        QV_TRY(ReadPointRecord(op, size));
        return XlatSetCharSize(state, size.points.front());
    }
    // The other operator is only scaled and passed on.
    op::CharSize size;
    QV_TRY(ReadOp(op, size));
    if (!BothDeclareAlike(state, op.Code()))
        return Status::Ok;
    // Scaled by the extents alone: the size factors and the text state play no part.
    return state.Pass({op.word, EncodeOp(ToDestination(state, size.width, size.height))});
}

}  // namespace qv
