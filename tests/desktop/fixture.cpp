// Runs Xvfb and xdotool.

#include "desktop/fixture.h"

#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <thread>

#include "platform/engine_protocol.h"
#include "platform/text.h"

namespace qv {
namespace {

using namespace std::chrono_literals;

// The newline is dropped and what follows it stays unread. An empty result means an empty line or
// a stream that ended at once.
std::string LineFrom(std::FILE* stream) {
    std::string line;
    for (int next = std::fgetc(stream); next != EOF && next != '\n'; next = std::fgetc(stream))
        line += static_cast<char>(next);
    return line;
}

// The anchors make the title match whole. It enters the shell's quotes and the pattern unescaped,
// so it must hold no single quote, and a dot in it matches any character.
std::string Search(const std::string& title) {
    return Concat("xdotool search --onlyvisible --name '^", title, "$' 2>/dev/null");
}

}  // namespace

// The server chooses a free number, and writes it when it is ready.
VirtualDisplay::VirtualDisplay() {
    const std::string screen = Concat(std::to_string(kWidth), "x", std::to_string(kHeight), "x24");
    int ends[2];
    EXPECT_EQ(pipe(ends), 0);
    server_ = fork();
    if (server_ == 0) {
        // A test process that dies without running the destructor still takes its server with it.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        dup2(ends[1], STDOUT_FILENO);
        std::freopen("/dev/null", "w", stderr);
        execlp("Xvfb", "Xvfb", "-displayfd", "1", "-noreset", "-dpi", "96", "-screen", "0", screen.c_str(), nullptr);
        // Reached only when Xvfb cannot be run: the pipe then closes unwritten, and the parent
        // reads an empty number.
        _exit(EXIT_FAILURE);
    }
    // If this end stayed open here, a server that ended early would never give the reader an end
    // of file.
    close(ends[1]);
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> ready{fdopen(ends[0], "r"), std::fclose};
    const std::string number = LineFrom(ready.get());
    if (number.empty())
        throw std::runtime_error{"Xvfb did not start"};
    setenv("DISPLAY", Concat(":", number).c_str(), 1);
    // Qt is to find nothing of the user's own desktop: no tray, theme or scale.
    setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
    for (const char* name : {"XDG_CURRENT_DESKTOP", "SESSION_MANAGER", "QT_QPA_PLATFORMTHEME", "QT_SCALE_FACTOR"})
        unsetenv(name);
}

VirtualDisplay::~VirtualDisplay() {
    unsetenv("DISPLAY");
    kill(server_, SIGTERM);
    waitpid(server_, nullptr, 0);
}

DesktopTest::~DesktopTest() {
    // The display is a member of this class and would be destroyed before the engine, which the
    // base holds, so the engine has to go first.
    engine.reset();
}

bool DesktopTest::Await(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    for (; std::chrono::steady_clock::now() < deadline; std::this_thread::sleep_for(10ms)) {
        if (CurrentDesktop())
            PumpMessages();
        if (condition())
            return true;
    }
    return false;
}

std::string DesktopTest::Output(const std::string& command) {
    // Only the first line is returned; a caller that wants several joins them with xargs.
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> output{popen(command.c_str(), "r"), pclose};
    return LineFrom(output.get());
}

void DesktopTest::Do(const std::string& xdotoolCommands) {
    EXPECT_EQ(std::system(Concat("xdotool ", xdotoolCommands).c_str()), 0) << xdotoolCommands;
}

std::string DesktopTest::Shown(const std::string& title) {
    std::string window;
    if (!Await([&] { return !(window = Output(Search(title))).empty(); }))
        throw std::runtime_error{title + " does not show"};
    return window;
}

bool DesktopTest::IsShown(const std::string& title) {
    return !Output(Search(title)).empty();
}

void DesktopTest::PressIn(const std::string& title, const std::string& keys) {
    // The keys go to whichever window has the focus, not to a named one, so this wait must come
    // first.
    if (!Await([&] { return Output("xdotool getwindowfocus -f getwindowname 2>/dev/null") == title; }))
        throw std::runtime_error{title + " does not get the keyboard"};
    Do("key " + keys);
}

void DesktopTest::PressInMenu(const std::string& keys) {
    Do(Concat("mousemove --window ", Shown(std::string{kFrameTitle}), " 20 20 click 1"));
    Shown("System Menu");
    Do("key " + keys);
}

void DesktopTest::EndEngine() {
    engine->Signal(SIGTERM);
    EXPECT_EQ(engine->Wait(), Outcome{});
}

}  // namespace qv
