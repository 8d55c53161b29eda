// The engine writes its path to WIN.INI, so the other places matter only before its first start or after a move.

#include "filters/common/engine_start.h"

#include <dlfcn.h>

#include <string>

#include "filters/common/host_files.h"
#include "platform/engine_protocol.h"
#include "platform/link/win_exec.h"
#include "platform/profile.h"

namespace qv {
namespace {

constexpr char kProgramName[] = "qvimport";

std::string InstalledProgram() {
    Dl_info library{};
    if (dladdr(kProgramName, &library) == 0)
        return {};
    return DirectoryOfFile(library.dli_fname) + "/../bin/" + kProgramName;
}

bool Start(const std::string& program) {
    return !program.empty() && WinExec({program}) > kLastExecError;
}

}  // namespace

bool StartEngine() {
    return Start(GetProfileString(kServiceName, kProgramPathKey).value_or("")) || Start(InstalledProgram()) ||
           Start(kProgramName);
}

}  // namespace qv
