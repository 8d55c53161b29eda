// Paths and scratch directories of the filters.

#include "filters/common/host_files.h"

#include <cstdlib>
#include <filesystem>

#include "platform/home.h"
#include "platform/text.h"

namespace qv {

// Derives types and absolute paths from file names, and ties a scratch directory to the lifetime
// of an object. TypeOfFile looks for the last dot or slash together, so "/a/b.tif" gives "TIF",
// while "/a.b/c" stops at the slash and has no type.
std::optional<std::string> TypeOfFile(const std::string& path) {
    const std::size_t last = path.find_last_of("./");
    if (last == std::string::npos || path[last] != '.')
        return std::nullopt;
    return StrUpr(path.substr(last + 1));
}

std::string AbsolutePath(const std::string& path) {
    std::error_code ignored;
    return std::filesystem::absolute(path, ignored);
}

std::string DirectoryOfFile(const std::string& path) {
    return std::filesystem::path{AbsolutePath(path)}.parent_path();
}

ScratchDirectory::ScratchDirectory(const std::string& parent) : path_{WithTrailingSlash(parent) + "qvimport-XXXXXX"} {
    // An empty path marks failure; the destructor then removes nothing.
    if (!mkdtemp(path_.data()))
        path_.clear();
}

ScratchDirectory::~ScratchDirectory() {
    std::error_code ignored;
    if (*this)
        std::filesystem::remove_all(path_, ignored);
}

}  // namespace qv
