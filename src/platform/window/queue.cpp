// Posting, sending and waiting for messages.

#include "platform/window/queue.h"

#include <algorithm>
#include <deque>
#include <utility>
#include <vector>

#include "platform/dde/dde_message.h"
#include "platform/link/link.h"
#include "platform/link/socket.h"
#include "platform/link/win_exec.h"
#include "platform/window/window.h"

namespace qv {
namespace {

// Carries messages to windows here and across links. A sent message runs the local procedure at
// once, while a posted one waits in the queue until a loop takes it. When the queue is empty, the
// loops collect more from the desktop, the links and the message source. A quit is kept apart from
// the queue, so that it comes out last and nested loops can leave it alone.
std::deque<Message> queue;
std::optional<int> pendingQuit;
Watch sourceWatch;
std::function<void()> messageSource;

// Lets the desktop, the links and the message source add to the queue.
void CollectMessages(Timeout timeout) {
    std::vector<Watch> watches = LinkWatches();
    if (sourceWatch.descriptor >= 0)
        watches.push_back(sourceWatch);
    timeout = LinkTimeout(timeout);
    if (Desktop* desktop = CurrentDesktop()) {
        desktop->ProcessInput(watches, timeout);
        // The desktop has done the waiting, so the check below only polls.
        timeout = kNoWait;
    }
    // Link work can fall due without a descriptor being ready.
    if (!WaitForAny(watches, timeout) && !LinksAreDue())
        return;
    ServeLinks();
    // Polled by itself, since a link may have been what ended the wait.
    if (sourceWatch.descriptor >= 0 && WaitForAny({&sourceWatch, 1}, kNoWait))
        messageSource();
}

std::optional<Message> TakePosted() {
    if (queue.empty())
        return std::nullopt;
    Message message = std::move(queue.front());
    queue.pop_front();
    return message;
}

std::optional<Message> TakePostedOrQuit() {
    if (!queue.empty() || !pendingQuit)
        return TakePosted();
    // The exchange clears the pending quit, so it is handed out once.
    return Message{kNoWindow, Msg::Quit, static_cast<WParam>(*std::exchange(pendingQuit, std::nullopt))};
}

// Hands a copy of a broadcast to each shared window and each linked process.
template <typename Deliver>
void Broadcast(Message message, Deliver deliver) {
    // The targets are gathered first, so windows that come or go during delivery do not disturb
    // the loop.
    std::vector<WindowHandle> targets = SharedWindows();
    for (const WindowHandle process : LinkedProcesses())
        targets.push_back(process);
    for (const WindowHandle target : targets) {
        message.window = target;
        deliver(message);
    }
}

}  // namespace

LResult SendMessage(Message message, Timeout patience) {
    message.delivery = Delivery::Sent;
    if (message.window == kBroadcast) {
        // The patience applies to each target anew, and their answers are dropped.
        Broadcast(std::move(message), [patience](const Message& copy) { SendMessage(copy, patience); });
        return 0;
    }
    if (IsRemote(message.window))
        return SendAcrossLink(message, patience);
    if (IsWindow(message.window))
        return DispatchMessage(message);
    DiscardDdeCargo(message);
    return 0;
}

bool PostMessage(Message message) {
    message.delivery = Delivery::Posted;
    if (message.window == kBroadcast) {
        Broadcast(std::move(message), PostMessage);
        return true;
    }
    if (IsRemote(message.window))
        return PostAcrossLink(message);
    if (!IsWindow(message.window)) {
        DiscardDdeCargo(message);
        return false;
    }
    queue.push_back(std::move(message));
    return true;
}

void PostQuitMessage(int exitCode) {
    pendingQuit = exitCode;
}

std::optional<Message> PeekMessage() {
    // Even with a quit pending, new input is collected first and goes ahead of it.
    if (queue.empty())
        CollectMessages(kNoWait);
    return TakePostedOrQuit();
}

Message GetMessage() {
    ReleaseStarter();
    for (;;) {
        if (auto message = TakePostedOrQuit())
            return *std::move(message);
        CollectMessages(std::nullopt);
    }
}

void DispatchUntil(const std::function<bool()>& done) {
    while (!done()) {
        // TakePosted leaves a pending quit for the outer loop.
        if (const auto message = TakePosted())
            DispatchMessage(*message);
        else
            CollectMessages(std::nullopt);
    }
}

void PumpMessages(const std::function<void(const Message&)>& dispatch) {
    // Collects once, but the loop also takes what the dispatched messages post.
    CollectMessages(kNoWait);
    while (const auto message = TakePosted())
        dispatch(*message);
}

bool IsServing(WindowHandle process) {
    // A message leaves the queue before its dispatch, so both places are searched.
    return IsDispatchingFor(process) ||
           std::ranges::any_of(queue, [&](const Message& message) { return AreNeighbours(message.sender, process); });
}

void DropMessagesFor(WindowHandle window, std::optional<Msg> id) {
    const auto dropped = [&](const Message& message) {
        // Without an id the message is compared with its own id, which always matches.
        return message.window == window && message.id == id.value_or(message.id);
    };
    // Cargo must be given up before the messages that carry it are erased.
    for (const Message& message : queue) {
        if (dropped(message))
            DiscardDdeCargo(message);
    }
    std::erase_if(queue, dropped);
}

void SetMessageSource(int descriptor, std::function<void()> source) {
    sourceWatch.descriptor = descriptor;
    messageSource = std::move(source);
}

}  // namespace qv
