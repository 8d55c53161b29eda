// Sleeps in Qt's event loop until the program has something to do.

#include "platform/qt/event_pump.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QSocketNotifier>
#include <QTimer>

namespace qv {
namespace {

using namespace std::chrono_literals;

// Lets the program keep its own message loop on top of Qt's. Wait sleeps in a local event loop,
// where Qt's handlers leave work through Post or Defer; both call Wake, which ends the sleep, and
// Wait then runs what was deferred. sleeping_ is the loop that Wake has to end, or null if there
// is none.
constexpr auto kBetweenPolls = 20ms;  // A job asks for input at every progress report.
constexpr auto kBetweenInterruptChecks = 250ms;

}  // namespace

void EventPump::Wait(std::span<const Watch> watches, Timeout timeout) {
    if (timeout == 0ms || !deferred_.empty())
        Poll();
    else
        Sleep(watches, timeout);
    while (!deferred_.empty()) {
        // Taken off the queue before it runs, since the action may defer another or call Wait
        // again.
        const std::function<void()> action = std::move(deferred_.front());
        deferred_.pop_front();
        action();
    }
}

void EventPump::RunUntil(const std::function<bool()>& done) {
    // The time limit brings the check for an interrupt round even if nothing calls Wake.
    while (!done() && !program.wasInterrupted())
        Sleep({}, kBetweenInterruptChecks);
}

void EventPump::Wake() {
    if (QEventLoop* loop = std::exchange(sleeping_, nullptr)) {
        // The notifiers live until their loop returns, which can be after an inner loop has run,
        // so they are silenced at once.
        for (QSocketNotifier* notifier : loop->findChildren<QSocketNotifier*>())
            notifier->setEnabled(false);
        loop->quit();
    }
}

void EventPump::Post(Message message) {
    program.postMessage(std::move(message));
    Wake();
}

void EventPump::Defer(std::function<void()> action) {
    deferred_.push_back(std::move(action));
    Wake();
}

void EventPump::Sleep(std::span<const Watch> watches, Timeout timeout) {
    Wake();  // An outer sleep must let go of its descriptors.
    QEventLoop loop;
    const auto wakeOn = [&](int descriptor, QSocketNotifier::Type type) {
        QObject::connect(new QSocketNotifier{descriptor, type, &loop}, &QSocketNotifier::activated, [this] { Wake(); });
    };
    for (const Watch& watch : watches) {
        if (watch.readable)
            wakeOn(watch.descriptor, QSocketNotifier::Read);
        if (watch.writable)
            wakeOn(watch.descriptor, QSocketNotifier::Write);
    }
    QTimer timer;
    timer.callOnTimeout([this] { Wake(); });
    // Without a timeout the timer never starts, and only Wake ends the sleep.
    if (timeout)
        timer.start(*timeout);
    sleeping_ = &loop;
    loop.exec();
    sleeping_ = nullptr;
}

void EventPump::Poll() {
    const auto now = std::chrono::steady_clock::now();
    // After a poll at 0 ms, a call at 5 ms does nothing and one at 20 ms polls again.
    if (now < nextPoll_)
        return;
    nextPoll_ = now + kBetweenPolls;
    QCoreApplication::processEvents();
}

}  // namespace qv
