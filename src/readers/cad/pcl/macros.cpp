// PCL macros, and the stack of cursor positions that shares their escape sequence.

#include "readers/cad/pcl/printer.h"

namespace qv::pcl {
namespace {

// Stores macro bodies as raw bytes under their ids, and runs one by putting its body in place of
// the printer's input and calling the interpreter again. An executed macro leaves its changes
// behind, while a called one gets the Environment restored afterwards. An overlay is only noted by
// its id, and is run as a call when a page ends and at the end of the job.
constexpr std::string_view kMacroSequence = "\x1B&f";
constexpr std::size_t kMaxPushed = 21;
constexpr int kMaxDepth = 3;  // A macro, and two levels below it.

enum class MacroControl { Begin = 0, End = 1, Execute = 2, Call = 3, Overlay = 4 };

bool EndsMacroDefinition(const Parameter& parameter) {
    return parameter.letter == 'X' && MacroControl{parameter.Int()} == MacroControl::End;
}

// `inSequence` says that the sequence which began the definition goes on; its rest then belongs to the macro.
void DefineMacro(PclState& printer, bool inSequence) {
    PclInput& in = printer.in;
    std::string body;
    // Every macro sequence inside the body is read to see whether it ends the definition; one that
    // does not is copied. If the data ends first, the text gathered so far is stored.
    for (; !in.AtEnd(); inSequence = false) {
        if (!inSequence) {
            body += in.TakeUntil(kMacroSequence);
            in.Accept(kMacroSequence);
        }
        const std::string_view start = in.Rest();
        const Parameters parameters = in.ReadParameters(EndsMacroDefinition);
        if (parameters.empty() || EndsMacroDefinition(parameters.back())) {
            // The end may come as `1x` with more parameters after it; they are read and discarded
            // so that they are not printed as text.
            if (!parameters.empty() && !parameters.back().final)
                in.ReadParameters();
            break;
        }
        // Puts back the introducer and the exact bytes read. After `0x2y3X` the body thus begins
        // with a complete sequence of its own, ESC `&f2y3X`.
        body += Concat(kMacroSequence, start.substr(0, start.size() - in.Rest().size()));
    }
    printer.macros.bodies[printer.macroId] = std::move(body);
}

void Execute(PclState& printer, int id) {
    Macros& macros = printer.macros;
    const auto found = macros.bodies.find(id);
    if (found == macros.bodies.end() || macros.depth >= kMaxDepth)
        return;
    // A copy, because the input only views these bytes and the macro may redefine its own id while
    // it runs.
    const std::string body = found->second;
    // Each run is charged its full length, nested runs included. This comes before the input is
    // exchanged, so that returning leaves nothing to restore.
    if (!printer.Spend(printer.allowance.macroBytes, std::ssize(body)))
        return;
    const PclInput caller = std::exchange(printer.in, PclInput{body});
    ++macros.depth;
    PclInterpret(printer);
    --macros.depth;
    printer.in = caller;
}

void Call(PclState& printer, int id) {
    // Copies only the Environment part of the printer; the cursor, the page and the orientation
    // keep what the macro did to them.
    const Environment saved = printer;
    Execute(printer, id);
    // Compared before the restore, which overwrites the macro's font. If the record is the same,
    // emitting the size again is enough.
    const bool fontChanged = printer.font.record != saved.font.record;
    static_cast<Environment&>(printer) = saved;
    fontChanged ? UseFont(printer) : printer.out.Set(printer.font.size);
}

void RunControl(PclState& printer, const Parameter& parameter) {
    switch (MacroControl{parameter.Int()}) {
    case MacroControl::Begin: return DefineMacro(printer, !parameter.final);
    case MacroControl::Execute: return Execute(printer, printer.macroId);
    // The reset comes after Call, which would bring back the overlay id it saved.
    case MacroControl::Call: Call(printer, printer.macroId); return printer.overlayId.reset();
    case MacroControl::Overlay: printer.overlayId = printer.macroId; return;
    default: return;
    }
}

bool PushOrPop(PclState& printer, int pop) {
    // A push on a full stack and a pop from an empty one do nothing, yet count as known, so they
    // give no warning.
    if (pop == 0 && printer.pushed.size() < kMaxPushed) {
        printer.pushed.push_back(printer.cursor);
    } else if (pop == 1 && !printer.pushed.empty()) {
        printer.cursor = printer.pushed.back();
        printer.pushed.pop_back();
        CursorMoved(printer);
    }
    return pop == 0 || pop == 1;
}

}  // namespace

bool StartsMacroDefinition(const Parameter& parameter) {
    return parameter.letter == 'X' && MacroControl{parameter.Int()} == MacroControl::Begin;
}

bool ControlMacro(PclState& printer, const Parameter& parameter) {
    switch (parameter.letter) {
    case 'Y': printer.macroId = parameter.Int(); return true;
    case 'X': RunControl(printer, parameter); return true;
    case 'S': return PushOrPop(printer, parameter.Int());
    default: return false;
    }
}

// It draws on the page that is ending, and leaves no trace in the job.
void RunOverlay(PclState& printer) {
    if (!printer.overlayId)
        return;
    const Position cursor = printer.cursor;
    const PageProgress page = printer.page;
    // Keeps BeginMark from starting the pending page, which would run the overlay again from
    // within itself.
    printer.macros.overlayRunning = true;
    Call(printer, *printer.overlayId);
    printer.macros.overlayRunning = false;
    printer.cursor = cursor;
    printer.page = page;
}

}  // namespace qv::pcl
