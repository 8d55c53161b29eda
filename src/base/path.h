// The parts of a path, names for temporary and numbered files, and small jobs on whole files.

#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/status.h"
#include "platform/file.h"

namespace qv {

// Up to and including the last '/'; "." and ".." are directories themselves.
std::string PathGetDir(std::string_view path);

// Between the directory and the '.' that starts the extension.
std::string PathGetName(std::string_view path);

// After the last '.' of the last component, unless that is its first character.
std::string PathGetExt(std::string_view path);

struct PathParts {
    std::string directory;
    std::string name;
    std::string extension;
};

PathParts PathSplit(std::string_view path);
std::string PathJoin(const PathParts& parts);

// The directory of temporary files; without one it is the system's.
void TempPathSet(std::optional<std::string_view> directory);
std::string TempPathGet();

// Creates a file whose name is that of `pattern` with a number before the extension that no file has; each search for
// a pattern starts after the number that the last one found. An empty pattern stands for WEK.TMP in the temporary
// directory.
Status TempFileName(std::string_view pattern, FileMode mode, File& file, std::string& path);

// NAME007 gives NAME008, and NAME gives NAME2.
std::string StrIncrementNumber(std::string_view name);

// The next name of a series of pages: OUT.001 gives OUT.002, and PIC.BMP gives PIC2.BMP.
std::string NextSeqFileName(std::string_view path);

// The home directory, created when it is missing.
Status GetWinDir(std::string& directory);

// A failure leaves an existing destination as it was.
Status FileCopy(const std::string& destination, const std::string& source);

}  // namespace qv
