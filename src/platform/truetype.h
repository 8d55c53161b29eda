// The installed TrueType faces: their list, and the metrics, outlines and bitmaps of their glyphs.

#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/code_page.h"
#include "platform/flags.h"

namespace qv {

// The monospaced face, to be read as code page 437. It can be found, but is not listed.
constexpr std::string_view kDosFaceName = "IBMPCDOS";

// The weight and slant of a face: bold and italic together are the bold italic face, neither the regular one.
enum class FaceStyle : std::uint8_t { Bold = 0x01, Italic = 0x02 };
using FaceStyles = Flags<FaceStyle>;

// Weights as a LOGFONT has them. One above the heaviest plain weight is bold; a bold font is given kBoldWeight.
constexpr int kHeaviestPlainWeight = 600;
constexpr std::int16_t kBoldWeight = 700;

// The style of a font of that weight and slant.
constexpr FaceStyles FaceStylesOf(int weight, bool italic) {
    FaceStyles style;
    style.Assign(FaceStyle::Bold, weight > kHeaviestPlainWeight);
    style.Assign(FaceStyle::Italic, italic);
    return style;
}

struct InstalledFace {
    std::string name;
    std::string file;  // Of the regular face.
    // Each is empty where the face has no file of its own for that style.
    std::string boldFile;
    std::string italicFile;
    std::string boldItalicFile;
    std::uint8_t pitchAndFamily = 0;
    CodePage page = CodePage::Ansi;  // How the face is read, whatever the request says.

    // The file of that style, or the regular one when the face lacks it.
    const std::string& FileFor(FaceStyles style) const;
};

// Arial, Times New Roman, Courier New and Symbol, then the faces in the home's fonts/ in the order of
// their file names. Only the latter are opened to be listed.
std::vector<InstalledFace> EnumFonts();

// The name matches in any letter case, since settings may have upper-cased it.
std::optional<InstalledFace> FindInstalledFace(std::string_view name);

// The families of a LOGFONT's pitch and family.
enum class FaceFamily : std::uint8_t {
    DontCare = 0x00,
    Roman = 0x10,
    Swiss = 0x20,
    Modern = 0x30,
    Script = 0x40,
    Decorative = 0x50
};

// The family that a face's name tells, as other programs know a face that they lack: Roman for faces with serifs,
// Modern for fixed ones, DontCare for a sans-serif name or one that tells nothing.
FaceFamily FamilyOfFaceName(std::string_view face);

// The standard face that draws a font whose face is not installed: the fixed one for a fixed pitch or a modern family,
// the one with serifs for a roman family, else the sans-serif one. A font of no stated family is known by its name.
std::string_view SubstituteFace(std::string_view face, std::uint8_t pitchAndFamily);

// A request for a face at a size.
struct LogFont {
    std::string file;
    int height = 0;  // Of the character cell, ascent plus descent; a negative one is that of the em square.
    int width = 0;   // Of the average character; 0 keeps the face's proportions.
    CodePage page = CodePage::Ansi;
};

struct TextMetrics {
    int height = 0;
    int ascent = 0;
    int internalLeading = 0;  // What the cell has more than the em square.
    int averageWidth = 0;
    double exactAverageWidth = 0;  // Before it was rounded.
};

// A position relative to a glyph's origin, y upwards.
struct GlyphPoint {
    double x = 0;
    double y = 0;
};

// A straight line, or a quadratic curve when there is a control point.
struct GlyphSegment {
    std::optional<GlyphPoint> control;
    GlyphPoint end;
};

struct GlyphContour {
    GlyphPoint start;
    std::vector<GlyphSegment> segments;  // The last one ends at the start.
};

using GlyphOutline = std::vector<GlyphContour>;

// Pixels relative to a glyph's origin, y downwards; right and bottom are exclusive.
struct GlyphBox {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

struct GlyphBitmap {
    GlyphBox box;
    std::size_t rowBytes = 0;
    std::vector<std::uint8_t> bits;  // Top row first, most significant bit first, 1 = ink.
    GlyphPoint advance;
};

// One face at one size.
class TrueTypeFont {
public:
    virtual ~TrueTypeFont() = default;

    virtual TextMetrics Metrics() const = 0;
    virtual int CharWidth(std::uint8_t code) const = 0;
    virtual std::optional<GlyphOutline> Outline(std::uint8_t code) const = 0;
    // The part of the glyph, turned counter-clockwise, that lies within the window.
    virtual std::optional<GlyphBitmap> Bitmap(std::uint8_t code, double radians, const GlyphBox& window) const = 0;
};

// Null when the face cannot be read.
std::unique_ptr<TrueTypeFont> CreateFontIndirect(const LogFont& request);

}  // namespace qv
