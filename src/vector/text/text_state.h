// The translator's text: its state, and the handlers that choose fonts and pass or draw strings.

#pragma once

#include "fonts/typeface_cache.h"
#include "picture/ops_3d.h"
#include "vector/text/glyph_layout.h"
#include "vector/xlat/xlat_state.h"

namespace qv {

// The angles at which a destination draws text itself. The numbers are the value with which it declares TextAngle.
enum class NativeAngles : std::uint16_t { None = 0, Level = 1, QuarterTurns = 2, Any = 3 };

// A size in units of the source's own.
constexpr int kUnitSizeFactor = 10000;

// A typeface for the text to come. A conversion without text opens no font file.
struct TypefaceChoice {
    std::string name;        // kDefaultTypeface stands in for one that does not open.
    FaceStyles style;        // Of the source's font.
    bool strokable = false;  // A bitmap typeface gives way to kDefaultTypeface.
};

struct TextState {
    TypefaceCache typefaces;
    TypefaceChoice chosen;
    TpfFont typeface;  // What text is drawn or measured with: the chosen one, once the first text has opened it.
    std::int16_t fontId = 0;
    bool stroked = false;  // The destination has no font for the present one.

    bool strokesForced = false;
    NativeAngles nativeAngles = NativeAngles::None;
    std::string (*recode)(std::string_view) = nullptr;

    std::optional<Point3F> requestedSize;  // In source units, before the factors.
    int widthFactor = kUnitSizeFactor;
    int heightFactor = kUnitSizeFactor;
    op::CharSize size;  // In destination units.

    op::TextAlign align;
    GlyphSide side = GlyphSide::Front;     // As the source's character up angle has it.
    std::uint16_t emulatedAlignments = 0;  // Horizontal bits in the low byte, vertical ones in the high.
};

// The value of `emulatedAlignments` for a destination that takes no alignment at all.
constexpr std::uint16_t kNoNativeAlignment = 0x00FF;

// Makes `state.text`, chooses the default typeface and takes over the rows of the text operators. It fails when
// neither that typeface nor kDefaultTypeface can be found, but it opens neither.
Status TextNew(XlatState& state);

// Opens the chosen typeface, unless one is open. Only a kDefaultTypeface that does not open fails it, with the error
// that the opening gave.
Status TextOpenTypeface(TextState& text);

// The name of the typeface for a source's font, from the tag <source>SF<font>. The fonts of a QDM file are named by
// their typefaces.
std::optional<std::string> TypefaceNameFor(const Device& source, const FontEntry& font);

// The same for a font without that tag.
std::string DefaultTypefaceName(const Device& source);

bool DrawsTextIn3D(const XlatState& state);
TextStyle TextStyleOf(const XlatState& state);

Status XlatSelectFont(XlatState& state, op::SelectFont font);
Status XlatCharSize(XlatState& state, OpView op);

// Scales a size by the factors and from source to destination, and makes it the current one.
Status XlatSetCharSize(XlatState& state, Point3F size);

// Reads the tags TXTW and TXTH: those of the font, if one is named, before those of the two formats.
void XlatReadSizeFactors(XlatState& state, const FontEntry* font);

Status XlatText(XlatState& state, op::Text text);

// Draws at the current point with the translator's typeface. The text is in the typeface's code page.
Status XlatTextToStrokes(XlatState& state, std::string_view text);

// The same from the start of its baseline, in the current fill style.
Status XlatDrawGlyphs(XlatState& state, std::string_view text, Point origin);
Status TextToOutlines(XlatState& state, std::string_view text, Point origin);

// Strokes that pass through the block and transform engine like any other line.
Status StgText(XlatState& state, std::string_view text);

// Where StgText starts the baseline, from the point that the string is aligned on, in design units.
Vec2 StgStartOffset(const op::TextAlign& align, std::string_view text, const TpfFont& typeface);

Status XlatPassCellText(XlatState& state, OpView op);
Status XlatCellTextToText(XlatState& state, op::CellText page);

// These change the translator's state and tell the destination, when it takes the attribute.
Status XlatUseFillStyle(XlatState& state, FillStyle style);
Status XlatUseEdges(XlatState& state, Edges edges);

// How often a glyph's curves are halved: the tag <destination>CRV, else 3 for a raster and this for a drawing.
int GlyphCurveDepth(const XlatState& state, int drawingDepth);

}  // namespace qv
