// The host's file names, and a place for the engine's output that nobody else can touch.

#pragma once

#include <optional>
#include <string>

namespace qv {

constexpr char kFolderType[] = "FLD";  // A thumbnail folder, from which the user picks a file.

// The upper-cased extension of the last path component; no value when it has no '.'.
std::optional<std::string> TypeOfFile(const std::string& path);

std::string AbsolutePath(const std::string& path);
std::string DirectoryOfFile(const std::string& path);

// A fresh directory that only the user can enter. It goes with everything in it.
class ScratchDirectory {
public:
    explicit ScratchDirectory(const std::string& parent);
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;
    ~ScratchDirectory();

    explicit operator bool() const { return !path_.empty(); }

    // The path in it for a picture of the given type.
    std::string FileOfType(const std::string& type) const { return path_ + "/QVTEMP." + type; }

private:
    std::string path_;
};

}  // namespace qv
