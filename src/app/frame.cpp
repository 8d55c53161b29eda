// The frame's messages: set-up, closing, the percentage in the icon, and the end of a job.

#include "app/frame.h"

#include "app/fault.h"
#include "app/job.h"
#include "app/messages.h"
#include "app/progress.h"
#include "app/settings.h"
#include "app/system_menu.h"
#include "app/viewers.h"
#include "base/memory.h"
#include "base/path.h"
#include "base/swapper.h"
#include "display/render.h"
#include "platform/engine_protocol.h"
#include "platform/link/link.h"
#include "platform/window/queue.h"

namespace qv {
namespace {

Engine* alertedEngine = nullptr;  // For the handlers of the allocators, which take no argument.

void CancelProgressDialog(const JobRecord& job) {
    PostMessage({job.progressDialog, Msg::Command, static_cast<WParam>(Answer::Cancel)});
}

// This runs inside an allocation, so the frame must outlast it.
void ShortageAlert(TextId text) {
    Alert(alertedEngine->frame, Text(text));
    if (alertedEngine->job.progressDialog != kNoWindow)
        CancelProgressDialog(alertedEngine->job);
    else
        PostMessage({alertedEngine->frame, Msg::Close});
}

void OutOfMemoryAlert() {
    ShortageAlert(TextId::OutOfMemory);
}

void OutOfTempSpaceAlert() {
    ShortageAlert(TextId::OutOfTempSpace);
}

void SetUp(Engine& engine, WindowHandle frame) {
    engine.frame = engine.display.frame = frame;
    engine.job.source.key = kAnyFormat;
    InstallFaultHandler(engine);
    alertedEngine = &engine;
    MemSetFailHandler(OutOfMemoryAlert);
    VmSetSwapFailHandler(OutOfTempSpaceAlert);
    ApplySettings(engine);
    ClearPclFontTags(engine.tags);
    RegisterTrueTypeTags(engine.tags);
    InitDisplayOutput(engine.display);
}

void ShutdownCleanup(Engine& engine) {
    InterruptUnRegister();
    CloseAllDocs(engine);
    engine.menuScope.reset();
    engine.requestScope.reset();
    engine.ddeService.reset();
    // Clients learn that the engine has ended only once its settings are saved, unless they hold every descriptor
    // that saving needs.
    if (engine.startKind == StartKind::Resident && SaveSettings(engine) != Status::Ok) {
        CloseClientLinks();
        SaveSettingsOrAlert(engine);
    }
    MemSetFailHandler(nullptr);
    VmSetSwapFailHandler(nullptr);
    TempPathSet(std::nullopt);
}

void OnDestroy(Engine& engine) {
    if (engine.exitAfterCommandLine)
        PostMessage({kBroadcast, kUmEngineClosing});
    ShutdownCleanup(engine);
    engine.frame = kNoWindow;
    PostQuitMessage(0);
}

// Running work sees `closeWanted` at its next progress report, and posts the message again when it has ended.
void OnClose(Engine& engine) {
    engine.closeWanted = true;
    const auto closeAfterwards = [frame = engine.frame](const OpParams&) {
        PostMessage({frame, Msg::Close});
        return Status::Ok;
    };
    if (engine.documents.queue.Busy())
        static_cast<void>(engine.documents.queue.Post({{OpCommand::CloseFrame}, closeAfterwards}));
    else if (engine.occupations == 0)
        DestroyWindow(engine.frame);
}

void PaintIcon(const Engine& engine) {
    const JobRecord& job = engine.job;
    ChangeWindow(engine.frame, [&](Window& frame) {
        frame.progress.reset();
        if (job.busy && job.progressDialog == kNoWindow && job.opCode != OpCode::CorelImport) {
            const bool red = EqualsIgnoringCase(TagGet(engine.tags, "STATUS").value_or(""), "RED");
            frame.progress = {job.percentDone, red ? IconProgress::Fill::Red : IconProgress::Fill::Inverted};
        }
    });
}

void OnJobDone(Engine& engine) {
    JobRecord& job = engine.job;
    if (std::exchange(job.statusWarning, false))
        job.statusState = StatusState::Error;
    else
        job.statusShown = job.statusState = StatusState::None;
    DestroyWindow(std::exchange(job.progressDialog, kNoWindow));
    job.busy = job.abortRequested = false;
    RedrawWindow(engine.frame);
}

void OnCancelJob(JobRecord& job) {
    if (!job.busy)
        return;
    if (job.progressDialog != kNoWindow)
        return CancelProgressDialog(job);
    job.abortRequested = true;
    job.result = Status::UserAbort;
}

void Forward(const std::function<void(const Message&)>& connection, const Message& message) {
    if (connection)
        connection(message);
}

void OnCommand(Engine& engine, const Message& message) {
    if (message.wParam == kCancelCommand)
        PostMessage({engine.frame, kUmCancelJob});
    else if (message.wParam != kConvertCommand)
        Forward(engine.connections.forwardFromFrame, message);
    else if (engine.occupations == 0)
        RunConvertJob(engine, JobOrigin::User);
}

// False for a message that is not one of the program's own.
bool HandleOwnMessage(Engine& engine, const Message& message) {
    if (message.id == kUmCommandLine)
        AcceptCommandLine(engine, message);
    else if (message.id == kUmRunArgs)
        RunWaitingLine(engine);
    else if (message.id == kUmCancelLine)
        CancelCommandLine(engine, message.sender);
    else if (message.id == kUmJobDone)
        OnJobDone(engine);
    else if (message.id == kUmCancelJob)
        OnCancelJob(engine.job);
    else
        return RenderForViewer(engine.display, message);
    return true;
}

}  // namespace

bool CreateFrame(Engine& engine) {
    const WindowHandle frame = CreateWindow({
        .className = std::string{kFrameClass},
        .title = std::string{kFrameTitle},
        .kind = WindowKind::Framed,
        .reach = WindowReach::Shared,
        .icon = std::string{kServiceName},
        .procedure = [&engine](const Message& message) { return MainWndProc(engine, message); },
    });
    if (frame != kNoWindow && engine.startKind == StartKind::Resident) {
        SysMenuBuild(engine);
        ShowWindow(frame, ShowState::Minimized);
    }
    return frame != kNoWindow;
}

LResult MainWndProc(Engine& engine, const Message& message) {
    switch (message.id) {
    case Msg::Create: SetUp(engine, message.window); break;
    case Msg::Destroy: OnDestroy(engine); break;
    case Msg::Size: ShowWindow(engine.frame, ShowState::Minimized); break;
    case Msg::Paint: PaintIcon(engine); break;
    case Msg::Close: OnClose(engine); break;
    case Msg::Command: OnCommand(engine, message); break;
    case Msg::SysCommand: RunSysCommand(engine, message.wParam); break;
    case Msg::InitMenuPopup: SysMenuUpdate(engine); break;
    case Msg::EnterIdle: OnMenuIdle(engine, message); break;
    case Msg::RenderFormat:
    case Msg::DestroyClipboard: Forward(engine.connections.onClipboardMessage, message); break;
    default: return HandleOwnMessage(engine, message) ? 1 : DefWindowProc(message);
    }
    return 0;
}

}  // namespace qv
