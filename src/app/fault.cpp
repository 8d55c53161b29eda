// The engine's fault handler.

#include "app/fault.h"

#include "app/job.h"
#include "app/settings.h"
#include "base/file_stream.h"
#include "platform/engine_protocol.h"
#include "platform/link/link.h"
#include "platform/system.h"
#include "platform/window/queue.h"

namespace qv {
namespace {

Engine* guardedEngine = nullptr;

bool ExceptionHandler(Fault fault, bool resumable) {
    return FaultReact(*guardedEngine, fault, resumable);
}

[[noreturn]] void EndAfterFault(Engine& engine, Fault fault) {
    Beep();
    // Posted, because waiting for the client would serve other messages with the program in an unknown state.
    if (IsWindow(engine.job.clientWindow))
        PostMessage({engine.job.clientWindow, kUmEngineFault, static_cast<WParam>(fault)});
    if (fault != Fault::Stack) {  // The clean-up would need the stack that has overflowed.
        if (engine.startKind == StartKind::Resident && SaveSettings(engine) != Status::Ok) {
            CloseClientLinks();  // They may hold every descriptor that saving needs.
            static_cast<void>(SaveSettings(engine));
        }
        RemoveTemporaryFiles();
    }
    CloseLinks();
    TerminateApp();
}

}  // namespace

void InstallFaultHandler(Engine& engine) {
    if (!EqualsIgnoringCase(TagGet(engine.tags, "INTREG").value_or("ON"), "ON"))
        return;
    guardedEngine = &engine;
    InterruptRegister(ExceptionHandler);
}

bool FaultReact(Engine& engine, Fault fault, bool resumable) {
    if (fault == Fault::Arithmetic && resumable) {
        CancelJob(engine);
        return true;
    }
    if (fault == Fault::Arithmetic && engine.job.busy)
        TellConsole(engine, engine.job.source.path, StatusText(Status::MathResult));
    else if (fault != Fault::Arithmetic && !IsWindow(engine.job.clientWindow))
        return false;
    EndAfterFault(engine, fault);
}

}  // namespace qv
