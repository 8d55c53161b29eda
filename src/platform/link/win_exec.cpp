// The started program inherits one end of a pipe, and closes it when it first reads its message queue.

#include "platform/link/win_exec.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <string_view>

#include "platform/descriptor.h"
#include "platform/link/socket.h"

namespace qv {
namespace {

constexpr int kNoResources = 0;
constexpr int kFileNotFound = 2;
constexpr int kStarted = kLastExecError + 1;

constexpr int kReadyDescriptor = 3;
constexpr char kStarterVariable[] = "QVIMPORT_STARTER_WAITS";
constexpr std::chrono::milliseconds kBetweenLooks{100};

std::vector<char*> PointersTo(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (std::string& text : texts)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

std::vector<std::string> EnvironmentForProgram() {
    std::vector<std::string> variables{std::string{kStarterVariable} + "=1"};
    for (char** variable = environ; variable && *variable; ++variable)
        variables.emplace_back(*variable);
    return variables;
}

// Runs between fork and exec, where a host's other threads may hold any lock: system calls only.
// The program keeps nothing of the host's, least of all a pipe that somebody waits to see closed.
[[noreturn]] void BecomeProgram(char** arguments, char** environment, int ready) {
    setsid();
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    dup2(fcntl(ready, F_DUPFD, kReadyDescriptor + 1), kReadyDescriptor);
    const int nothing = open("/dev/null", O_RDWR);
    for (const int standard : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
        dup2(nothing, standard);
    closefrom(kReadyDescriptor + 1);
    execvpe(arguments[0], arguments, environment);
    const char failed = 1;
    _exit(write(kReadyDescriptor, &failed, 1) == 1 ? EXIT_SUCCESS : EXIT_FAILURE);
}

// The program is a grandchild, so that this process never has to collect it.
bool StartDetached(std::vector<std::string>& arguments, const Descriptor& ready) {
    std::vector<std::string> environment = EnvironmentForProgram();
    std::vector<char*> argumentPointers = PointersTo(arguments);
    std::vector<char*> environmentPointers = PointersTo(environment);
    const pid_t child = fork();
    if (child == 0) {
        if (fork() == 0)
            BecomeProgram(argumentPointers.data(), environmentPointers.data(), ready.Get());
        _exit(EXIT_SUCCESS);
    }
    while (child > 0 && waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
    return child > 0;
}

}  // namespace

int WinExec(std::vector<std::string> arguments, std::chrono::milliseconds patience) {
    int ends[2];
    if (arguments.empty() || pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0)
        return kNoResources;
    const Descriptor waiting{ends[0]};
    if (!StartDetached(arguments, Descriptor{ends[1]}))
        return kNoResources;
    const Watch watch{waiting.Get()};
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (!WaitForAny({&watch, 1}, kBetweenLooks) && std::chrono::steady_clock::now() < deadline) {
    }
    char failed = 0;
    return read(waiting.Get(), &failed, 1) == 1 ? kFileNotFound : kStarted;
}

void ReleaseStarter() {
    if (!std::getenv(kStarterVariable))
        return;
    unsetenv(kStarterVariable);
    close(kReadyDescriptor);
}

}  // namespace qv
