// What the engine does when the processor faults.

#pragma once

#include "app/engine.h"
#include "platform/signals.h"

namespace qv {

// Unless the tag INTREG says otherwise.
void InstallFaultHandler(Engine& engine);

// An arithmetic fault cancels the job. Any other ends the program if a DDE client is waiting, after telling that
// client. True when the program may go on.
bool FaultReact(Engine& engine, Fault fault);

}  // namespace qv
