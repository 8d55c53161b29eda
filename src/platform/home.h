// Where the program and the user's settings live. Every directory ends in '/'.

#pragma once

#include <optional>
#include <string>

namespace qv {

// The variable's value; nothing when it is unset or empty.
std::optional<std::string> Environment(const char* name);

// $QVIMPORT_HOME, else qvimport in the user's configuration directory. Whoever writes there creates it first.
std::string HomeDirectory();

// The file of the running program.
std::string ProgramPath();

// The root of the installation or build tree, which holds bin, lib and share.
std::string InstallDirectory();

// The program's own data files; never written.
std::string ProgramDirectory();

// $TEMP, $TMPDIR or /tmp.
std::string SystemTempDirectory();

std::string WithTrailingSlash(std::string directory);

}  // namespace qv
