// DXF text and attributes. The characters leave in code page 437, whatever page or encoding the drawing's text is in.

#include <charconv>
#include <cmath>

#include "base/numeric.h"
#include "fonts/text_measure.h"
#include "platform/code_page.h"
#include "readers/cad/dxf/state.h"
#include "vector/text/text_state.h"

namespace qv::dxf {
namespace {

constexpr int kWidthFactorGroup = 41;
constexpr int kObliqueGroup = 51;
constexpr int kGenerationGroup = 71;
constexpr int kHorizontalGroup = 72;
constexpr int kVerticalGroup = 73;
constexpr int kAttributeVerticalGroup = 74;

// Values of the horizontal group for text that runs from its first point to its second.
constexpr int kAligned = 3;
constexpr int kFit = 5;

constexpr int kInvisibleFlag = 1;
constexpr int kMirroredFlag = 2;
constexpr int kUpsideDownFlag = 4;

// In text heights, which are those of capitals: the cell of the stroke faces, for text without a typeface to say.
constexpr double kCellHeight = 1.4285714;
constexpr double kBoxHeight = 1.2;
constexpr double kOverline = 1.206;
constexpr double kUnderline = -0.206;

constexpr std::size_t kMaxCharacters = 295;
constexpr char kDegreeSign = '\xF8';
constexpr char kPlusMinusSign = '\xF1';
constexpr char kDiameterSign = '\xE8';
constexpr char kSmallDiameterSign = '\xED';

// A line along the characters from `first` up to `end`.
struct Rule {
    double level;
    std::size_t first;
    std::size_t end;
};

// A character beyond the drawing's code page, as "\\U+" and four hexadecimal digits.
constexpr std::string_view kUnicodeEscape = "\\U+";
constexpr std::size_t kUnicodeDigits = 4;

// Code page 437's own character, a look-alike of one in code page 1252, or '_'.
char OemCharacterFor(char32_t character) {
    if (const std::optional<std::uint8_t> code = FromUnicode(character, CodePage::Oem))
        return static_cast<char>(*code);
    const std::optional<std::uint8_t> ansi = FromUnicode(character, CodePage::Ansi);
    if (!ansi)
        return '_';
    const char letter = static_cast<char>(*ansi);
    return AnsiToOem({&letter, 1}).front();
}

std::optional<char32_t> UnicodeEscape(std::string_view text) {
    if (!text.starts_with(kUnicodeEscape) || text.size() < kUnicodeEscape.size() + kUnicodeDigits)
        return std::nullopt;
    const std::string_view digits = text.substr(kUnicodeEscape.size(), kUnicodeDigits);
    std::uint32_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
    if (error != std::errc{} || end != digits.data() + digits.size())
        return std::nullopt;
    return static_cast<char32_t>(value);
}

// The first byte of a UTF-8 character of two to four bytes, and the range that the byte after it must lie in: narrower,
// after some leads, than that of the other continuations, which rules out overlong forms, surrogates and codes beyond
// Unicode.
struct Utf8Lead {
    unsigned first;
    unsigned last;
    std::size_t length;
    unsigned secondLow;
    unsigned secondHigh;
};

constexpr Utf8Lead kUtf8Leads[] = {
    {0xC2, 0xDF, 2, 0x80, 0xBF}, {0xE0, 0xE0, 3, 0xA0, 0xBF}, {0xE1, 0xEC, 3, 0x80, 0xBF}, {0xED, 0xED, 3, 0x80, 0x9F},
    {0xEE, 0xEF, 3, 0x80, 0xBF}, {0xF0, 0xF0, 4, 0x90, 0xBF}, {0xF1, 0xF3, 4, 0x80, 0xBF}, {0xF4, 0xF4, 4, 0x80, 0x8F},
};

// The character that the text starts with, and its length; nothing for ASCII and for bytes that are not UTF-8.
std::optional<std::pair<char32_t, std::size_t>> Utf8Character(std::string_view text) {
    constexpr unsigned kPayloadBits = 0x3F;
    constexpr unsigned kContinuation = 0x80;
    constexpr int kBitsPerContinuation = 6;
    const auto byte = [&](std::size_t i) { return static_cast<unsigned>(static_cast<std::uint8_t>(text[i])); };
    if (text.size() < 2)
        return std::nullopt;
    const Utf8Lead* lead =
        std::ranges::find_if(kUtf8Leads, [&](const Utf8Lead& l) { return byte(0) >= l.first && byte(0) <= l.last; });
    if (lead == std::end(kUtf8Leads) || text.size() < lead->length || byte(1) < lead->secondLow ||
        byte(1) > lead->secondHigh)
        return std::nullopt;
    char32_t character = byte(0) & (0x7F >> lead->length);
    for (std::size_t i = 1; i < lead->length; ++i) {
        if ((byte(i) & ~kPayloadBits) != kContinuation)
            return std::nullopt;
        character = character << kBitsPerContinuation | (byte(i) & kPayloadBits);
    }
    return std::pair{character, lead->length};
}

class TextDecoder {
public:
    TextDecoder(std::string_view coded, CodePage page, bool utf8) : rest_{coded}, page_{page}, utf8_{utf8} {
        while (!rest_.empty() && text.size() < kMaxCharacters) {
            if (rest_.size() > 2 && rest_.starts_with("%%"))
                DecodeSequence();
            else
                DecodeCharacter();
        }
        if (overlineFrom_)
            Toggle(overlineFrom_, kOverline);
        if (underlineFrom_)
            Toggle(underlineFrom_, kUnderline);
    }

    std::string text;
    std::vector<Rule> rules;

private:
    char Take() {
        const char c = rest_.front();
        rest_.remove_prefix(1);
        return c;
    }

    void Put(char c) {
        if (c != '\0')
            text += c;
    }

    // A character of the drawing's code page. The old codes of signs hold only in the OEM page.
    void PutCoded(char c) {
        if (page_ == CodePage::Ansi)
            return c == '\x7F' ? Put(kDegreeSign) : Put(AnsiToOem({&c, 1}).front());
        Put(c == '\x7F' ? kDegreeSign : c == '\x80' ? kPlusMinusSign : c == '\x81' ? kSmallDiameterSign : c);
    }

    void DecodeCharacter() {
        if (const std::optional<char32_t> character = UnicodeEscape(rest_)) {
            rest_.remove_prefix(kUnicodeEscape.size() + kUnicodeDigits);
            return Put(OemCharacterFor(*character));
        }
        if (const auto character = utf8_ ? Utf8Character(rest_) : std::nullopt) {
            rest_.remove_prefix(character->second);
            return Put(OemCharacterFor(character->first));
        }
        char c = Take();
        if (c == '^' && !rest_.empty()) {
            const char letter = Take();
            c = letter == ' ' ? '^' : static_cast<char>(letter - '@');
        }
        PutCoded(c);
    }

    void DecodeSequence() {
        constexpr std::size_t kCodeDigits = 3;
        rest_.remove_prefix(2);
        const std::string_view code = rest_.substr(0, kCodeDigits);
        switch (ToUpper(Take())) {
        case 'O': return Toggle(overlineFrom_, kOverline);
        case 'U': return Toggle(underlineFrom_, kUnderline);
        case 'D': return Put(kDegreeSign);
        case 'P': return Put(kPlusMinusSign);
        case 'C': return Put(kDiameterSign);
        case '%': return Put('%');
        default: rest_.remove_prefix(code.size() - 1); return PutCoded(static_cast<char>(LeadingInteger(code)));
        }
    }

    void Toggle(std::optional<std::size_t>& from, double level) {
        if (from)
            rules.push_back({level, *from, text.size()});
        from = from ? std::nullopt : std::optional{text.size()};
    }

    std::string_view rest_;
    CodePage page_;
    bool utf8_;
    std::optional<std::size_t> overlineFrom_;
    std::optional<std::size_t> underlineFrom_;
};

struct TextStyle {
    std::int16_t font;
    double height;
    double charWidth;
    double degrees;
    double up;  // 1, or -1 for glyphs mirrored along the baseline: backward or upside down, but not both.
    std::optional<double> span;   // Of text fitted between two points.
    std::optional<Point3F> from;  // Of that text: the point where its first glyph stands.
};

op::TextAlign ReadAlignment(const DxfRecord& record, int verticalGroup) {
    enum Horizontal { kCentre = 1, kRight = 2, kMiddle = 4 };
    constexpr VerticalAlign kVertical[] = {VerticalAlign::Baseline, VerticalAlign::Bottom, VerticalAlign::Middle,
                                           VerticalAlign::Top};
    op::TextAlign align;
    const int horizontal = record.Int(kHorizontalGroup);
    if (horizontal == kCentre || horizontal == kMiddle)
        align.horizontal = HorizontalAlign::Centre;
    else if (horizontal == kRight)
        align.horizontal = HorizontalAlign::Right;

    const int vertical = record.Int(verticalGroup);
    if (record.Has(verticalGroup) && vertical >= 0 && vertical < std::ssize(kVertical))
        align.vertical = kVertical[vertical];
    else if (horizontal == kMiddle)
        align.vertical = VerticalAlign::Middle;
    return align;
}

Point3F ReadAnchor(const DxfRecord& record, const op::TextAlign& align) {
    const Point3F start = record.PointAt(group::kPoint1);
    const bool atStart = align.horizontal == HorizontalAlign::Left && align.vertical == VerticalAlign::Baseline;
    if (atStart || !record.Has(group::kPoint2))
        return start;
    const Point3F aligned = record.PointAt(group::kPoint2);
    return {aligned.x, aligned.y, start.z};
}

// Lines under and over the text must meet the glyphs that the translator will draw, so they are measured with the
// typeface that it chooses for the font: in a 3-D view always the default one.
const TpfFont* MeasuringTypeface(DxfState& state, std::int16_t fontId) {
    const auto [known, added] = state.measures.try_emplace(fontId);
    if (added) {
        const Device& source = state.source;
        const FontEntry* font = FontFindById(source, fontId);
        const std::string name = source.flags.Has(DeviceFlag::View3D) || !font
                                     ? std::string{kDefaultTypeface}
                                     : TypefaceNameFor(source, *font).value_or(DefaultTypefaceName(source));
        // Without a typeface each character advances by its width.
        static_cast<void>(FontOpenOrDefault(name, known->second));
    }
    return known->second.IsOpen() && known->second.Header().width > 0 ? &known->second : nullptr;
}

double DxfTextAdvance(DxfState& state, const TextStyle& style, std::string_view text) {
    const TpfFont* typeface = style.font == kMonospacedFont ? nullptr : MeasuringTypeface(state, style.font);
    if (!typeface)
        return FontTextWidth(text, TpfFont{}, style.charWidth);
    return FontTextWidth(text, *typeface, style.charWidth) * state.textFactors.advance;
}

// The cell whose capitals have the text's height, in the face that draws the text.
double CellHeight(DxfState& state, const TextStyle& style, double height) {
    const TpfFont* typeface = MeasuringTypeface(state, style.font);
    return (typeface ? FontCellForCapitals(*typeface, height) : height * kCellHeight) * state.textFactors.height;
}

// How far up from the anchor the translator stands the baseline, by the metrics of the typeface it draws with. Text
// in a 3-D view is placed by the block and transform engine, which aligns its top by the whole cell.
double BaselineRise(DxfState& state, const TextStyle& style, const op::TextAlign& align) {
    const TpfFont* typeface = MeasuringTypeface(state, style.font);
    if (!typeface || typeface->Header().height <= 0)
        return 0;
    const op::TextAlign vertical{.vertical = align.vertical};
    const double designRise = state.source.flags.Has(DeviceFlag::View3D)
                                  ? StgStartOffset(vertical, {}, *typeface).y
                                  : static_cast<double>(AlignmentOffset(vertical, {}, *typeface).y);
    return style.up * designRise * CellHeight(state, style, style.height) / typeface->Header().height;
}

// Where the translator starts the baseline of the first character.
Point3F TextStart(DxfState& state, const TextStyle& style, const op::TextAlign& align, Point3F anchor,
                  std::string_view text) {
    const double share = align.horizontal == HorizontalAlign::Centre  ? 0.5
                         : align.horizontal == HorizontalAlign::Right ? 1
                                                                      : 0;
    const double along = -share * DxfTextAdvance(state, style, text);
    const double up = BaselineRise(state, style, align);
    const double radians = DegreesToRadians(style.degrees);
    return {DoubleToFloat(anchor.x + along * std::cos(radians) - up * std::sin(radians)),
            DoubleToFloat(anchor.y + along * std::sin(radians) + up * std::cos(radians)), anchor.z};
}

void DxfDecorLine(DxfState& state, const TextStyle& style, std::string_view text, Point3F start, const Rule& rule) {
    const double cos = std::cos(DegreesToRadians(style.degrees));
    const double sin = std::sin(DegreesToRadians(style.degrees));
    const auto pointAfter = [&](std::size_t count) {
        const double along = DxfTextAdvance(state, style, text.substr(0, count));
        const double up = style.up * style.height * rule.level;
        return Point3F{DoubleToFloat(start.x + along * cos - up * sin), DoubleToFloat(start.y + along * sin + up * cos),
                       start.z};
    };
    state.MoveTo(pointAfter(rule.first));
    state.LineTo(pointAfter(rule.end));
}

bool IsBackward(const DxfRecord& record) {
    return (record.Int(kGenerationGroup) & kMirroredFlag) != 0;
}

bool IsUpsideDown(const DxfRecord& record) {
    return (record.Int(kGenerationGroup) & kUpsideDownFlag) != 0;
}

// Backward text runs the other way, and is seen in a mirror along its baseline that upside-down text has too.
double MirrorDegrees(const DxfRecord& record) {
    return IsBackward(record) ? 180 : 0;
}

TextStyle ReadStyle(const DxfState& state) {
    const DxfRecord& record = state.record;
    const double height = record.Real(group::kSize);
    return {.font = state.tables.StyleFont(record.Text(group::kStyle)),
            .height = height,
            .charWidth = record.Real(kWidthFactorGroup, 1) * state.textFactors.width * height,
            .degrees = record.Real(group::kAngle) + MirrorDegrees(record),
            .up = IsBackward(record) != IsUpsideDown(record) ? -1.0 : 1.0};
}

// Aligned text is scaled to span its two points, and fit text is only widened or narrowed; both turn to run along the
// line between them. Backward text is that line seen in a mirror, so it runs from the second point to the first.
void FitBetweenPoints(DxfState& state, TextStyle& style, std::string_view text) {
    const DxfRecord& record = state.record;
    const int horizontal = record.Int(kHorizontalGroup);
    if ((horizontal != kAligned && horizontal != kFit) || !record.Has(group::kPoint2))
        return;
    Point3F from = record.PointAt(group::kPoint1);
    Point3F to = record.PointAt(group::kPoint2);
    const double span = std::hypot(to.x - from.x, to.y - from.y);
    const double advance = DxfTextAdvance(state, style, text);
    if (span == 0 || advance <= 0)
        return;
    const double scale = span / advance;
    style.charWidth *= scale;
    if (horizontal == kAligned)
        style.height *= scale;
    if (IsBackward(record)) {
        std::swap(from.x, to.x);
        std::swap(from.y, to.y);
    }
    style.degrees = RadiansToDegrees(std::atan2(to.y - from.y, to.x - from.x));
    style.span = span;
    style.from = from;
}

// An up angle below the baseline mirrors the glyphs along it.
void EmitStyle(DxfState& state, const TextStyle& style) {
    const DxfRecord& record = state.record;
    const double height = style.height;
    state.out.Set(op::SelectFont{style.font});
    const auto up =
        static_cast<Angle>(kQuarterTurn - AngleFromDegrees(record.Real(kObliqueGroup) + MirrorDegrees(record)));
    state.out.Emit(op::CharUpAngle{IsUpsideDown(record) ? static_cast<Angle>(-up) : up});
    state.out.Emit(op::TextAngle{AngleFromDegrees(style.degrees)});
    state.out.Emit(op::CharSizeF{DoubleToFloat(style.charWidth), DoubleToFloat(CellHeight(state, style, height))});
}

// How far the text's ink reaches below its anchor when upright: its descenders and its underline, or nothing.
double InkBelowAnchor(DxfState& state, const TextStyle& style, const op::TextAlign& align, const TextDecoder& decoded) {
    double below = 0;
    for (const Rule& rule : decoded.rules)
        below = std::max(below, -rule.level * style.height);
    if (const TpfFont* typeface = MeasuringTypeface(state, style.font); typeface && typeface->Header().height > 0)
        below = std::max(below, FontTextDescent(decoded.text, *typeface) * CellHeight(state, style, style.height) /
                                    typeface->Header().height);
    return below - style.up * BaselineRise(state, style, align);
}

// The room that the text takes, one character wider than it is, about its anchor as aligned and turned.
void AddTextBox(DxfState& state, const TextStyle& style, const op::TextAlign& align, Point3F anchor,
                const TextDecoder& decoded) {
    const double width = style.span.value_or(static_cast<double>(decoded.text.size() + 1) * style.charWidth);
    const double height = kBoxHeight * style.height;
    const double left = align.horizontal == HorizontalAlign::Centre  ? -width / 2
                        : align.horizontal == HorizontalAlign::Right ? -width
                                                                     : 0;
    const double bottom = align.vertical == VerticalAlign::Middle ? -height / 2
                          : align.vertical == VerticalAlign::Top  ? -height
                                                                  : 0;
    const double lowest = std::min(bottom, -InkBelowAnchor(state, style, align, decoded));
    const double cos = std::cos(DegreesToRadians(style.degrees));
    const double sin = std::sin(DegreesToRadians(style.degrees));
    for (const double x : {left, left + width}) {
        for (const double upright : {lowest, bottom + height}) {
            const double y = style.up * upright;
            state.box.Add(anchor.x + x * cos - y * sin, anchor.y + x * sin + y * cos);
        }
    }
}

void DrawText(DxfState& state, int verticalGroup) {
    const DxfRecord& record = state.record;
    if (record.Int(group::kFlags) & kInvisibleFlag || record.Real(group::kSize) == 0)
        return;
    const bool upsideDown = IsUpsideDown(record);
    if (upsideDown)
        state.out.Emit(op::CharAngle{kHalfTurn});
    const TextDecoder decoded{record.Text(group::kText), state.header.textPage, state.header.utf8Text};
    TextStyle style = ReadStyle(state);
    FitBetweenPoints(state, style, decoded.text);
    EmitStyle(state, style);

    const op::TextAlign align = ReadAlignment(record, verticalGroup);
    const Point3F anchor = style.from.value_or(ReadAnchor(record, align));
    const Point3F start = TextStart(state, style, align, anchor, decoded.text);
    for (const Rule& rule : decoded.rules)
        DxfDecorLine(state, style, decoded.text, start, rule);
    AddTextBox(state, style, align, anchor, decoded);
    state.out.Emit(align);
    state.MoveTo(anchor);
    state.out.Text(decoded.text);
    if (upsideDown)
        state.out.Emit(op::CharAngle{0});
}

}  // namespace

void DxfText(DxfState& state) {
    DrawText(state, kVerticalGroup);
}

void DxfAttribute(DxfState& state) {
    DrawText(state, kAttributeVerticalGroup);
}

}  // namespace qv::dxf
