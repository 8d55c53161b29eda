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

bool ExceptionHandler(Fault fault) {
    return FaultReact(*guardedEngine, fault);
}

}  // namespace

void InstallFaultHandler(Engine& engine) {
    if (!EqualsIgnoringCase(TagGet(engine.tags, "INTREG").value_or("ON"), "ON"))
        return;
    guardedEngine = &engine;
    InterruptRegister(ExceptionHandler);
}

bool FaultReact(Engine& engine, Fault fault) {
    if (fault == Fault::Arithmetic) {
        CancelJob(engine);
        return true;
    }
    if (!IsWindow(engine.job.clientWindow))
        return false;
    Beep();
    // Posted, because waiting for the client would serve other messages with the program in an unknown state.
    PostMessage({engine.job.clientWindow, kUmEngineFault, static_cast<WParam>(fault)});
    if (fault == Fault::Protection) {
        static_cast<void>(SaveSettings(engine));
        RemoveTemporaryFiles();
    }
    CloseLinks();
    TerminateApp();
}

}  // namespace qv
