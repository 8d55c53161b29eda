// The user's interrupt, and processor faults.

#pragma once

#include <functional>

namespace qv {

// From now on Ctrl-C, a hang-up and a request to terminate are noted, and end nothing by themselves.
// A broken pipe and a file size limit become failed writes.
void CatchInterrupts();
bool WasInterrupted();

// Has the message queue call `handler` after each interrupt. An empty handler ends this.
void OnInterrupt(std::function<void()> handler);

// The processor's numbers.
enum class Fault { Arithmetic = 0, Stack = 12, Protection = 13 };

// Runs in a signal handler, on a stack of its own. `resumable` says that the fault stopped no instruction (another
// process sent it), so that the program can go on; true asks for that. Otherwise the system gets the fault.
using FaultCallback = bool (*)(Fault fault, bool resumable);

void InterruptRegister(FaultCallback callback);
void InterruptUnRegister();

// Ends the process at once, as a failure.
[[noreturn]] void TerminateApp();

}  // namespace qv
