// Printing PCL text. The default typeface prints whole runs; a soft font places each character by itself.

#include "platform/code_page.h"
#include "readers/cad/ascii.h"
#include "readers/cad/pcl/printer.h"

namespace qv::pcl {
namespace {

constexpr std::size_t kMaxRun = 4096;

// Symbol sets, as ESC ( names them: a number times 32 plus the letter's place in the alphabet.
constexpr std::uint16_t kRoman8 = 8 * 32 + 'U' - '@';
constexpr std::uint16_t kPc8 = 10 * 32 + 'U' - '@';

constexpr bool IsPrinted(int c) {
    using namespace ascii;
    return c > kEscape || (c > kNul && c != kBackspace && c != kTab && c != kLineFeed && c != kFormFeed &&
                           c != kReturn && c != kShiftOut && c != kShiftIn && c != kControlZ && c != kEscape);
}

// A NUL ends the text of an operator, so it is left out even of transparent data.
bool IsPrinted(const PclState& printer, int c) {
    return printer.transparent ? c > ascii::kNul : IsPrinted(c);
}

// How far glyphs of that total width move the cursor.
Units RunWidth(const PclState& printer, std::int64_t glyphWidths) {
    return printer.font.cellWidth * glyphWidths / std::max<int>(1, printer.typeface.Header().width);
}

void WrapLine(PclState& printer) {
    printer.ReturnCarriage();
    printer.Line() += printer.vmi;
    ++printer.page.lineCount;
}

bool MustWrap(const PclState& printer, Units width) {
    return printer.wrap && (printer.landscape ? printer.cursor.y - width < printer.limits.top
                                              : printer.cursor.x + width > printer.limits.right);
}

void Advance(PclState& printer, Units width) {
    const Position start = printer.cursor;
    printer.Forward(width);
    UnderlineFrom(printer, start);
}

// Each character of a fixed-pitch font a pitch from the one before, in dots from the start of the text.
std::vector<std::int16_t> PitchAdvances(std::size_t count, Units pitch) {
    std::vector<std::int16_t> advances;
    for (std::size_t i = 0; i < count; ++i)
        advances.push_back(static_cast<std::int16_t>(ToDots(static_cast<Units>(i + 1) * pitch) -
                                                     ToDots(static_cast<Units>(i) * pitch)));
    return advances;
}

void EmitRun(PclState& printer, std::string_view text, Units width, std::vector<std::int16_t> advances = {}) {
    if (text.empty())
        return;
    printer.out.MoveTo(printer.cursor.InDots());
    if (!printer.IsClipped())
        printer.out.Emit(op::Text{.text = std::string{text}, .advances = std::move(advances)});
    Advance(printer, width);
}

// The default typeface is in code page 1252, onto which the symbol sets that jobs choose for it are mapped.
std::uint8_t FaceCode(const PclState& printer, std::uint8_t code) {
    const std::string byte(1, static_cast<char>(code));
    switch (printer.primary.traits.symbolSet) {
    case kRoman8: return static_cast<std::uint8_t>(HpRoman8ToAnsi(byte).front());
    case kPc8: return static_cast<std::uint8_t>(OemToAnsi(byte).front());
    default: return code;
    }
}

// A run of the default typeface. A fixed-pitch font puts its characters a pitch apart, whatever the face's widths; a
// proportional one advances by the face's.
void PrintRun(PclState& printer) {
    const bool fixedPitch = !printer.primary.traits.IsProportional();
    const auto widthOf = [&](std::size_t count, std::int64_t glyphWidths) {
        return fixedPitch ? static_cast<Units>(count) * printer.hmi : RunWidth(printer, glyphWidths);
    };
    const auto emit = [&](std::string_view run, std::int64_t glyphWidths) {
        EmitRun(printer, run, widthOf(run.size(), glyphWidths),
                fixedPitch ? PitchAdvances(run.size(), printer.hmi) : std::vector<std::int16_t>{});
    };
    std::string run;
    std::int64_t glyphWidths = 0;
    while (IsPrinted(printer, printer.in.Peek()) && run.size() < kMaxRun) {
        const std::uint8_t code = FaceCode(printer, static_cast<std::uint8_t>(printer.in.PclGetByte()));
        const int glyphWidth = FontCharAdvance(code, printer.typeface);
        if (MustWrap(printer, widthOf(run.size() + 1, glyphWidths + glyphWidth))) {
            emit(std::exchange(run, {}), std::exchange(glyphWidths, 0));
            WrapLine(printer);
        }
        run += static_cast<char>(code);
        glyphWidths += glyphWidth;
        printer.lastAdvance = widthOf(1, glyphWidth);
    }
    emit(run, glyphWidths);
}

// An accent that overstrikes a proportional character starts where that did, without an offset of its own.
void AlignOverstrike(PclState& printer, std::uint8_t code) {
    const Glyph* glyph = nullptr;
    Band band;
    if (printer.typeface.LoadGlyph(code, glyph) != Status::Ok || glyph->empty() ||
        glyph->front().code != Gop::BitmapBand || ReadBand(glyph->front().band, band) != Status::Ok)
        return;
    printer.Forward(-kUnitsPerDot * (printer.landscape ? band.Place().y - band.rows : band.Place().x));
}

Units SoftAdvance(const PclState& printer, std::uint8_t code) {
    const SoftFontDesc& desc = *printer.SoftFont();
    if (desc.traits.IsProportional())
        return kUnitsPerDot * desc.advances[code];
    const int glyphWidth = FontCharAdvance(code, printer.typeface);
    return RunWidth(printer, glyphWidth) + kUnitsPerDot * (desc.cellWidth - glyphWidth);
}

void PrintSoftCharacter(PclState& printer) {
    const auto code = static_cast<std::uint8_t>(printer.in.PclGetByte());
    SfRegMarkChar(printer.registry, *printer.font.record, code);
    if (std::exchange(printer.backspaces, 0) == 1)
        AlignOverstrike(printer, code);
    printer.lastAdvance = SoftAdvance(printer, code);
    if (MustWrap(printer, printer.lastAdvance))
        WrapLine(printer);
    EmitRun(printer, std::string(1, static_cast<char>(code)), printer.lastAdvance);
}

void PrintReturn(PclState& printer) {
    printer.lastAdvance = 0;
    if (printer.lineTermination == 1 || printer.lineTermination == 3)
        WrapLine(printer);
    else
        printer.ReturnCarriage();
}

}  // namespace

void PrintTransparent(PclState& printer, std::string_view data) {
    PclInput rest{data};
    std::swap(printer.in, rest);
    printer.transparent = true;
    while (!printer.in.AtEnd())
        PrintText(printer);
    printer.transparent = false;
    std::swap(printer.in, rest);
}

void PrintText(PclState& printer) {
    PrepareFont(printer);
    CheckPageLength(printer);
    const int c = printer.in.Peek();
    if (IsPrinted(printer, c) && (c != ' ' || !printer.font.record)) {
        BeginMark(printer);
        printer.page.hasText = true;
        return printer.font.record ? PrintSoftCharacter(printer) : PrintRun(printer);
    }
    printer.in.PclGetByte();
    if (c == ' ')
        Advance(printer, printer.lastAdvance = printer.hmi);
    else if (c == ascii::kReturn)
        PrintReturn(printer);
}

}  // namespace qv::pcl
