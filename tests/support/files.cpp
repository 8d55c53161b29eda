// Scratch directories and a full disk.

#include "support/files.h"

#include <sys/resource.h>
#include <sys/wait.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/file.h"
#include "platform/home.h"

namespace qv {
namespace {

// Gives tests scratch directories, an environment of their own and a cap on file size that acts as
// a full disk. A ScratchDir resolves names inside its directory and removes the whole tree at the
// end. The cap and the environment variables hold for the whole process, and FileSizeLimit lifts
// its cap when destroyed.
void LimitFileSize(rlim_t bytes) {
    // By default this signal ends the process; ignored, it lets the write fail with an error
    // instead.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    // Only the soft limit changes, so it can be raised again, up to the hard one.
    limit.rlim_cur = std::min(bytes, limit.rlim_max);
    setrlimit(RLIMIT_FSIZE, &limit);
}

}  // namespace

ScratchDir::ScratchDir() : path_{SystemTempDirectory() + "qvXXXXXX"} {
    if (!mkdtemp(path_.data()))
        std::abort();
    // Added only now, because mkdtemp needs the six X at the very end.
    path_ += '/';
}

ScratchDir::~ScratchDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::string ScratchDir::Write(std::string_view name, Bytes contents) const {
    const std::filesystem::path path = Path(name);
    // The name may contain directories.
    std::filesystem::create_directories(path.parent_path());
    std::ofstream{path, std::ios::binary} << AsText(contents);
    return path;
}

ByteVector ScratchDir::Read(std::string_view name) const {
    return ReadWholeFile(Path(name)).value_or(ByteVector{});
}

std::vector<std::string> ScratchDir::Names() const {
    return FindFiles(path_, "*");
}

int ScratchDir::Run(const std::string& command) const {
    const int status = std::system(("cd '" + path_ + "' && " + command).c_str());
    // A command ended by a signal gives -1, which no exit code can be.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

PrivateEnvironment::PrivateEnvironment() {
    setenv("QVIMPORT_HOME", home_.Path().c_str(), 1);
    setenv("TEMP", temporary_.Path().c_str(), 1);
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
}

FileSizeLimit::FileSizeLimit(std::size_t bytes) {
    LimitFileSize(bytes);
}

FileSizeLimit::~FileSizeLimit() {
    LimitFileSize(RLIM_INFINITY);
}

// The sanitizer would report the division itself.
__attribute__((no_sanitize("undefined"))) int DivideByZero() {
    // Being volatile, the operands are read at run time, so the division can't be worked out
    // beforehand.
    const volatile int dividend = 1;
    const volatile int zero = 0;
    return dividend / zero;
}

}  // namespace qv
