// The PICT opcodes for text and its font, style and size.

#include <cmath>

#include "platform/code_page.h"
#include "readers/metafile/pict/state.h"

namespace qv {
namespace {

constexpr std::string_view kSystemFont = "systemFont";
constexpr int kSymbolFont = 23;  // Its characters are symbols, not Macintosh letters.

// By font number.
constexpr std::string_view kFontNames[] = {
    kSystemFont, "applFont",  "newYork", "geneva",     "monaco",    "venice",    "london",    "athens",    "sanFran",
    "toronto",   kSystemFont, "cairo",   "losAngeles", kSystemFont, kSystemFont, kSystemFont, kSystemFont, kSystemFont,
    kSystemFont, kSystemFont, "times",   "helvetica",  "courier",   "symbol",    "taliesin",
};

// For the bits of a face: bold, italic, underline, outline, shadow, condense, extend.
constexpr std::string_view kStyleLetters = "biuosce";
constexpr int kBoldFace = 0x01;
constexpr int kItalicFace = 0x02;

// Named by the style letters of the face, and drawn in its bold and italic faces.
std::int16_t AddFont(PictState& pict, int font) {
    const PictText& text = pict.text;
    std::string name = Concat(kFontNames[font], ' ');
    for (std::size_t bit = 0; bit < kStyleLetters.size(); ++bit) {
        if ((text.face >> bit & 1) != 0)
            name += kStyleLetters[bit];
    }
    FontAdd(pict.source, name, static_cast<std::int16_t>(text.face << 8 | font),
            (text.face & kBoldFace) != 0 ? kBoldWeight : std::int16_t{0}, (text.face & kItalicFace) != 0);
    return FontFindByName(pict.source, name)->id;
}

// Text in one font, from one place.
struct TextRun {
    int font = 0;
    std::string text;
    Point place;
};

// The code in the symbol set of a Macintosh sign or Greek letter that the ANSI page lacks; 0 for others.
std::uint8_t SymbolCode(std::uint8_t macCode) {
    char32_t character = ToUnicode(macCode, CodePage::MacRoman);
    if (macCode < 0x80 || FromUnicode(character, CodePage::Ansi))
        return 0;
    if (character == U'∆')
        character = U'Δ';  // The increment sign is the Greek letter in the symbol set.
    return FromUnicode(character, CodePage::Symbol).value_or(0);
}

// Macintosh text, for faces that take the ANSI page: the signs and Greek letters that it lacks are drawn in the symbol
// font, and the two ligatures as their letters.
std::vector<TextRun> SplitMacintoshText(int font, Bytes letters) {
    std::vector<TextRun> runs;
    for (const std::uint8_t code : letters) {
        const std::uint8_t symbol = SymbolCode(code);
        const int runFont = symbol != 0 ? kSymbolFont : font;
        if (runs.empty() || runs.back().font != runFont)
            runs.push_back({runFont});
        const char32_t character = ToUnicode(code, CodePage::MacRoman);
        const char letter = static_cast<char>(code);
        runs.back().text += symbol != 0              ? std::string(1, static_cast<char>(symbol))
                            : character == U'\uFB01' ? std::string{"fi"}
                            : character == U'\uFB02' ? std::string{"fl"}
                                                     : MacRomanToAnsi({&letter, 1});
    }
    return runs;
}

// Text keeps the face's proportions unless the picture stretches it or spaces its characters out.
void ScaleSize(PictText& text, Point times, Point over) {
    if (over.x == 0 || over.y == 0)
        return;
    const bool stretched = std::int64_t{times.x} * over.y != std::int64_t{times.y} * over.x || text.charExtra != 0;
    text.width = {static_cast<double>(times.x) / over.x, text.charExtra, stretched};
    text.size = {0, Saturate<std::int16_t>(text.baseSize.height * times.y / over.y)};
}

// The typeface that the text of a font is drawn in, opened once.
const TpfFont& TypefaceOf(PictState& pict, std::int16_t font) {
    const auto [known, added] = pict.text.typefaces.try_emplace(font);
    if (added)
        known->second = MeasuringTypeface(pict.source, font);
    return known->second;
}

// The face's own width at the base size, stretched and spaced.
void SetWidth(PictState& pict) {
    PictText& text = pict.text;
    if (!text.width.stretched)
        return;
    const TpfFont& typeface = TypefaceOf(pict, AddFont(pict, text.font));
    const double own =
        typeface.IsOpen() ? FontCellSize(typeface, 0, text.baseSize.height).width : EstimatedCharWidth(text.baseSize);
    text.size.width = Saturate<std::int16_t>(std::round(own * text.width.across) + text.width.extra);
}

void ReadSize(PictState& pict) {
    constexpr int kDefaultPoints = 12;
    constexpr int kPointsPerInch = 72;
    const int points = pict.in.I16();
    const int height =
        (points == 0 ? kDefaultPoints : points) * DivideRoundingUp(kPitchUnitsPerInch, kPitch72Dpi) / kPointsPerInch;
    // A size in points is that of the em square.
    pict.text.baseSize = CharSizeOfHeight(Saturate<std::int16_t>(-height));
    ScaleSize(pict.text, {1, 1}, {1, 1});
}

void ReadRatio(PictState& pict) {
    const Rect ratio = PictReadRect(pict.in);
    ScaleSize(pict.text, {ratio.left, ratio.top}, {ratio.right, ratio.bottom});
}

// Each one adds to the width again.
void ReadCharExtra(PictState& pict) {
    PictText& text = pict.text;
    text.charExtra = pict.in.I16();
    if (text.charExtra != 0) {
        text.width.extra += text.charExtra;
        text.width.stretched = true;
    }
}

Point ReadLocation(PictState& pict, PictOpcode opcode) {
    if (opcode == PictOpcode::LongText)
        return pict.ReadPosition();
    const int dx = opcode == PictOpcode::DvText ? 0 : pict.in.U8();
    const int dy = opcode == PictOpcode::DhText ? 0 : pict.in.U8();
    return Moved(pict.text.location, dx, dy);
}

void DrawText(PictState& pict, PictOpcode opcode) {
    PictText& text = pict.text;
    text.location = ReadLocation(pict, opcode);
    ByteVector letters = pict.in.ReadVector(pict.in.U8());
    std::ranges::replace_if(
        letters, [](std::uint8_t code) { return code == '\r' || code == '\n'; }, ' ');
    SetWidth(pict);
    std::vector<TextRun> runs = text.font == kSymbolFont
                                    ? std::vector<TextRun>{{kSymbolFont, std::string{AsText(letters)}}}
                                    : SplitMacintoshText(text.font, letters);
    // The pen moves on as far as the face draws the text.
    pict.pen.location = text.location;
    for (TextRun& run : runs) {
        run.place = pict.pen.location;
        const TpfFont& typeface = TypefaceOf(pict, AddFont(pict, run.font));
        pict.pen.location = Moved(run.place, FontTextWidth(run.text, typeface, text.size), 0);
    }
    pict.strips.reset();
    pict.Touch(text.location, pict.pen.location);
    if (text.mode == kPictHiddenMode || letters.empty())
        return;
    for (const TextRun& run : runs) {
        pict.out.Set(op::SelectFont{AddFont(pict, run.font)});
        pict.out.Set(text.size);
        pict.out.Set(op::LineColor{pict.foreground});
        pict.out.Set(op::EdgeVisible{Edges::Visible});
        pict.out.MoveTo(run.place);
        pict.out.Text(run.text);
    }
}

}  // namespace

bool PictDrawText(PictState& pict, PictOpcode opcode) {
    switch (opcode) {
    case PictOpcode::TxFont: {
        const int font = pict.in.U16();
        pict.text.font = font < std::ssize(kFontNames) ? font : 0;
        break;
    }
    case PictOpcode::TxFace: pict.text.face = pict.in.U8(); break;
    case PictOpcode::TxMode: pict.text.mode = pict.in.U16(); break;
    case PictOpcode::TxSize: ReadSize(pict); break;
    case PictOpcode::TxRatio: ReadRatio(pict); break;
    case PictOpcode::ChExtra: ReadCharExtra(pict); break;
    case PictOpcode::LongText:
    case PictOpcode::DhText:
    case PictOpcode::DvText:
    case PictOpcode::DhDvText: DrawText(pict, opcode); break;
    default: return false;
    }
    return true;
}

}  // namespace qv
