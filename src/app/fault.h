// What the engine does when the processor faults.

#pragma once

#include "app/engine.h"
#include "platform/signals.h"

namespace qv {

// Unless the tag INTREG says otherwise.
void InstallFaultHandler(Engine& engine);

// An arithmetic fault cancels the job; where the program cannot step over it, the job fails and the program ends.
// Any other fault ends the program if a DDE client is waiting. A client is told before the end. True when the program
// may go on.
bool FaultReact(Engine& engine, Fault fault, bool resumable);

}  // namespace qv
