// Takes a PCL job apart into text, control characters and escape sequences.

#include "readers/cad/ascii.h"
#include "readers/cad/pcl/printer.h"

namespace qv::pcl {
namespace {

// Works through the printer's input from the front, taking a control character, an escape sequence
// or a stretch of text at each turn, until the input is used up or the poller stops it. A sequence
// is matched to a command by its prefix, then its parameters are read and handed to that command
// one by one. By then the input stands just after the sequence, where commands find their data.
// Macros run through the same loop with the input exchanged.
constexpr int kTabColumns = 8;
constexpr int kExitToJobControl = -12345;

bool IsSequenceEnd(int c) {
    return c < 0 || (c >= '@' && c <= 'Z');
}

// The plotter language inside a job lasts until the printer is told to leave it, or is reset.
void SkipPlotterCommands(PclState& printer) {
    printer.Drop();
    PclInput& in = printer.in;
    for (in.TakeUntil("\x1B"); !in.AtEnd(); in.TakeUntil("\x1B")) {
        // The reset or language switch stays in the input, for the interpreter to run. The literal
        // is in two pieces because `E` would otherwise be read as another digit of the hex escape.
        if (in.Rest().starts_with("\x1B"
                                  "E") ||
            in.Rest().starts_with("\x1B%"))
            return;
        in.Take(1);
    }
}

void SkipJobControlLines(PclInput& in) {
    while (in.Accept("@PJL")) {
        in.TakeUntil("\n");
        in.Take(1);
    }
}

bool SwitchLanguage(PclState& printer, const Parameter& parameter) {
    if (parameter.letter == 'B')
        SkipPlotterCommands(printer);
    else if (parameter.letter == 'X' && parameter.Int() == kExitToJobControl)
        SkipJobControlLines(printer.in);
    // False even when the switch was carried out, so RunSequence warns in either case.
    return false;
}

// The bytes that follow are characters to print, whatever their codes.
bool PassTransparentData(PclState& printer, const Parameter& parameter) {
    if (parameter.letter != 'X')
        return false;
    PrintTransparent(printer, printer.in.TakeData(parameter));
    return true;
}

bool Unknown(PclState&, const Parameter&) {
    return false;
}

struct Family {
    std::string_view prefix;  // What follows ESC.
    Command* command;
};

// The first that fits counts.
constexpr Family kFamilies[] = {
    {"*b", TransferRaster},      {"*p", PositionCursorInDots}, {"*c", FillRectangle},       {"*r", StartRaster},
    {"*t", SetRasterResolution}, {"&a", PositionCursor},       {"&d", SetUnderline},        {"&f", ControlMacro},
    {"&k", SetSpacing},          {"&l", ControlPage},          {"&p", PassTransparentData}, {"&s", SetWrap},
    {"(s", SetPrimaryTraits},    {")s", SetSecondaryTraits},   {"(", ChoosePrimary},        {")", ChooseSecondary},
    {"%", SwitchLanguage},
};

Command* ReadFamily(PclInput& in) {
    // Order decides where prefixes overlap: `(s3T` has to meet `(s` before the bare `(`, which
    // fits it too.
    for (const Family& family : kFamilies) {
        if (in.Accept(family.prefix))
            return family.command;
    }
    // Nothing was taken, so the prefix is read as parameters as well: `*x5W` gives `*`, X and a
    // final 5W, and after the last one 5 bytes are skipped.
    return Unknown;
}

// Whatever ends in W announces that many bytes of data.
void RunSequence(PclState& printer) {
    Command* const command = ReadFamily(printer.in);
    // A macro definition stops the reading at its `0x`, since what follows in the sequence belongs
    // to the macro.
    const Parameters parameters = printer.in.ReadParameters(command == ControlMacro ? StartsMacroDefinition : nullptr);
    for (const Parameter& parameter : parameters) {
        // Once the output has failed, the remaining parameters are passed over without a warning.
        if (!printer.out.Ok() || command(printer, parameter))
            continue;
        printer.Warn();
        if (parameter.letter == 'W' && parameter.final)
            printer.in.TakeData(parameter);
    }
}

void RunEscape(PclState& printer) {
    PclInput& in = printer.in;
    if (in.Accept("E")) {
        Reset(printer);
    } else if (in.Accept("9")) {
        printer.limits = printer.setup.limits;
    } else if (in.Accept("=")) {
        FeedHalfLine(printer);
    } else if (in.Accept("Y") || in.Accept("Z")) {
        // At the end of the data the byte is negative, which also counts as an end; otherwise this
        // would loop forever.
        while (!IsSequenceEnd(in.PclGetByte())) {
        }
    } else {
        RunSequence(printer);
    }
}

void Backspace(PclState& printer) {
    if (const SoftFontDesc* font = printer.SoftFont(); font && font->traits.IsProportional())
        ++printer.backspaces;
    printer.Forward(-printer.lastAdvance);
}

using Control = void(PclState&);

// Null for the bytes that go with the text.
Control* ControlOf(int c) {
    switch (c) {
    case ascii::kEscape: return RunEscape;
    case ascii::kBackspace: return Backspace;
    // Eight columns on from wherever the cursor is, not to a fixed stop: with an hmi of 360 that
    // is 2880 units, or 240 dots.
    case ascii::kTab: return [](PclState& printer) { printer.Forward(kTabColumns * printer.hmi); };
    case ascii::kLineFeed: return FeedLine;
    case ascii::kFormFeed: return FeedForm;
    case ascii::kShiftOut: return ShiftOut;
    case ascii::kShiftIn: return ShiftIn;
    default: return nullptr;
    }
}

}  // namespace

void PclInterpret(PclState& printer) {
    while (!printer.in.AtEnd() && printer.poller.Poll(printer.out) == Status::Ok) {
        // Raster rows pile up over consecutive transfers and are drawn before anything else can
        // move the cursor or change the state.
        if (!printer.in.Rest().starts_with("\x1B*b"))
            DrawRasterRows(printer);
        if (Control* const control = ControlOf(printer.in.Peek())) {
            printer.in.Take(1);
            control(printer);
        } else {
            PrintText(printer);
        }
    }
    // The rows are views into the input, so a macro's last ones must be drawn before Execute lets
    // go of its body.
    DrawRasterRows(printer);
}

}  // namespace qv::pcl
