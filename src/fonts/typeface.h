// Typefaces: typeface files (.TPF) with stroke or bitmap glyphs, and the installed TrueType faces.

#pragma once

#include <memory>
#include <string>

#include "picture/device.h"
#include "picture/ops.h"
#include "platform/truetype.h"

namespace qv {

struct IFile;
constexpr std::string_view kDefaultTypeface = "DEFAULT.TPF";

// A typeface file is an indexed file with these entries.
constexpr std::uint16_t kTpfFileType = 0x1069;
constexpr std::uint16_t kTpfHeaderId = 0x4848;
constexpr std::uint16_t kTpfWidthsId = 0x5757;

constexpr std::uint16_t TpfGlyphId(std::uint8_t code) {
    return 0x8000 + code;
}

enum class TpfFlag : std::uint16_t {
    Bitmap = 0x0001,
    Proportional = 0x0002,
    TrueType = 0x0080,  // Never set in a file.
};

// Sizes are in design units, or for a bitmap typeface in dots.
struct TpfHeader {
    Flags<TpfFlag> flags;
    std::int16_t width = 0;  // What a character width is measured against.
    std::int16_t height = 0;
    std::int16_t ascent = 0;  // From the top of the cell to the baseline.
    std::int16_t capHeight = 0;
    std::uint16_t count = 0;     // Of the width entries.
    std::int32_t pageWidth = 0;  // The page that a bitmap typeface was made for.
    std::int32_t pageHeight = 0;
};

struct TpfWidthEntry {
    std::uint16_t code = 0;
    std::int16_t advance = 0;
};

// One operator of a glyph, in design units with y upwards from the baseline.
struct GlyphOp {
    Gop code = Gop::Nop;  // MoveTo, LineTo, Polygon, Bezier, PathBegin, PathEnd or BitmapBand.
    std::vector<Point> points;
    GraphOp band;  // Its place is that of the top left pixel, and a set bit is ink.
};

using Glyph = std::vector<GlyphOp>;

// An open typeface, or none. Copies share it, and it closes with the last of them. A TrueType face is not read until
// it is measured or drawn.
class TpfFont {
public:
    bool IsOpen() const { return data_ != nullptr; }
    bool IsTrueType() const;
    bool IsBitmap() const;

    const TpfHeader& Header() const;

    // The average character width in design units, for a TrueType face more exactly than the header has room for.
    double NaturalWidth() const;
    std::span<const TpfWidthEntry> Widths() const;

    // Null for a TrueType face.
    IFile* File() const;

    // The glyph stays valid while the typeface is open. It is empty when the file has none for the code.
    Status LoadGlyph(std::uint8_t code, const Glyph*& glyph) const;

    // The TrueType face at a character size, kept until another size is asked for; null when it cannot be read.
    const TrueTypeFont* AtSize(int width, int height) const;

    friend bool operator==(const TpfFont&, const TpfFont&) = default;

private:
    friend Status FontOpen(std::string_view name, TpfFont& font, FaceStyles style);
    struct Data;

    std::shared_ptr<Data> data_;
};

// Opens the installed TrueType face of that name in any letter case, in the style where it has one, or else a typeface
// file, which has no styles. With EmptySoftFont the typeface is open all the same; after any other failure `font` is
// unchanged.
Status FontOpen(std::string_view name, TpfFont& font, FaceStyles style = {});

// The style that a font's text is drawn in.
FaceStyles FontStyleOf(const FontEntry& font);

// Whether FontOpen would find a face or a readable file of that name. It opens no file, so a damaged one counts.
bool FontExists(std::string_view name);

// As FontOpen, but takes kDefaultTypeface, plain, in place of one that does not open.
Status FontOpenOrDefault(std::string_view name, TpfFont& font, FaceStyles style = {});

// The character cell that a requested size gives a typeface, in the units of the request. A width of 0 keeps the
// typeface's own proportions, and a negative height is that of the em square: the cell without the room above it.
struct CellSize {
    double width = 0;
    double height = 0;
};

CellSize FontCellSize(const TpfFont& font, int width, int height);

// How high the capitals stand above the baseline, in design units. A TrueType face is measured on its H, since its
// header's cap height is the top of the em square.
double FontCapitalHeight(const TpfFont& font);

// The same in the units of a requested character size, which FontCellSize reads.
double FontCapitalsAtSize(const TpfFont& font, int width, int height);

// The height of the cell, a positive request, whose capitals stand this high; as high as they are for a closed
// typeface.
double FontCellForCapitals(const TpfFont& font, double capitals);

// How far the lowest glyph of the text reaches below the baseline, in design units; 0 when none does.
double FontTextDescent(std::string_view text, const TpfFont& font);

// 0 for a code that the typeface lacks, except that a missing blank is as wide as the first character.
int FontCharAdvance(std::uint8_t code, const TpfFont& font);
int FontTextAdvance(std::string_view text, const TpfFont& font);

// Looks for the name itself when it has a directory, then in the home and the program directory.
Status FontFindFile(std::string& path, std::string_view name);

// Without the directory, and cut at the first '.'.
std::string FontBaseName(std::string_view path);

// Creates an empty file in the home directory for a downloaded font. The name is untrusted: only its letters, digits,
// '-' and '_' are used.
Status TpfPath(std::string_view fontName, std::string& path);

// Appends the installed faces that the Device's font table lacks, with ids from 15 on.
void AddTrueTypeFonts(Device& device);

}  // namespace qv
