// The PCL commands for the cursor, the margins and the page.

#include "readers/cad/pcl/printer.h"

namespace qv::pcl {
namespace {

// Moves the cursor, sets margins and spacing, and decides when a new page begins. Positions are
// kept in units and turned into dots on output, and the printer's Line, TopOfText, Forward and
// ReturnCarriage hide the orientation from most of the code. A page break is only noted in
// ejectPending; the next BeginMark carries it out through StartNewPage. Moves made in between set
// `positioned`, so that the new page starts where the job put the cursor and not at the top of the
// text.
constexpr Units kPageWidth = kPclPageWidth * kUnitsPerDot;
constexpr Units kPageHeight = kPclPageHeight * kUnitsPerDot;
constexpr Units kDefaultMargin = kUnitsPerInch / 2;
constexpr Units kLetterBottom = 36000;
constexpr Units kA4Bottom = 38880;
constexpr Units kUnitsPerDecipoint = 5;
constexpr Units kUnitsPerHmiStep = kUnitsPerInch / 120;
constexpr Units kUnitsPerVmiStep = kUnitsPerInch / 48;
// Makes up for decimals cut short in the file, as ToUnits truncates: 5.33333 steps of 75 units
// would give 399, but with the slack give 400.
constexpr double kRoundingSlack = 0.00001;
constexpr double kFallbackLinesPerInch = 12;
constexpr int kUnderlineDrop = 3;  // In dots.
constexpr int kFirstModeThatReturnsOnFeed = 2;
constexpr int kLastPaperTray = 3;

struct PitchMode {
    int mode;
    Units cellWidth;
    std::uint16_t pitch;
};

// Widths are whole dots: 30, 17 and 25. The pitch is listed separately because it does not follow
// from the width: 360 and 300 are three times 120 and 100, but 204 is not three times 73.
constexpr PitchMode kPitchModes[] = {{0, 360, 120}, {2, 204, 73}, {4, 300, 100}};

// Margins are whole dots.
std::optional<Units> ReadMargin(const TagList& tags, std::string_view key) {
    const double inches = TagGetDouble(tags, key);
    // A margin of 0 counts as not stated, so the caller's default applies. The product is cut to
    // whole dots: 0.255 inch is 76.5 dots, which becomes 76, or 912 units.
    return inches != 0 ? std::optional{kUnitsPerDot * ToUnits(kDotsPerInch * inches)} : std::nullopt;
}

Units Scaled(const Parameter& parameter, Units step) {
    return ToUnits(parameter.Real() * static_cast<double>(step));
}

void MoveToLine(PclState& printer, const Parameter& parameter, Units step) {
    printer.Line() = (parameter.relative ? printer.Line() : 0) + Scaled(parameter, step);
    printer.page.lineCount = 0;
    CursorMoved(printer);
}

// Columns count from the edge of the paper.
void MoveToColumn(PclState& printer, const Parameter& parameter, Units step) {
    const Position start = printer.cursor;
    if (!parameter.relative)
        printer.landscape ? printer.cursor.y = kPageHeight : printer.cursor.x = 0;
    printer.Forward(Scaled(parameter, step));
    UnderlineFrom(printer, start);
    CursorMoved(printer);
}

bool SetPitchMode(PclState& printer, int mode) {
    const PitchMode* found = std::ranges::find(kPitchModes, mode, &PitchMode::mode);
    if (found == std::end(kPitchModes))
        return false;
    printer.primary.traits.pitch = found->pitch;
    printer.font.traitsChanged = true;
    SetCellWidth(printer, found->cellWidth);
    return true;
}

// Returns to the top of the text, unless the file has put the cursor somewhere else for the new page.
void GoToTopOfPage(PclState& printer) {
    printer.page.lineCount = 0;
    // The flag is used up here, so it holds for one page only.
    if (!std::exchange(printer.page.positioned, false))
        printer.Line() = printer.TopOfText();
}

bool SelectPaperSource(PclState& printer, int tray) {
    if (tray == 0) {
        // Nothing is emitted yet. Trays 1 to 3 are accepted without effect, and other numbers give
        // a warning.
        printer.page.ejectPending = true;
        GoToTopOfPage(printer);
    }
    return tray >= 0 && tray <= kLastPaperTray;
}

void SetOrientation(PclState& printer, int orientation) {
    const bool landscape = orientation == 1;
    // Stating the current orientation again must not reset the page.
    if ((orientation != 0 && !landscape) || landscape == printer.landscape)
        return;
    // Set before the reset, which uses it to choose the coordinates for the top line and the start
    // of the line.
    printer.landscape = landscape;
    Reset(printer);
    printer.ReturnCarriage();
    printer.out.Emit(op::TextAngle{landscape ? kQuarterTurn : Angle{0}});
    printer.out.MoveTo(printer.cursor.InDots());
    SetCellWidth(printer, printer.font.cellWidth);
    printer.primary.traits.orientation = printer.secondary.traits.orientation = landscape;
    // A font chosen by its id is kept; one chosen by traits has to be matched again.
    printer.font.traitsChanged = printer.font.traitsChanged || !printer.font.chosenById;
}

void StartNewPage(PclState& printer) {
    // Running out is recorded in the output, which ends the job; the allowance is one page for
    // each byte of the file.
    printer.Spend(printer.allowance.pages, 1);
    // Before the page is emitted, so that the overlay lands on the page that is ending.
    RunOverlay(printer);
    printer.out.Emit(op::Page{});
    EmitPageAttributes(printer);
    // Has to read `positioned` before the next line clears it together with the pending eject.
    GoToTopOfPage(printer);
    printer.page = {.ejected = true};
    UseFont(printer);
    PrepareFont(printer);
}

}  // namespace

PageSetup ReadPageSetup(const TagList& tags) {
    const auto top = ReadMargin(tags, "PCLTOPMARGIN");
    const auto bottom = ReadMargin(tags, "PCLBOTMARGIN");
    const bool a4 = EqualsIgnoringCase(TagGet(tags, "PCLPAPERSIZE").value_or(""), "A4");
    // Without a stated bottom margin the limit depends on the paper: 36000 units are 10 inches,
    // 38880 are 10.8. The stated top margin is kept apart as 0 when absent, because ControlPage
    // adds lines to it.
    return {.limits = {.left = ReadMargin(tags, "PCLLEFTMARGIN").value_or(kDefaultMargin),
                       .top = top.value_or(kDefaultMargin),
                       .right = kPageWidth - ReadMargin(tags, "PCLRIGHTMARGIN").value_or(kDefaultMargin),
                       .bottom = bottom ? kPageHeight - *bottom : (a4 ? kA4Bottom : kLetterBottom)},
            .statedTopMargin = top.value_or(0),
            .clip = !EqualsIgnoringCase(TagGet(tags, "PCLCLIP").value_or("OFF"), "OFF")};
}

bool PositionCursor(PclState& printer, const Parameter& parameter) {
    Limits& limits = printer.limits;
    const Units columns = Scaled(parameter, printer.hmi);
    switch (parameter.letter) {
    case 'V': MoveToLine(printer, parameter, kUnitsPerDecipoint); break;
    case 'R': MoveToLine(printer, parameter, printer.vmi); break;
    case 'H': MoveToColumn(printer, parameter, kUnitsPerDecipoint); break;
    case 'C': MoveToColumn(printer, parameter, printer.hmi); break;
    // Applied in the order of the sequence, since the right limit is measured from the left one.
    // With a configured margin of 1800 and an hmi of 360, `10l60M` gives a left limit of 5400 and
    // a right one of 27000. In landscape, bottom and top take those parts.
    case 'L':
        printer.landscape ? limits.bottom = kPageHeight - columns : limits.left = printer.setup.limits.left + columns;
        break;
    case 'M': printer.landscape ? limits.top = limits.bottom - columns : limits.right = limits.left + columns; break;
    default: return false;
    }
    return true;
}

bool PositionCursorInDots(PclState& printer, const Parameter& parameter) {
    if (parameter.letter != 'X' && parameter.letter != 'Y')
        return false;
    (parameter.letter == 'X' ? MoveToColumn : MoveToLine)(printer, parameter, kUnitsPerDot);
    // Needed for X, as MoveToColumn leaves the line count alone.
    printer.page.lineCount = 0;
    return true;
}

bool SetSpacing(PclState& printer, const Parameter& parameter) {
    switch (parameter.letter) {
    case 'S': return SetPitchMode(printer, parameter.Int());
    case 'G': printer.lineTermination = parameter.Int(); return true;
    case 'H':
        // Zero and negative widths are ignored without a warning. A value of 12 gives 360 units,
        // or ten columns to the inch.
        if (parameter.value > 0) {
            printer.hmi = Scaled(parameter, kUnitsPerHmiStep);
            printer.hmiStated = true;
            SetCellWidth(printer, printer.hmi);
        }
        return true;
    case 'W': printer.Warn(); return true;  // Unlike other commands of this letter, it has no data.
    default: return false;
    }
}

bool ControlPage(PclState& printer, const Parameter& parameter) {
    const double value = parameter.Real();
    switch (parameter.letter) {
    case 'C': printer.vmi = ToUnits((value + kRoundingSlack) * kUnitsPerVmiStep); break;
    // 6 lines per inch give 600 units and 8 give 450; values below 1 fall back to 12 lines, or 300
    // units.
    case 'D': printer.vmi = ToUnits(kUnitsPerInch / (value >= 1 ? value : kFallbackLinesPerInch)); break;
    // Uses the vmi of this moment, so `8d4E` gives 4 lines of 450 units, and a later change of
    // spacing does not move the top.
    case 'E': printer.TopOfText() = printer.setup.statedTopMargin + Scaled(parameter, printer.vmi); break;
    case 'F':
    case 'P': printer.textLength = parameter.Int(); break;
    case 'H': return SelectPaperSource(printer, parameter.Int());
    case 'O': SetOrientation(printer, parameter.Int()); break;
    // Paper size, perforation skip and copies change nothing in the picture.
    case 'A':
    case 'L':
    case 'X': break;
    default: return false;
    }
    return true;
}

bool SetWrap(PclState& printer, const Parameter& parameter) {
    // Only 1 turns wrapping off; any other value turns it on.
    if (parameter.letter == 'C')
        printer.wrap = parameter.Int() != 1;
    return parameter.letter == 'C';
}

bool SetUnderline(PclState& printer, const Parameter& parameter) {
    // The `@` also stands for a backquote, its small form, which ReadParameters converts.
    if (parameter.letter != 'D' && parameter.letter != '@')
        return false;
    printer.underline = parameter.letter == 'D';
    return true;
}

// A page of graphics alone does not count as ejected, so that a job's closing reset leaves it fit to be cropped. The
// cursor goes to the start of the first line, in either orientation.
void Reset(PclState& printer) {
    PageProgress& page = printer.page;
    page.ejectPending = page.ejectPending || page.hasText || page.hasGraphics;
    page.ejected = page.ejected || page.hasText;
    // Restored first, because the top line and the carriage return are taken from the limits.
    // Spacing, fonts and macros are left as they are.
    printer.limits = printer.setup.limits;
    printer.Line() = printer.TopOfText();
    printer.ReturnCarriage();
}

void FeedLine(PclState& printer) {
    // Does not call CursorMoved, so a feed by itself does not count as placing the cursor for a
    // pending page.
    printer.Line() += printer.vmi;
    ++printer.page.lineCount;
    if (printer.lineTermination >= kFirstModeThatReturnsOnFeed)
        printer.ReturnCarriage();
}

void FeedHalfLine(PclState& printer) {
    printer.Line() += printer.vmi / 2;
    CursorMoved(printer);
}

void FeedForm(PclState& printer) {
    // Marked as positioned so that line feeds after the form feed survive the page start: two of
    // them at a vmi of 600 leave the text 1200 units below the top.
    printer.page.ejectPending = printer.page.positioned = true;
    printer.Line() = printer.TopOfText();
}

void CheckPageLength(PclState& printer) {
    if (printer.textLength == 0 || printer.page.lineCount < printer.textLength || printer.downloadedFontUsed)
        return;
    // The cursor stays put here; GoToTopOfPage moves it when the next mark starts the page, unless
    // a command has placed it by then.
    printer.page.ejectPending = true;
    printer.page.lineCount = 0;
}

void EmitPageAttributes(PclState& printer) {
    printer.out.Emit(op::BkMode{Opacity::Transparent});
    printer.out.Emit(op::EdgeVisible{Edges::Hidden});
}

void BeginMark(PclState& printer) {
    if (printer.page.ejectPending && !printer.macros.overlayRunning)
        StartNewPage(printer);
    // PrintJob reads this to tell a job that drew something from one whose content was all
    // dropped.
    printer.drew = true;
}

void CursorMoved(PclState& printer) {
    printer.out.MoveTo(printer.cursor.InDots());
    // A move with no eject pending concerns the current page alone, so it is not noted.
    printer.page.positioned = printer.page.positioned || printer.page.ejectPending;
}

// A line for a page that has not begun would land on the one before.
void UnderlineFrom(PclState& printer, Position start) {
    if (!printer.underline || (printer.page.ejectPending && !printer.macros.overlayRunning))
        return;
    const auto below = [&](Position at) {
        return printer.landscape ? MakePoint(at.x / kUnitsPerDot + kUnderlineDrop, ToDots(at.y))
                                 : MakePoint(ToDots(at.x), at.y / kUnitsPerDot + kUnderlineDrop);
    };
    printer.out.Line(below(start), below(printer.cursor));
    printer.Track(printer.cursor);
}

}  // namespace qv::pcl
