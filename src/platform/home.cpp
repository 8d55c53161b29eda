// Finds the program's and the user's directories.

#include "platform/home.h"

#include <unistd.h>

#include <climits>
#include <cstdlib>

namespace qv {

std::optional<std::string> Environment(const char* name) {
    const char* value = std::getenv(name);
    if (!value || !*value)
        return std::nullopt;
    return value;
}

std::string HomeDirectory() {
    // Environment gives nothing for an empty variable too, so setting one to "" moves on to the
    // next choice.
    if (const auto home = Environment("QVIMPORT_HOME"))
        return WithTrailingSlash(*home);
    if (const auto configuration = Environment("XDG_CONFIG_HOME"))
        return WithTrailingSlash(*configuration) + "qvimport/";
    return WithTrailingSlash(Environment("HOME").value_or(".")) + ".config/qvimport/";
}

std::string ProgramPath() {
    char path[PATH_MAX];
    // readlink writes no terminating zero, so the returned length must bound the string. A failure
    // returns -1, which becomes an empty path.
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path);
    return {path, length > 0 ? static_cast<std::size_t>(length) : 0};
}

std::string InstallDirectory() {
    static const std::string root = [] {
        // Worked out once, at the first call, by two cuts: /opt/qv/bin/qvimport gives /opt/qv/bin,
        // then /opt/qv/ with its slash kept.
        const std::string program = ProgramPath();
        const std::string bin = program.substr(0, program.rfind('/'));
        return bin.substr(0, bin.rfind('/') + 1);
    }();
    return root;
}

std::string ProgramDirectory() {
    return InstallDirectory() + "share/qvimport/";
}

std::string SystemTempDirectory() {
    return WithTrailingSlash(Environment("TEMP").value_or(Environment("TMPDIR").value_or("/tmp")));
}

std::string WithTrailingSlash(std::string directory) {
    // An empty name stays empty, as a lone slash would turn it into the root directory.
    if (!directory.empty() && directory.back() != '/')
        directory += '/';
    return directory;
}

}  // namespace qv
