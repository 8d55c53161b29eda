// Signal handlers.

#include "platform/signals.h"

#include <sys/eventfd.h>
#include <sys/resource.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>

#include "platform/window/queue.h"

namespace qv {
namespace {

// Interrupts only set a flag and write to an eventfd, so that the handler given to OnInterrupt
// runs later from the message source and not inside the signal. Faults are dealt with on the spot,
// on an alternate stack, where a callback has a say in whether the program goes on. Both keep
// their state in globals, since a signal handler is passed nothing else.
constexpr std::array kFaultSignals{SIGFPE, SIGSEGV, SIGBUS};
constexpr std::uintptr_t kStackGuardSize = 1 << 20;
constexpr unsigned kSecondsToReact = 5;

std::atomic<bool> interrupted = false;
std::atomic<int> wakeUp = -1;

FaultCallback faultCallback = nullptr;
std::array<struct sigaction, kFaultSignals.size()> formerActions;
std::array<char, 256 << 10> faultStack;
std::uintptr_t stackStart = 0;

void NoteInterrupt(int) {
    // The interrupted code may be about to read errno. The write fails while there is no eventfd
    // yet, which does no harm.
    const int error = errno;
    interrupted = true;
    eventfd_write(wakeUp, 1);
    errno = error;
}

Fault FaultOf(int signal, const siginfo_t& about) {
    if (signal == SIGFPE)
        return Fault::Arithmetic;
    rlimit stack{};
    getrlimit(RLIMIT_STACK, &stack);
    // The stack grows down, and an address above its start wraps to a huge depth. With a limit of
    // 8 MiB, a fault 8 MiB and 4 KiB below the start is less than 9 MiB deep and counts as
    // overflow.
    const std::uintptr_t depth = stackStart - reinterpret_cast<std::uintptr_t>(about.si_addr);
    const bool overflow =
        about.si_code > 0 && stack.rlim_cur != RLIM_INFINITY && depth < stack.rlim_cur + kStackGuardSize;
    return overflow ? Fault::Stack : Fault::Protection;
}

void HandleFault(int signal, siginfo_t* about, void*) {
    alarm(kSecondsToReact);  // The fault may have left a lock held.
    const bool instructionStopped = about->si_code > 0;
    const bool goOn = faultCallback(FaultOf(signal, *about), !instructionStopped);
    alarm(0);
    // Going on is possible only if the signal was sent by a process. After a real fault, returning
    // would run the same instruction again.
    if (goOn && !instructionStopped)
        return;
    InterruptUnRegister();
    if (!instructionStopped)  // Otherwise it faults again by itself.
        raise(signal);
}

}  // namespace

void CatchInterrupts() {
    struct sigaction action {};
    action.sa_handler = NoteInterrupt;
    for (const int interrupt : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction former {};
        sigaction(interrupt, &action, &former);
        if (interrupt == SIGHUP && former.sa_handler == SIG_IGN)  // Started by nohup.
            sigaction(interrupt, &former, nullptr);
    }
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
}

bool WasInterrupted() {
    return interrupted;
}

void OnInterrupt(std::function<void()> handler) {
    if (!handler)
        return SetMessageSource(-1, {});
    if (wakeUp < 0)
        wakeUp = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    // Makes up for an interrupt that came before the eventfd existed. The flag is tested after
    // wakeUp is set, so none falls in between.
    if (interrupted)
        eventfd_write(wakeUp, 1);
    SetMessageSource(wakeUp, [handler = std::move(handler)] {
        eventfd_t count = 0;
        // Resets the count, without which the descriptor would stay readable. Several interrupts
        // before this make one call.
        eventfd_read(wakeUp, &count);
        handler();
    });
}

void InterruptRegister(FaultCallback callback) {
    // Otherwise a second registration would save HandleFault itself as the former action.
    InterruptUnRegister();
    faultCallback = callback;
    stackStart = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
    stack_t stack{};
    // After an overflow the normal stack has no room for a handler. An alternate stack that is
    // already set up is kept.
    if (sigaltstack(nullptr, &stack) == 0 && (stack.ss_flags & SS_DISABLE) != 0) {
        stack = {.ss_sp = faultStack.data(), .ss_flags = 0, .ss_size = faultStack.size()};
        sigaltstack(&stack, nullptr);
    }
    struct sigaction action {};
    action.sa_sigaction = HandleFault;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESTART;
    for (std::size_t index = 0; index < kFaultSignals.size(); ++index)
        sigaction(kFaultSignals[index], &action, &formerActions[index]);
}

void InterruptUnRegister() {
    if (!faultCallback)
        return;
    for (std::size_t index = 0; index < kFaultSignals.size(); ++index)
        sigaction(kFaultSignals[index], &formerActions[index], nullptr);
    faultCallback = nullptr;
}

void TerminateApp() {
    // Ends at once, without running destructors or atexit handlers or flushing stdio buffers.
    _exit(EXIT_FAILURE);
}

}  // namespace qv
