// Links between the engine and other processes, across which their windows exchange messages.

#pragma once

#include <chrono>
#include <string_view>
#include <vector>

#include "platform/memory_metafile.h"
#include "platform/window/desktop.h"
#include "platform/window/message.h"

namespace qv {

// The engine drops a client that has not sent a whole packet since it connected, or has stopped in the middle of
// one, for this long. Every client speaks as soon as it connects and writes each packet at once, and one that
// waits for an answer owes nothing.
constexpr std::chrono::seconds kOwingPatience{10};

// Makes this process the home's engine. Zero or an errno value: EWOULDBLOCK when another process is.
int ListenAsEngine();

// Links this process to the home's engine. False when none is running.
bool ConnectToEngine();

// Delivers what is still on its way, closes every link and stops listening.
void CloseLinks();

// Likewise, but goes on listening, so that the home stays this engine's.
void CloseClientLinks();

// Whether the process of a remote window is still there.
bool IsLinked(WindowHandle window);

// Whether the process of a remote window has stopped answering: a wait for it has run out and it has not answered
// since, or it has not answered yet what was sent to it without a wait. It is not waited for again until it does.
bool IsSilent(WindowHandle window);

// A broadcast handle for each linked process.
std::vector<WindowHandle> LinkedProcesses();

// While the process of a remote window waits for the outcome of a job that it has handed over, it is never let go to
// make room for a newcomer. Each call that owes an outcome is matched by one that settles it.
void OweOutcome(WindowHandle window);
void SettleOutcome(WindowHandle window);

bool PostAcrossLink(const Message& message);
LResult SendAcrossLink(const Message& message, Timeout patience);
WindowHandle FindRemoteWindow(std::string_view className, std::string_view title);

// Hands a metafile to the process of `receiver`, which may then claim it by the handle's number.
// On failure the metafile is deleted.
bool GiveMetafile(MetafileHandle metafile, WindowHandle receiver);

// This process's handle for the metafile that the process of `giver` has handed over last; null when
// that is not `given`.
MetafileHandle ClaimMetafile(MetafileHandle given, WindowHandle giver);

// For a message loop: what to sleep on, how long sleep may last, and what to do on waking. The links are due when
// packets wait to be served or a client's patience has run out; a timeout then ends at once.
std::vector<Watch> LinkWatches();
Timeout LinkTimeout(Timeout timeout);
bool LinksAreDue();
void ServeLinks();

}  // namespace qv
