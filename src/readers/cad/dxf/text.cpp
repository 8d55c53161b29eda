// DXF text and attributes. The characters leave in code page 437.

#include <cmath>
#include <numbers>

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

constexpr int kInvisibleFlag = 1;
constexpr int kMirroredFlag = 2;
constexpr int kUpsideDownFlag = 4;

// In text heights, which are those of capitals.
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

class TextDecoder {
public:
    explicit TextDecoder(std::string_view coded) : rest_{coded} {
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

    void DecodeCharacter() {
        char c = Take();
        if (c == '^' && !rest_.empty()) {
            const char letter = Take();
            c = letter == ' ' ? '^' : static_cast<char>(letter - '@');
        }
        Put(c == '\x7F' ? kDegreeSign : c == '\x80' ? kPlusMinusSign : c == '\x81' ? kSmallDiameterSign : c);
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
        default: rest_.remove_prefix(code.size() - 1); return Put(static_cast<char>(LeadingInteger(code)));
        }
    }

    void Toggle(std::optional<std::size_t>& from, double level) {
        if (from)
            rules.push_back({level, *from, text.size()});
        from = from ? std::nullopt : std::optional{text.size()};
    }

    std::string_view rest_;
    std::optional<std::size_t> overlineFrom_;
    std::optional<std::size_t> underlineFrom_;
};

struct TextStyle {
    std::int16_t font;
    double height;
    double charWidth;
    double degrees;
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
        return static_cast<double>(text.size()) * style.charWidth;
    return FontTextAdvance(text, *typeface) * style.charWidth / typeface->Header().width * state.textFactors.advance;
}

void DxfDecorLine(DxfState& state, const TextStyle& style, std::string_view text, const Rule& rule) {
    const Point3F start = state.record.PointAt(group::kPoint1);
    const double cos = std::cos(style.degrees * std::numbers::pi / 180);
    const double sin = std::sin(style.degrees * std::numbers::pi / 180);
    const auto pointAfter = [&](std::size_t count) {
        const double along = DxfTextAdvance(state, style, text.substr(0, count));
        const double up = style.height * rule.level;
        return Point3F{DoubleToFloat(start.x + along * cos - up * sin), DoubleToFloat(start.y + along * sin + up * cos),
                       start.z};
    };
    state.MoveTo(pointAfter(rule.first));
    state.LineTo(pointAfter(rule.end));
}

// Emits it too.
TextStyle ReadStyle(DxfState& state) {
    const DxfRecord& record = state.record;
    const double mirror = record.Int(kGenerationGroup) & kMirroredFlag ? 180 : 0;
    const double height = record.Real(group::kSize);
    const TextStyle style{.font = state.tables.StyleFont(record.Text(group::kStyle)),
                          .height = height,
                          .charWidth = record.Real(kWidthFactorGroup, 1) * state.textFactors.width * height,
                          .degrees = record.Real(group::kAngle) + mirror};
    state.out.Set(op::SelectFont{style.font});
    state.out.Emit(
        op::CharUpAngle{static_cast<Angle>(kQuarterTurn - AngleFromDegrees(record.Real(kObliqueGroup) + mirror))});
    state.out.Emit(op::TextAngle{AngleFromDegrees(style.degrees)});
    state.out.Emit(
        op::CharSizeF{DoubleToFloat(style.charWidth), DoubleToFloat(height * kCellHeight * state.textFactors.height)});
    return style;
}

// The room that the text takes, one character wider than it is, about its anchor as aligned and turned.
void AddTextBox(Extents& box, const TextStyle& style, const op::TextAlign& align, Point3F anchor, std::size_t count,
                bool upsideDown) {
    const double width = static_cast<double>(count + 1) * style.charWidth;
    const double height = (upsideDown ? -kBoxHeight : kBoxHeight) * style.height;
    const double left = align.horizontal == HorizontalAlign::Centre  ? -width / 2
                        : align.horizontal == HorizontalAlign::Right ? -width
                                                                     : 0;
    const double bottom = align.vertical == VerticalAlign::Middle ? -height / 2
                          : align.vertical == VerticalAlign::Top  ? -height
                                                                  : 0;
    const double cos = std::cos(style.degrees * std::numbers::pi / 180);
    const double sin = std::sin(style.degrees * std::numbers::pi / 180);
    for (const double x : {left, left + width}) {
        for (const double y : {bottom, bottom + height})
            box.Add(anchor.x + x * cos - y * sin, anchor.y + x * sin + y * cos);
    }
}

void DrawText(DxfState& state, int verticalGroup) {
    const DxfRecord& record = state.record;
    if (record.Int(group::kFlags) & kInvisibleFlag || record.Real(group::kSize) == 0)
        return;
    const bool upsideDown = record.Int(kGenerationGroup) & kUpsideDownFlag;
    if (upsideDown)
        state.out.Emit(op::CharAngle{kHalfTurn});
    const TextStyle style = ReadStyle(state);
    const TextDecoder decoded{record.Text(group::kText)};
    for (const Rule& rule : decoded.rules)
        DxfDecorLine(state, style, decoded.text, rule);

    const op::TextAlign align = ReadAlignment(record, verticalGroup);
    const Point3F anchor = ReadAnchor(record, align);
    AddTextBox(state.box, style, align, anchor, decoded.text.size(), upsideDown);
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
