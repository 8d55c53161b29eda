// The three kinds of start.

#include "app/start.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "app/command_line.h"
#include "app/dde_server.h"
#include "app/dialogs/dialogs.h"
#include "app/exchange/clipboard.h"
#include "app/frame.h"
#include "app/settings.h"
#include "app/texts.h"
#include "platform/display_connection.h"
#include "platform/engine_protocol.h"
#include "platform/home.h"
#include "platform/link/link.h"
#include "platform/profile.h"
#include "platform/signals.h"
#include "platform/window/queue.h"

namespace qv {
namespace {

// WinMain picks the kind of start. With no arguments the process tries to become the resident
// engine and then runs a message loop until a Quit message; with arguments it hands them to a
// resident engine or, failing that, runs them once in an engine of its own. Listening as the
// engine is what decides which process is resident, so BecomeResident must succeed in that before
// Serve sets anything up.
constexpr int kListenAttempts = 200;
constexpr std::chrono::milliseconds kBetweenAttempts{10};

int RunOwnLine(std::span<const std::string> arguments) {
    CatchInterrupts();
    Engine engine{StartKind::OneLine};
    StandardErrorConsole console;
    LoadSettings(engine);
    // Without a frame the command line is not processed, and the exit status is a failure.
    const bool succeeded = CreateFrame(engine) && ProcessCommandLine(engine, arguments, console);
    DestroyWindow(engine.frame);
    return succeeded ? EXIT_SUCCESS : EXIT_FAILURE;
}

int RunMessageLoop() {
    for (;;) {
        const Message message = GetMessage();
        // Quit is not dispatched; its wParam becomes the exit status of the program.
        if (message.id == Msg::Quit)
            return static_cast<int>(message.wParam);
        DispatchMessage(message);
    }
}

int Serve() {
    CatchInterrupts();
    Engine engine{StartKind::Resident};
    ReportUnreadableProfiles();
    WriteProfileString(kServiceName, kProgramPathKey, ProgramPath());
    LoadSettings(engine);
    DdeInit(engine);
    ShowOnDisplay([&engine] { SaveSettingsOrAlert(engine); });
    ConnectClipboard(engine);
    ConnectDialogs(engine);
    if (!CreateFrame(engine))
        return EXIT_FAILURE;
    // An interrupt becomes a Close message in the queue, so it takes the same way out as closing
    // the frame. The handle is captured by value.
    OnInterrupt([frame = engine.frame] { PostMessage({frame, Msg::Close}); });
    const int exitStatus = RunMessageLoop();
    CloseLinks();
    return exitStatus;
}

// Another engine that holds the home but cannot be reached is just starting or ending.
int BecomeResident() {
    int error = ListenAsEngine();
    // Retries only while the home is held by another process: 200 attempts, 10 ms apart, wait
    // about two seconds. Each round either reaches that engine, which ends this process with
    // success, or tries to take its place.
    for (int attempt = 0; error == EWOULDBLOCK && attempt < kListenAttempts; ++attempt) {
        if (ConnectToEngine())
            return EXIT_SUCCESS;
        std::this_thread::sleep_for(kBetweenAttempts);
        error = ListenAsEngine();
    }
    if (error == 0)
        return Serve();
    Alert(kNoWindow, Text(TextId::CannotServe, {HomeDirectory(), std::strerror(error)}));
    return EXIT_FAILURE;
}

}  // namespace

int WinMain(std::span<const std::string> arguments) try {
    if (std::ranges::count(arguments, "--help") != 0) {
        std::fputs(Text(TextId::Usage).c_str(), stdout);
        return EXIT_SUCCESS;
    }
    if (std::ranges::count(arguments, "--version") != 0) {
        std::puts(Text(TextId::AboutLine).c_str());
        return EXIT_SUCCESS;
    }
    // Comes after the help and version texts, which therefore need no display.
    const DisplayScope display;
    if (arguments.empty())
        return BecomeResident();
    // An empty result means that no other engine has run the line, so it is run here.
    if (const auto exitStatus = HandOverCommandLine(arguments))
        return *exitStatus;
    return RunOwnLine(arguments);
} catch (const std::bad_alloc&) {
    Alert(kNoWindow, StatusText(Status::NoMemory));
    return EXIT_FAILURE;
}

}  // namespace qv
