// The text of a device context, set from the outlines of the installed faces.

#include <cmath>
#include <map>
#include <numbers>
#include <tuple>

#include "platform/gdi/stylus.h"
#include "platform/truetype.h"

namespace qv::gdi {
namespace {

// Sets strings as filled outlines, and measures them in the same way. DesignFont finds the face,
// SetText adds up the string in design units and works out the scale to pixels, and StartOf
// applies the alignment. TextOut combines these in a Placement, through which GlyphsOf sends each
// contour on its way to the Stylus. GetTextExtent stops after SetText and converts back to logical
// units, so measured and drawn sizes come from the same numbers.
constexpr int kDesignHeight = 2048;  // Faces are read at this size and scaled.
constexpr double kDefaultHeight = 16;
constexpr int kCurveChords = 6;
constexpr double kTenthsPerHalfTurn = 1800;
// Caps an extent before it becomes an int, which a scale close to zero could otherwise overflow.
constexpr double kLargestExtent = 1 << 24;

// Null when there is no such face.
const TrueTypeFont* DesignFont(std::string_view name, CodePage page, FaceStyles style) {
    // Entries are never removed, so the returned pointers stay valid. A name that was not found
    // keeps its null entry and is not looked up again.
    static std::map<std::tuple<std::string, CodePage, FaceStyles::Bits>, std::unique_ptr<TrueTypeFont>> fonts;
    const auto [entry, isNew] = fonts.try_emplace({std::string{name}, page, style.ToBits()});
    // A symbol face keeps its own code page, whichever page was asked for.
    if (const std::optional<InstalledFace> face = isNew ? FindInstalledFace(name) : std::nullopt)
        entry->second = CreateFontIndirect({.file = face->FileFor(style),
                                            .height = kDesignHeight,
                                            .page = face->page == CodePage::Symbol ? face->page : page});
    return entry->second.get();
}

// The substitute is tried only when the named face is missing, so null means that neither was
// found.
const TrueTypeFont* DesignFont(const Font& font) {
    const CodePage page = font.charSet == kWmfOemCharSet || font.face == kDosFaceName ? CodePage::Oem : CodePage::Ansi;
    const FaceStyles style = FaceStylesOf(font.weight, font.italic);
    const TrueTypeFont* named = DesignFont(font.face, page, style);
    return named != nullptr ? named : DesignFont(SubstituteFace(font.face, font.pitchAndFamily), page, style);
}

// A string in a face, measured in design units, with the device pixels for each of them.
struct Setting {
    const TrueTypeFont& face;
    double width = 0;
    double ascent = 0;
    double descent = 0;
    Position scale{};
};

// `deviceScale` is in pixels for each logical unit.
Setting SetText(const TrueTypeFont& face, const Font& font, std::string_view text, Position deviceScale) {
    const TextMetrics metrics = face.Metrics();
    Setting setting{.face = face, .ascent = 1.0 * metrics.ascent, .descent = 1.0 * metrics.height - metrics.ascent};
    // The cast keeps codes above 127 from turning negative where char is signed.
    for (const char code : text)
        setting.width += face.CharWidth(static_cast<std::uint8_t>(code));
    const double height = font.height != 0 ? std::abs(font.height * deviceScale.y) : kDefaultHeight;
    // A positive height measures the whole cell, a negative one the cell without its internal
    // leading. With a cell of 2048 and a leading of 348, a height of 17 pixels gives 17 / 2048,
    // and -17 gives 17 / 1700 = 0.01.
    setting.scale.y = height / std::max(metrics.height - (font.height < 0 ? metrics.internalLeading : 0), 1);
    setting.scale.x =
        font.width != 0 ? std::abs(font.width * deviceScale.x) / std::max(metrics.averageWidth, 1) : setting.scale.y;
    return setting;
}

// Where the text starts on its baseline, seen from the point that it is aligned to.
GlyphPoint StartOf(const Setting& setting, std::uint16_t align) {
    // Centre and baseline serve as masks for their groups and also as values in them, so the
    // results are compared for equality and not tested as single bits.
    const int across = align & kWmfAlignCentre;
    const int down = align & kWmfAlignBaseline;
    const double share = across == kWmfAlignCentre ? 0.5 : across == kWmfAlignRight ? 1 : 0;
    // With y upwards, top alignment puts the baseline below the anchor by the ascent, and bottom
    // alignment puts it above by the descent. A centred string 1000 units wide starts at -500.
    return {-share * setting.width, down == kWmfAlignBaseline ? 0
                                    : down == kWmfAlignBottom ? setting.descent
                                                              : -setting.ascent};
}

// Takes design units, y upwards, to the device.
struct Placement {
    Point anchor;
    Position scale;
    double cos;
    double sin;
    GlyphPoint pen;

    // Scaling comes before turning, so that a stretched font stays stretched along its own
    // baseline. The vertical part is subtracted because device y grows downwards: at a quarter
    // turn, 10 pixels along the text lead to anchor.y - 10.
    Position operator()(GlyphPoint at) const {
        const double x = (pen.x + at.x) * scale.x;
        const double y = (pen.y + at.y) * scale.y;
        return {anchor.x + x * cos - y * sin, anchor.y - x * sin - y * cos};
    }
};

GlyphPoint Mix(GlyphPoint a, GlyphPoint b, double share) {
    return {std::lerp(a.x, b.x, share), std::lerp(a.y, b.y, share)};
}

Trace Flatten(const GlyphContour& contour, const Placement& place) {
    Trace trace{place(contour.start)};
    GlyphPoint from = contour.start;
    for (const auto& [control, end] : contour.segments) {
        // Mixing twice by the same share gives a point on the quadratic curve. The loop adds the
        // five inner points, and the exact end follows below; a segment without a control point
        // adds just its end.
        for (int i = 1; control && i < kCurveChords; ++i) {
            const double share = static_cast<double>(i) / kCurveChords;
            trace.push_back(place(Mix(Mix(from, *control, share), Mix(*control, end, share), share)));
        }
        trace.push_back(place(end));
        from = end;
    }
    return trace;
}

// The placement is a copy, so moving its pen does not reach the caller. A code without an outline
// adds no contour but still advances, which keeps the glyphs in step with the width from SetText.
Figure GlyphsOf(std::string_view text, const TrueTypeFont& face, Placement place) {
    Figure glyphs;
    for (const char character : text) {
        const auto code = static_cast<std::uint8_t>(character);
        for (const GlyphContour& contour : face.Outline(code).value_or(GlyphOutline{}))
            glyphs.push_back(Flatten(contour, place));
        place.pen.x += face.CharWidth(code);
    }
    return glyphs;
}

// The absolute value keeps extents positive when an axis of the mapping is flipped.
int ToLogical(double pixels, double deviceScale) {
    return static_cast<int>(std::min(std::round(std::abs(pixels / deviceScale)), kLargestExtent));
}

}  // namespace

void Dc::TextOut(Point at, std::string_view text) {
    const TrueTypeFont* face = DesignFont(state.font);
    if (face == nullptr)
        return;
    const Setting setting = SetText(*face, state.font, text, {ScaleX(), ScaleY()});
    // An escapement of 900 gives 900 * pi / 1800 = pi / 2, a quarter turn.
    const double angle = state.font.escapement * std::numbers::pi / kTenthsPerHalfTurn;
    const Placement place{LPtoDP(at), setting.scale, std::cos(angle), std::sin(angle),
                          StartOf(setting, state.textAlign)};
    // The corners pass through the same placement as the glyphs, so the background turns with the
    // text.
    const Trace cell{place({0, setting.ascent}), place({setting.width, setting.ascent}),
                     place({setting.width, -setting.descent}), place({0, -setting.descent})};
    Stylus{*this}.Text(GlyphsOf(text, *face, place), cell);
}

TextExtent Dc::GetTextExtent(std::string_view text) const {
    const TrueTypeFont* face = DesignFont(state.font);
    if (face == nullptr)
        return {};
    const Setting setting = SetText(*face, state.font, text, {ScaleX(), ScaleY()});
    return {ToLogical(setting.width * setting.scale.x, ScaleX()), ToLogical(setting.ascent * setting.scale.y, ScaleY()),
            ToLogical(setting.descent * setting.scale.y, ScaleY())};
}

}  // namespace qv::gdi
