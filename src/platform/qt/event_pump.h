// Runs Qt's events on behalf of the program's message queue.

#pragma once

#include <deque>
#include <functional>

#include "platform/display_connection.h"

class QEventLoop;

namespace qv {

// A widget's handler must not run a window procedure that could destroy the widget, so it posts or defers.
class EventPump {
public:
    explicit EventPump(const ProgramCalls& calls) : program{calls} {}

    // Handles events until Wake is called, a watch is ready or the time is over; then runs what was deferred.
    void Wait(std::span<const Watch> watches, Timeout timeout);

    // Handles events, but no window messages, until `done` holds or the process is told to end.
    void RunUntil(const std::function<bool()>& done);

    // Has the program look at its queue.
    void Wake();

    void Post(Message message);
    void Defer(std::function<void()> action);

    const ProgramCalls& program;

private:
    void Sleep(std::span<const Watch> watches, Timeout timeout);
    void Poll();

    QEventLoop* sleeping_ = nullptr;
    std::deque<std::function<void()>> deferred_;
    std::chrono::steady_clock::time_point nextPoll_;
};

}  // namespace qv
