// The order in which waiting operations run, and the merging of a view's redundant renderings.

#include "core/op_queue.h"

#include <algorithm>
#include <utility>

namespace qv {
namespace {

// Runs requests in turn and saves work when several concern the same view. Post runs an entry at
// once when idle and otherwise queues it; what is posted from inside a running entry is picked up
// by the outer Post, whose RunWaiting loop empties the queue. Requests are merged at two points:
// on arrival against the running entry, and in TakeNext between neighbours in the queue. After
// Stop, requests run immediately, even nested.
bool IsAnyOf(OpCommand command, std::initializer_list<OpCommand> commands) {
    return std::ranges::find(commands, command) != commands.end();
}

Rect Union(const Rect& a, const Rect& b) {
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

// Folds `later` into `first` when one rendering of their view can do the work of both.
bool Absorb(OpEntry& first, OpEntry& later) {
    using enum OpCommand;
    OpParams& params = first.params;
    if (params.command == Reload && IsAnyOf(later.params.command, {Scroll, StepZoom, RestoreZoom})) {
        // The later entry replaces the reload together with its run. In the cases below the first
        // entry keeps its run and only its params change: scrolls of (10, 0) and (5, -3) become
        // one of (15, -3).
        first = std::move(later);
        return true;
    }
    if (params.command != later.params.command)
        return false;
    switch (params.command) {
    case Scroll:
        params.x += later.params.x;
        params.y += later.params.y;
        return true;
    case Reload: params.rect = Union(params.rect, later.params.rect); return true;
    case StepZoom: params.steps += later.params.steps; return true;
    default: return IsAnyOf(params.command, {RestoreZoom, Repaint});
    }
}

}  // namespace

Status OpQueue::Post(OpEntry entry) {
    if (IsDiscarded(entry))
        return Status::Ok;
    if (immediate_) {
        // A nested request for the Document in use is dropped, yet answered with Ok.
        const bool disturbsCurrent = current_ && entry.target && entry.target == current_->target;
        return disturbsCurrent ? Status::Ok : Run(entry);
    }
    Status status = Status::Ok;
    if (IsAnyOf(entry.params.command, {OpCommand::CloseFrame, OpCommand::StopAll}))
        Stop(std::move(entry));
    else if (current_ || !waiting_.empty())
        Enqueue(std::move(entry));
    else
        status = Run(entry);
    RunWaiting();
    return status;
}

void OpQueue::Drop(const DocView& view) {
    std::erase_if(waiting_, [&view](const OpEntry& entry) { return entry.view == &view; });
}

Status OpQueue::Run(const OpEntry& entry) {
    // current_ only points at the entry, which must therefore live until its run returns. The
    // interrupted one is put back because runs nest in immediate mode.
    const OpEntry* const interrupted = std::exchange(current_, &entry);
    const Status status = entry.run(entry.params);
    current_ = interrupted;
    return status;
}

// Each operation reports its own result to the application, so nobody is left to take its Status.
void OpQueue::RunWaiting() {
    while (!current_ && !waiting_.empty())
        static_cast<void>(Run(TakeNext()));
}

OpEntry OpQueue::TakeNext() {
    OpEntry entry = std::move(waiting_.front());
    waiting_.pop_front();
    while (merging_ && entry.view && !waiting_.empty() && waiting_.front().view == entry.view &&
           Absorb(entry, waiting_.front()))
        waiting_.pop_front();
    // Nothing may run for a view after its closing. The closing entry itself has already left the
    // queue, so Drop does not touch it.
    if (entry.params.command == OpCommand::ViewClosing)
        Drop(*entry.view);
    return entry;
}

void OpQueue::Stop(OpEntry entry) {
    host_.OpAbort();
    // Comes before the CloseFrame entry is added, which would otherwise be lost too.
    waiting_.clear();
    if (entry.params.command == OpCommand::CloseFrame)
        waiting_.push_back(std::move(entry));
    if (current_)
        discarded_ = current_->target;
    immediate_ = true;
    stopping_ = true;
}

bool OpQueue::IsDiscarded(const OpEntry& entry) const {
    const bool releases = IsAnyOf(entry.params.command, {OpCommand::Close, OpCommand::ListRemove});
    // A stopped Document can still be released. The weak pointer yields null once the Document is
    // gone, so entry.target is tested first: an entry without a Document must not match.
    return entry.target && !releases && entry.target == discarded_.lock();
}

void OpQueue::Enqueue(OpEntry entry) {
    const Place place = merging_ && current_ ? PlaceBesideCurrent(entry) : Place::Tail;
    if (place == Place::Head)
        waiting_.push_front(std::move(entry));
    else if (place == Place::Tail)
        waiting_.push_back(std::move(entry));
}

OpQueue::Place OpQueue::PlaceBesideCurrent(OpEntry& entry) {
    const OpParams& running = current_->params;
    // Work on the Document being opened goes ahead of everything that waits.
    if (running.command == OpCommand::Open && entry.target == current_->target)
        return Place::Head;
    if (!SupersedesCurrent(entry))
        return Place::Tail;

    if (entry.params.command == OpCommand::Reload) {
        // While {0, 0, 100, 100} is being reloaded, a request for {10, 10, 20, 20} adds nothing
        // and is dropped; one for {50, 50, 150, 80} aborts the running reload and repaints {0, 0,
        // 150, 100}.
        entry.params.rect = Union(entry.params.rect, running.rect);
        if (entry.params.rect == running.rect)
            return Place::Nowhere;
    } else if (entry.params.command == OpCommand::ViewClosing) {
        Drop(*entry.view);
    }
    host_.OpAbort();
    return Place::Head;
}

// Whether the entry makes the running rendering of its view pointless.
bool OpQueue::SupersedesCurrent(const OpEntry& entry) const {
    using enum OpCommand;
    if (!entry.view || entry.view != current_->view)
        return false;
    const OpCommand command = entry.params.command;
    const OpCommand running = current_->params.command;
    // Once an abort has been requested, a repeated command no longer counts by itself, and the
    // tests below decide.
    if (command == running && command != Repaint && !host_.AbortRequested())
        return true;
    if (IsAnyOf(command, {ViewMoved, ViewSized}))
        return IsAnyOf(running, {Reload, Scroll, Centre});
    if (IsAnyOf(command, {Resize, ZoomBy, Centre, Scroll, RestoreZoom, StepZoom}))
        return host_.ViewIsRendered(*entry.view);
    return command == ViewClosing;
}

}  // namespace qv
