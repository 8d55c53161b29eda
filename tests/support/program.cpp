// Starts and ends processes of the program under test.

#include "support/program.h"

#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <climits>
#include <csignal>
#include <cstdlib>

#include "platform/file.h"
#include "platform/home.h"
#include "platform/link/link.h"
#include "platform/text.h"
#include "support/bytes.h"

namespace qv {

// Runs the program through a shell as a child process, gathers its output in a scratch directory
// and reaps it. An id_ above zero means a child not yet waited for, and Signal and Wait touch a
// process only then. ProgramTest sets the environment before a test starts anything, because a
// child inherits it at the fork.
void PrintTo(const Outcome& outcome, std::ostream* out) {
    *out << "status " << outcome.status << ", output \"" << outcome.output << '"';
}

Program::Program(const std::string& directory, const std::string& arguments, const std::string& program) {
    // With exec the program takes over the shell's process, so id_ is its own for signals and for
    // /proc. The directory and program stand in single quotes and must contain none; the arguments
    // are left for the shell to split.
    const std::string command =
        Concat("cd '", directory, "' && exec '", program.empty() ? InstallDirectory() + "bin/qvimport" : program, "' ",
               arguments, " >'", log_.Path("output"), "' 2>&1");
    id_ = fork();
    if (id_ == 0) {
        // The kernel kills the child if the test program dies without running the destructor.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        execl("/bin/sh", "sh", "-c", command.c_str(), nullptr);
        _exit(127);
    }
}

Program::~Program() {
    Signal(SIGKILL);
    Wait();
}

void Program::Signal(int signal) const {
    // A failed fork leaves -1 in id_, which kill would take for every process it may signal.
    if (id_ > 0)
        kill(id_, signal);
}

Outcome Program::Wait() {
    int status = 0;
    // The exchange clears id_, so a second call, or the destructor's, waits for nothing and gives
    // status 0.
    if (id_ > 0)
        waitpid(std::exchange(id_, 0), &status, 0);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), log_.ReadText("output")};
}

bool Eventually(const std::function<bool()>& condition) {
    for (int attempt = 0; attempt < 10000; ++attempt) {
        if (condition())
            return true;
        usleep(2000);
    }
    return false;
}

bool WritesInto(const Program& process, const std::string& directory, std::int64_t bytes) {
    const std::string descriptors = Concat("/proc/", std::to_string(process.Id()), "/fd/");
    for (const std::string& descriptor : FindFiles(descriptors, "*")) {
        std::array<char, PATH_MAX> target{};
        // readlink adds no terminating null; the zeroed array supplies it, with one byte held
        // back.
        const ssize_t length = readlink((descriptors + descriptor).c_str(), target.data(), target.size() - 1);
        const auto size = FileSizeOf(descriptors + descriptor);  // Of the file that it is open on.
        if (length > 0 && std::string_view{target.data()}.starts_with(directory) && size && *size >= bytes)
            return true;
    }
    return false;
}

ByteVector FlatBmp(int width, int height, std::uint8_t level) {
    // Rows are padded to four bytes: a width of 5 needs 15 and takes 16.
    const int size = (width * 3 + 3) / 4 * 4 * height;
    ByteBuilder file;
    file.Text("BM").U32(54 + size, 0, 54, 40, width, height).U16(1, 24).U32(0, size, 11811, 11811, 0, 0);
    return file.Fill(size, level);
}

ProgramTest::ProgramTest() : formerHome_{HomeDirectory()}, formerTemp_{SystemTempDirectory()} {
    setenv("QVIMPORT_HOME", home.Path().c_str(), 1);
    setenv("TEMP", temp.Path().c_str(), 1);
}

ProgramTest::~ProgramTest() {
    // The members go after this body, in reverse order, so the engine is killed before its
    // directories are removed.
    CloseLinks();
    setenv("QVIMPORT_HOME", formerHome_.c_str(), 1);
    setenv("TEMP", formerTemp_.c_str(), 1);
}

void ProgramTest::StartEngine() {
    engine.emplace(home.Path(), "");
    ASSERT_TRUE(Eventually(ConnectToEngine));
    CloseLinks();
}

}  // namespace qv
