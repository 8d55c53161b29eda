// The objects and modes of a metafile.

#include "writers/wmf/wmf_tools.h"

#include <cmath>

#include "vector/geometry/angles.h"
#include "writers/bitmap_parts.h"

namespace qv {
namespace {

// Keeps the wanted pen, brush and font apart from those last written. Most Set methods change just
// the wish; UsePen, SelectBrush and UseFont compare it with the selected object and, if they
// differ, write a new one and let SelectNewObject replace the old. Patterns, alignment and the
// background colour and mode are written at once. The background mode is shared: pens and texts
// both change it, so bkMode_ follows what was written. A target with a view differs from a file in
// its first brush, fonts, line widths and modes.
constexpr std::int16_t kSymbolFontId = 14;
constexpr std::int16_t kLastWellKnownFontId = 18;
constexpr std::uint8_t kVariablePitch = 2;

int Word(auto enumerator) {
    return static_cast<int>(enumerator);
}

// Rows padded to 32 bits, in which 0 stands for the foreground; nothing when the runs do not make up the rows.
std::optional<ByteVector> PatternBits(const op::FillPattern& pattern) {
    if (pattern.width <= 0 || pattern.rows <= 0)
        return std::nullopt;
    const std::size_t rowBytes = BitmapRowLength({pattern.width, pattern.rows, 1});
    ByteVector bits;
    auto run = pattern.runs.begin();
    for (int row = 0; row < pattern.rows; ++row) {
        bits.resize(bits.size() + rowBytes, UINT8_MAX);
        const MutableBytes rowBits = MutableBytes{bits}.last(rowBytes);
        for (int x = 0, foreground = 1; x < pattern.width; x += *run++, foreground ^= 1) {
            // The end is tested before the run is read. A run may not cross the end of its row;
            // runs left over after the last row are ignored.
            if (run == pattern.runs.end() || *run < 0 || *run > pattern.width - x)
                return std::nullopt;
            for (int i = x; foreground && i < x + *run; ++i)
                rowBits[i / 8] &= static_cast<std::uint8_t>(~(0x80 >> i % 8));
        }
    }
    return bits;
}

}  // namespace

WmfTools::WmfTools(WmfRecords& records, const Device& destination, WmfTarget target)
    : records_{records},
      destination_{destination},
      target_{target},
      firstBkColour_{ElementOr(destination.palette, destination.paletteInfo.whiteIndex, kWhite)} {
    // A view starts with the brush of its background.
    if (target_.view) {
        brush_.colour = kWhite;
        // The brush counts as selected but has no slot, so a white fill writes nothing and the
        // first other brush has nothing to delete.
        selectedBrush_.object = brush_;
    }
    // Nothing is selected yet, so this does write a pen.
    UseLinePen();
}

void WmfTools::Set(op::LineStyle style) {
    using enum WmfPenStyle;
    constexpr WmfPenStyle kStyles[] = {Solid, Dash, Dash, Dot, Dash, DashDot, DashDotDot};
    pen_.style = ElementOr(kStyles, style.value, Dash);
}

void WmfTools::Set(op::FillColor colour) {
    brush_.colour = colour.value;
    // This also ends a pattern: the next figure takes brush_ instead.
    brushWanted_ = true;
}

void WmfTools::Set(op::FillStyle style) {
    using enum WmfHatch;
    constexpr WmfHatch kHatches[] = {Horizontal, Horizontal, Cross, ForwardDiagonal, BackwardDiagonal, DiagonalCross,
                                     Vertical,   Horizontal, Cross};
    // The value indexes the table below, so the check comes first; an unknown style leaves the
    // brush as it was.
    if (style.value < FillStyle::Solid || style.value > FillStyle::LastHatch)
        return;
    brush_.hatch = kHatches[Word(style.value)];
    brush_.style = style.value == FillStyle::Solid    ? WmfBrushStyle::Solid
                   : style.value == FillStyle::Hollow ? WmfBrushStyle::Hollow
                                                      : WmfBrushStyle::Hatched;
    brushWanted_ = true;
}

// A pattern of one colour is a solid brush. Players differ in how they colour a two-colour one: some take the text
// and background colours, others the bitmap's own table, so both say the same: 0 bits in the fill colour.
void WmfTools::Set(const op::FillPattern& pattern) {
    const std::optional<ByteVector> bits = PatternBits(pattern);
    // The failure sticks in the records, and the brush in force stays.
    if (!bits)
        return records_.Fail(Status::BadPattern);
    const Rgb background = bkColour_.value_or(firstBkColour_);
    if (brush_.colour == background) {
        brush_.style = WmfBrushStyle::Solid;
        brushWanted_ = true;
        return;
    }
    // Forgetting the colour forces the record out even when the same colour was set last.
    textColour_.reset();
    UseTextColour(brush_.colour);
    records_.Build(WmfFunction::DibCreatePatternBrush, [&](FieldWriter& out) {
        out.U16(Word(WmfBrushStyle::DibPattern)).U16(0);  // The style of a bitmap that has its own colours.
        // The order matches PatternBits: entry 0 is the fill colour, entry 1 the background.
        const Palette colours{brush_.colour, background};
        WriteInfoHeader(out, {pattern.width, pattern.rows, 1},
                        {.imageSize = std::ssize(*bits), .coloursUsed = colours.size()});
        WriteColourTable(out, colours, kColourQuadSize);
        out.Write(*bits);
    });
    records_.SelectNewObject(patternSlot_);
    // An empty object with brushWanted_ off means that the pattern is in force; UseBrush and
    // UseSolidFill rely on it. The former brush keeps its slot until SelectBrush replaces it.
    selectedBrush_.object.reset();
    brushWanted_ = false;
}

// A file's pen that our BMP of the picture draws one pixel wide, under two pixels at 300 dpi, is GDI's pen of one
// pixel, width 0: players that draw a pen in its logical width show so thin a line in light grey.
void WmfTools::Set(op::LineWidth width) {
    // When pitchX equals kDefaultPitch, width 1 is written as 0 and width 2 stays.
    const bool hairline = !target_.view && width.value * destination_.pitchX < 2 * kDefaultPitch;
    pen_.width = hairline ? std::int16_t{0} : width.value;
}

void WmfTools::Set(op::BkColor colour) {
    // The first colour is written even if it equals firstBkColour_, since bkColour_ starts empty.
    if (std::exchange(bkColour_, colour.value) != colour.value)
        records_.Put(WmfFunction::SetBkColor, colour.value);
}

void WmfTools::Set(op::BkMode mode) {
    if (mode.value != Opacity::Opaque && mode.value != Opacity::Transparent)
        return;
    // Kept apart from bkMode_, so that a view can return to it after a dashed pen or a text.
    wantedBkMode_ = mode.value == Opacity::Opaque ? WmfBkMode::Opaque : WmfBkMode::Transparent;
    SetBkMode(wantedBkMode_);
}

void WmfTools::Set(op::SelectFont font) {
    const std::int16_t id = font.value;
    if (target_.view) {
        font_.face = InstalledFace(id);
        return;
    }
    font_.face = id >= 0 && id <= kSymbolFontId ? StockFace(id) : InstalledFace(id);
    // This must follow the assignment of the face, which overwrites the flag. UseFont then writes
    // width 0, and the player chooses the width that suits the height.
    font_.face.naturalWidth =
        id == kSymbolFontId || (target_.sourceIsWmf && id > kSymbolFontId && id <= kLastWellKnownFontId);
}

void WmfTools::Set(op::CharSize size) {
    font_.width = size.width;
    // To GDI a negative height is that of the characters, a positive one that of the whole cell.
    font_.height = target_.view ? Saturate<std::int16_t>(-std::abs(size.height)) : size.height;
}

void WmfTools::Set(op::TextAngle angle) {
    // Both angles change here, so a character angle holds only if it is set after the text angle.
    font_.escapement = font_.orientation = AngleToTenths(angle.value);
}

void WmfTools::Set(op::CharAngle angle) {
    font_.orientation = AngleToTenths(angle.value);
}

void WmfTools::Set(op::TextAlign align) {
    textIsCentredOnItsHeight_ = align.vertical == VerticalAlign::Middle;
    // No bits mean left and top. Text centred on its height is written as bottom, and TextOrigin
    // moves it.
    int bits = 0;
    if (align.horizontal == HorizontalAlign::Centre)
        bits |= kWmfAlignCentre;
    if (align.horizontal == HorizontalAlign::Right)
        bits |= kWmfAlignRight;
    if (align.vertical == VerticalAlign::Bottom || align.vertical == VerticalAlign::Middle)
        bits |= kWmfAlignBottom;
    if (align.vertical == VerticalAlign::Baseline)
        bits |= kWmfAlignBaseline;
    records_.Put(WmfFunction::SetTextAlign, {bits});
}

void WmfTools::UseEdgePen() {
    UsePen(edgesHidden_ ? Pen{WmfPenStyle::Null, pen_.width, pen_.colour} : pen_);
}

// Until a fill attribute comes, the brush is the player's own: a white one.
void WmfTools::UseBrush() {
    // Three cases follow: a wanted brush is selected; a displaced pattern is selected again;
    // otherwise white replaces the brush of a solid fill, while a pattern in force or the player's
    // own brush stays untouched.
    if (brushWanted_)
        return SelectBrush(brush_);
    if (!std::exchange(patternDisplaced_, false)) {
        if (selectedBrush_.object)
            SelectBrush({.colour = kWhite});
        return;
    }
    // The pattern still exists in its slot, so selecting it is enough. With the object cleared,
    // the next solid brush is written anew, even in the same colour.
    records_.Put(WmfFunction::SelectObject, {*patternSlot_});
    selectedBrush_.object.reset();
}

void WmfTools::UseSolidFill(Rgb colour) {
    UsePen(Pen{WmfPenStyle::Null, 0, colour});
    // This must be worked out before SelectBrush fills in the object. The old value is kept
    // because a second fill in a row finds an object there and would otherwise forget the pattern.
    patternDisplaced_ = patternDisplaced_ || (!brushWanted_ && patternSlot_ && !selectedBrush_.object);
    SelectBrush({.colour = colour});
}

void WmfTools::SelectBrush(const Brush& brush) {
    // The wish is stored and compared with the former object in one step; an empty one differs
    // from any brush.
    if (std::exchange(selectedBrush_.object, brush) == brush)
        return;
    records_.Build(WmfFunction::CreateBrushIndirect, [&](FieldWriter& out) {
        out.U16(Word(brush.style));
        brush.style == WmfBrushStyle::Solid ? records_.PutColour(out, brush.colour) : WmfPutColour(out, brush.colour);
        out.U16(Word(brush.hatch));
    });
    records_.SelectNewObject(selectedBrush_.slot);
}

void WmfTools::UseTextColour(Rgb colour) {
    if (std::exchange(textColour_, colour) != colour)
        records_.Put(WmfFunction::SetTextColor, colour);
}

// Text with an advance for each character takes the record that carries them.
void WmfTools::TextOut(Point at, std::string_view text, std::span<const std::int16_t> advances) {
    // The colour is set even for an empty text, which writes nothing else.
    UseTextColour(pen_.colour);
    if (text.empty())
        return;
    UseFont();
    if (bkMode_ == WmfBkMode::Opaque)
        SetBkMode(WmfBkMode::Transparent);
    const Point origin = TextOrigin(at);
    if (advances.empty()) {
        records_.Build(WmfFunction::TextOut, [&](FieldWriter& out) {
            // Records consist of words, so an odd text gets a zero byte: "abc" is written as 3,
            // four bytes, y and x.
            out.I16(std::ssize(text)).Text(text).Zeros(text.size() % 2).I16(origin.y).I16(origin.x);
        });
    } else {
        records_.Build(WmfFunction::ExtTextOut, [&](FieldWriter& out) {
            // Here the position comes first and the advances last. "abc" with three advances takes
            // 8 + 4 + 6 = 18 bytes.
            out.I16(origin.y).I16(origin.x).I16(std::ssize(text)).U16(0).Text(text).Zeros(text.size() % 2);
            for (const std::int16_t advance : advances)
                out.I16(advance);
        });
    }
    // The mode ends opaque whatever was wanted. The next UsePen makes it transparent for a pen
    // that is not solid, and on a view returns to the wanted mode for a solid one.
    SetBkMode(WmfBkMode::Opaque);
}

WmfTools::Face WmfTools::StockFace(int id) {
    constexpr std::uint8_t kTrueTypePitch = 4;
    const auto& [_, displayName, faceName] = WmfFontNames(id);
    Face face{.name = std::string{faceName}, .pitchAndFamily = kVariablePitch};
    // Weight and slant are read from the display name; weight 0 leaves the choice to the player.
    face.weight = displayName.find("Bold") != std::string_view::npos ? kBoldWeight : std::int16_t{0};
    face.italic = displayName.find("Italic") != std::string_view::npos;
    if (faceName == "Symbol")
        face.charSet = kWmfSymbolCharSet;
    if (faceName == "Terminal" || displayName.ends_with("(Stroke)"))
        face.charSet = kWmfOemCharSet;
    if (id == kSymbolFontId) {
        face.quality = 0;
        face.pitchAndFamily = kTrueTypePitch;
    }
    return face;
}

WmfTools::Face WmfTools::InstalledFace(std::int16_t id) const {
    constexpr std::uint8_t kTrueTypeOnly = 7;
    const FontEntry fallback{.pitchAndFamily = kVariablePitch, .name = "Arial"};
    // An id that the destination does not list falls back to Arial.
    const FontEntry* found = FontFindById(destination_, id);
    const FontEntry& entry = found ? *found : fallback;
    return {.name = entry.name,
            .weight = entry.weight,
            .italic = entry.italic,
            .charSet = entry.charSet,
            .outputPrecision = kTrueTypeOnly,
            .pitchAndFamily = entry.pitchAndFamily};
}

void WmfTools::UsePen(const Pen& pen) {
    // Only the pen record depends on a change. The mode below is checked on each call, because a
    // text may have left it opaque under the same dashed pen. The width goes out twice, as the x
    // and y of a point.
    if (std::exchange(selectedPen_.object, pen) != pen) {
        records_.Build(WmfFunction::CreatePenIndirect, [&](FieldWriter& out) {
            records_.PutColour(out.U16(Word(pen.style)).I16(pen.width).I16(pen.width), pen.colour);
        });
        records_.SelectNewObject(selectedPen_.slot);
    }
    // In opaque mode a player would paint the gaps between the dashes.
    if (pen.style != WmfPenStyle::Solid && bkMode_ == WmfBkMode::Opaque)
        SetBkMode(WmfBkMode::Transparent);
    else if (pen.style == WmfPenStyle::Solid && target_.view && bkMode_ != wantedBkMode_)
        SetBkMode(wantedBkMode_);
}

void WmfTools::UseFont() {
    if (std::exchange(selectedFont_.object, font_) == font_)
        return;
    records_.Build(WmfFunction::CreateFontIndirect, [&](FieldWriter& out) {
        const Face& face = font_.face;
        // The fields follow the order of GDI's LOGFONT, so none may be moved or left out.
        out.I16(font_.height).I16(face.naturalWidth ? 0 : font_.width).I16(font_.escapement).I16(font_.orientation);
        out.I16(face.weight).U8(face.italic).Zeros(2);  // Neither underlined nor struck out.
        out.U8(face.charSet).U8(face.outputPrecision).U8(0).U8(face.quality).U8(face.pitchAndFamily);
        out.FixedText(face.name, kWmfFaceNameSize);
    });
    records_.SelectNewObject(selectedFont_.slot);
}

void WmfTools::SetBkMode(WmfBkMode mode) {
    // The record is written without comparing; callers that want to save one test bkMode_ first.
    bkMode_ = mode;
    records_.Put(WmfFunction::SetBkMode, {Word(mode)});
}

// A metafile cannot centre text on its height, so such text stands on its bottom and is moved down.
Point WmfTools::TextOrigin(Point at) const {
    constexpr double kDrop = 0.65;
    if (!textIsCentredOnItsHeight_)
        return at;
    // The height may be negative, hence the absolute value. The shift turns with the text: at
    // height 100, level text moves 65 in y, and text turned by 90 degrees moves 65 in x.
    const double drop = kDrop * std::abs(font_.height);
    const double turn = font_.escapement * kTwoPi / kTenthsPerTurn;
    return MakePoint(at.x + RoundToShort(drop * std::sin(turn)), at.y + RoundToShort(drop * std::cos(turn)));
}

}  // namespace qv
