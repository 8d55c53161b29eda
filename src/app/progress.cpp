// The progress callback: the one place where a running job meets the user, the client and the message queue.

#include "app/progress.h"

#include <algorithm>
#include <utility>

#include "app/exchange/scan.h"
#include "app/job.h"
#include "app/messages.h"
#include "platform/engine_protocol.h"
#include "platform/scoped_value.h"
#include "platform/system.h"
#include "platform/window/queue.h"

namespace qv {
namespace {

// A running job calls ProgressCallback again and again. Each call looks for a reason to stop,
// begins the status display if the job is not yet busy, dispatches waiting messages and, at most
// once every 220 ms, shows warnings, page, raster size and percentage. The functions share
// engine.job: statusText holds the line to show, statusState and statusShown tell which state it
// belongs to, and shown remembers what was last displayed, so that repeats are dropped. Between
// jobs, StatusRefresh brings the text back into line with the current view.
constexpr std::int64_t kMillisecondsBetweenUpdates = 220;

enum class NamedFile { Source, Destination };

struct OperationTexts {
    OpCode opCode;
    TextId start;
    // Chooses the path for the first placeholder of the start text; the second is always the
    // destination path.
    NamedFile firstFile;
    TextId pageWord;
};

// Stands in for each operation that the table below does not list, so TextsOf always has an entry
// to return.
constexpr OperationTexts kOtherOperation{OpCode::None, TextId::ProcessingStart, NamedFile::Source, TextId::Processing};

constexpr OperationTexts kOperationTexts[] = {
    {OpCode::Open, TextId::OpeningFile, NamedFile::Source, TextId::Opening},
    {OpCode::Save, TextId::SavingFile, NamedFile::Destination, TextId::Saving},
    {OpCode::Convert, TextId::ConvertingFile, NamedFile::Source, TextId::Converting},
    {OpCode::Import, TextId::ConvertingFile, NamedFile::Source, TextId::Converting},
    {OpCode::CopyToClipboard, TextId::ImportingFile, NamedFile::Source, TextId::Importing},
    {OpCode::ImportForFilter, TextId::ImportingFile, NamedFile::Source, TextId::Importing},
    {OpCode::Export, TextId::ExportingFile, NamedFile::Destination, TextId::Exporting},
    {OpCode::Print, TextId::PrintingFile, NamedFile::Source, TextId::Printing},
    {OpCode::Clone, TextId::CloningFile, NamedFile::Source, TextId::Processing},
    {OpCode::Preview, TextId::PreviewingFile, NamedFile::Destination, TextId::Processing},
};

const OperationTexts& TextsOf(OpCode opCode) {
    const auto* found = std::ranges::find(kOperationTexts, opCode, &OperationTexts::opCode);
    return found == std::end(kOperationTexts) ? kOtherOperation : *found;
}

void ShowStatusText(Engine& engine, std::string text) {
    JobRecord& job = engine.job;
    // Stored before it is sent, because the message carries the job's copy and callers read
    // statusText afterwards to tell the console.
    job.statusText = std::move(text);
    const WindowHandle display = job.progressDialog != kNoWindow ? job.progressDialog : engine.frame;
    SendMessage({.window = display, .id = kUmStatusChanged, .text = job.statusText});
}

// The dialog comes up only while the frame has the focus and is not minimized. A missing
// ABORTBUTTON tag counts as ON.
bool WantsCancelButton(const Engine& engine) {
    return GetFocus() == engine.frame && !IsIconic(engine.frame) &&
           EqualsIgnoringCase(TagGet(engine.tags, "ABORTBUTTON").value_or("ON"), "ON");
}

void StartProgressDisplay(Engine& engine) {
    if (engine.job.opCode == OpCode::ImportForFilter)
        engine.job.progressDialog = engine.connections.createImportDialog();
    else if (WantsCancelButton(engine))
        engine.job.progressDialog = engine.connections.createConvertDialog();
    // The caller has already found busy false. Asking again keeps the status from being reset if
    // making a dialog has begun it meanwhile.
    if (!engine.job.busy)
        JobStatusBegin(engine);
}

// The order sets the precedence: a fault is reported even when the user has also asked to abort.
Status ReasonToStop(const Engine& engine) {
    if (engine.job.faulted)
        return Status::MathResult;
    if (engine.job.abortRequested || engine.closeWanted || (engine.console && engine.console->Interrupted()))
        return Status::UserAbort;
    // Before JobStatusBegin has run, job.result can still hold the outcome of the job before, so
    // it counts only while busy is set.
    return engine.job.busy ? engine.job.result : Status::Ok;
}

void ShowPage(Engine& engine, const JobStatus& status) {
    const int page = status.pageIndex + 1;
    // The exchange records the page and compares it with the last one in a single step, so the
    // text is sent only when the page changes. Index 0 is shown as page 1.
    if (std::exchange(engine.job.shown.page, page) != page)
        ShowStatusText(engine, OperationWord(engine.job.opCode) + Text(TextId::PageSuffix, {std::to_string(page)}));
}

void ShowRasterSize(Engine& engine, const JobStatus& status) {
    if (engine.job.opCode != OpCode::Convert || engine.job.dest.kind != FormatKind::Raster || !status.dest)
        return;
    ShownProgress& shown = engine.job.shown;
    const auto [width, height, bits] = JobGetDestSize(status);
    if (width == 0 || width == shown.rasterWidth || height == shown.rasterHeight || bits == shown.rasterBits)
        return;
    shown.rasterWidth = width;
    shown.rasterHeight = height;
    shown.rasterBits = bits;
    // The last number is two to the power of bits: 8 bits are shown as 256.
    ShowStatusText(
        engine, Text(TextId::RasterOutput, {std::to_string(width), std::to_string(height), std::to_string(1 << bits)}));
}

// A new pass or page refills the sources, which may then count from less than was done; what is shown only rises.
void ShowPercent(Engine& engine, const JobStatus& status) {
    JobRecord& job = engine.job;
    job.percentDone = std::max(job.percentDone, JobProgressPercent(status));
    // Stops here when the percentage equals the one shown last, so that client, console and window
    // hear of each value once.
    if (std::exchange(job.shown.percent, job.percentDone) == job.percentDone)
        return;
    SendMessage({job.clientWindow, kUmProgress, static_cast<WParam>(job.percentDone)}, kClientPatience);
    if (engine.console)
        engine.console->ShowPercent(job.percentDone);
    if (job.progressDialog != kNoWindow)
        SendMessage({job.progressDialog, kUmPercent});
    else
        RedrawWindow(engine.frame);
}

// Passing the gate also closes it: a call let through at tick 1000 sets nextTick to 1220, and
// calls up to 1219 are turned away.
bool IsTimeToShow(ShownProgress& shown) {
    const std::int64_t now = GetTickCount();
    if (now < shown.nextTick)
        return false;
    shown.nextTick = now + kMillisecondsBetweenUpdates;
    return true;
}

// A scroll would start a render inside the running operation.
void DispatchDuringJob(Engine& engine, const Message& message) {
    // With an MDI client present, the scanner gets the first look, and a message that it takes is
    // not dispatched again.
    if (engine.display.mdiClient != kNoWindow && ScannerTakesMessage(engine, message))
        return;
    if (message.id == Msg::HScroll || message.id == Msg::VScroll)
        return;
    DispatchMessage(message);
    // Done after the dispatch, so that it also removes timer messages that were queued for this
    // window while the handler ran.
    if (message.id == Msg::Timer && engine.job.memCheck)
        DropMessagesFor(message.window, Msg::Timer);
}

}  // namespace

Status ProgressCallback(Engine& engine, JobStatus& status) {
    QV_TRY(ReasonToStop(engine));
    engine.job.statusState = StatusState::Running;
    // First report of a job: busy is still false, and JobStatusBegin sets it, so later reports
    // skip this.
    if (!engine.job.busy)
        StartProgressDisplay(engine);
    ProgressPump(engine);
    // A message handled by the pump may have asked to abort or close, so the reasons are looked at
    // again before anything is shown.
    QV_TRY(ReasonToStop(engine));
    if (IsTimeToShow(engine.job.shown)) {
        // Each of the first three may replace statusText. When several have news in the same
        // round, the last one's text remains.
        ShowWarnings(engine, status);
        ShowPage(engine, status);
        ShowRasterSize(engine, status);
        ShowPercent(engine, status);
    }
    return Status::Ok;
}

// Here true means stop. The engine is captured by reference and must outlive the callback.
CancelCallback ProgressCallbackOf(Engine& engine) {
    return [&engine](JobStatus& status) { return ProgressCallback(engine, status) != Status::Ok; };
}

// Needs opCode and the two paths to be set already, since the start text is made from them.
// Resetting result here keeps an earlier failure from stopping this job in ReasonToStop.
void JobStatusBegin(Engine& engine) {
    JobRecord& job = engine.job;
    job.busy = true;
    job.quietErrors = job.statusWarning = false;
    job.result = Status::Ok;
    job.percentDone = 0;
    // Forgets the page, size, percentage and next tick of the job before, which would otherwise
    // suppress or delay this job's first display.
    job.shown = {};
    JobStateRestore(job);
    const OperationTexts& texts = TextsOf(job.opCode);
    // A Save names the destination first, a Convert the source.
    job.statusText =
        Text(texts.start, {texts.firstFile == NamedFile::Source ? job.source.path : job.dest.path, job.dest.path});
    SendMessage({engine.frame, kUmStatusChanged});
}

std::string OperationWord(OpCode opCode) {
    return Text(TextsOf(opCode).pageWord);
}

void ProgressPump(Engine& engine) {
    JobRecord& job = engine.job;
    if (job.pumpSuppressed || job.pumpActive)
        return;
    // A dispatched handler may report progress itself and come back here. The flag, held until
    // this scope ends, turns such a nested call away.
    const ScopedValue pumping{job.pumpActive, true};
    PumpMessages([&engine](const Message& message) { DispatchDuringJob(engine, message); });
}

void ShowWarnings(Engine& engine, JobStatus& status) {
    JobRecord& job = engine.job;
    // Runs until JobNextWarning has none left, so of several warnings the last stays in the status
    // line, while the console is told of each.
    while (const auto warning = JobNextWarning(status)) {
        job.statusWarning = true;
        if (job.opCode != OpCode::ImportForFilter)
            job.errorBoxes = false;
        ShowStatusText(engine, WarningText(*warning));
        TellConsole(engine, job.source.path, job.statusText);
    }
}

void ShowLostPages(Engine& engine, JobStatus& status) {
    JobRecord& job = engine.job;
    // The exchange empties the list in the status, so a second call does not report the same pages
    // again.
    for (const LostPage& page : std::exchange(status.lostPages, {})) {
        std::string reason = StatusText(page.reason);
        // A reason without a text of its own is shown by its number instead.
        if (reason.empty())
            reason = Text(TextId::ErrorCreatingImage, {std::to_string(static_cast<int>(page.reason))});
        ShowStatusText(engine, Text(TextId::PageNotRead, {std::to_string(page.number), reason}));
        TellConsole(engine, job.source.path, job.statusText);
    }
}

void StatusSetText(Engine& engine, TextId text) {
    engine.job.statusState = StatusState::Text;
    engine.job.statusShown = StatusState::None;
    engine.job.statusText = Text(text);
    // Posted rather than sent, so the caller goes on without waiting for the frame to handle it.
    PostMessage({engine.frame, kUmStatusChanged});
}

void StatusSetError(Engine& engine, std::string text) {
    Beep();
    engine.job.statusText = std::move(text);
    // With both set alike, StatusRefresh takes the error as already shown and leaves its text
    // alone.
    engine.job.statusShown = engine.job.statusState = StatusState::Error;
    SendMessage({engine.frame, kUmStatusChanged});
}

void StatusStateFromView(Engine& engine) {
    // An error outlasts changes of view. The Running state that ProgressCallback sets is one way
    // out of it.
    if (engine.job.statusState == StatusState::Error)
        return;
    const DocView* view = engine.display.current;
    if (!view || view->window == kNoWindow)
        engine.job.statusState = StatusState::Idle;
    else if (view->flags.Has(ViewFlag::FrameSelection))
        engine.job.statusState = StatusState::IdleWithMarkedView;
    else
        engine.job.statusState = StatusState::IdleWithView;
}

bool StatusRefresh(Engine& engine) {
    JobRecord& job = engine.job;
    // An abort by the user does not count as an error still to be seen, nor does a failure while
    // quietErrors is set.
    if (job.busy || (job.result != Status::Ok && job.result != Status::UserAbort && !job.quietErrors))
        return false;
    // Text and Running were set on purpose and are kept; any other state is worked out afresh from
    // the current view, except an error.
    if (job.statusState != StatusState::Text && job.statusState != StatusState::Running)
        StatusStateFromView(engine);
    // The text is replaced only when the state has changed since the last refresh.
    if (std::exchange(job.statusShown, job.statusState) == job.statusState)
        return true;
    // The remaining states, such as IdleWithView, leave statusText as it was.
    if (job.statusState == StatusState::Idle)
        job.statusText = Text(TextId::AboutLine);
    else if (job.statusState == StatusState::Running)
        job.statusText = Text(TextId::ProcessingStart);
    return true;
}

}  // namespace qv
