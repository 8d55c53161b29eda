// The operation queue. A running operation pumps messages, so new requests can arrive inside it; they wait here for
// their turn.

#pragma once

#include <deque>
#include <functional>
#include <memory>

#include "base/status.h"
#include "picture/device.h"

namespace qv {

enum class OpCommand {
    // Renderings of a view.
    Render,
    Resize,
    ZoomBy,
    Centre,
    Scroll,
    RestoreZoom,
    StepZoom,
    ZoomToRect,
    Reload,
    Repaint,
    ShowWhole,
    Recrop,
    Refresh,
    ApplySizeTags,
    // Document operations.
    Open,
    Convert,
    Close,
    ListAdd,
    ListRemove,
    // Messages for the main window.
    CloseFrame,  // Aborts the running operation and drops all that wait.
    PostToFrame,
    StopAll,  // As CloseFrame, but nothing is left to run.
    // Messages for a view's window.
    ViewSized,
    ViewActivated,
    ViewClosing,
    ViewMoved,
    ViewCommand,
};

// The values of a request that the queue may change when it merges several into one.
struct OpParams {
    OpCommand command;
    Rect rect{};  // Reload: what to repaint.
    int x = 0;    // Scroll: the offset.
    int y = 0;
    int steps = 1;  // StepZoom: how far to go in the zoom history.
};

struct OpEntry {
    OpParams params;
    std::function<Status(const OpParams&)> run{};
    std::shared_ptr<Document> target{};
    DocView* view = nullptr;
};

// What the queue needs of the application.
class OpQueueHost {
public:
    virtual ~OpQueueHost() = default;

    // Makes the progress callback of the running operation answer Status::UserAbort.
    virtual void OpAbort() {}
    virtual bool AbortRequested() const { return false; }
    virtual bool ViewIsRendered(const DocView&) const { return false; }
};

class OpQueue {
public:
    explicit OpQueue(OpQueueHost& host) : host_{host} {}

    // When idle, runs the entry and whatever is posted meanwhile, and returns the entry's Status.
    // Otherwise the entry waits for the running operation, and the result is Status::Ok.
    Status Post(OpEntry entry);

    // The running operation; null when idle or in immediate mode.
    const OpEntry* Busy() const { return immediate_ ? nullptr : current_; }

    // The running operation has done its work and only its report is left.
    void EndCurrent() { current_ = nullptr; }

    // Forgets the waiting entries of one view.
    void Drop(const DocView& view);

    // In immediate mode a request runs at once, even inside another. CloseFrame and StopAll switch it on.
    void SetImmediate(bool immediate) { immediate_ = immediate; }

    // Without merging, requests simply run in the order of their arrival.
    void SetMerging(bool merging) { merging_ = merging; }

    // Whether CloseFrame or StopAll has ended the work of the queue.
    bool Stopping() const { return stopping_ && immediate_; }

private:
    enum class Place { Nowhere, Head, Tail };

    Status Run(const OpEntry& entry);
    void RunWaiting();
    void Stop(OpEntry entry);
    void Enqueue(OpEntry entry);
    Place PlaceBesideCurrent(OpEntry& entry);
    bool IsDiscarded(const OpEntry& entry) const;
    bool SupersedesCurrent(const OpEntry& entry) const;
    OpEntry TakeNext();

    OpQueueHost& host_;
    std::deque<OpEntry> waiting_;
    const OpEntry* current_ = nullptr;
    std::weak_ptr<Document> discarded_;  // Its operation was stopped; it is not converted or shown again.
    bool immediate_ = false;
    bool merging_ = true;
    bool stopping_ = false;
};

}  // namespace qv
