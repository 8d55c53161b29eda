// Files for tests. Every test program runs with a fresh home and temporary directory, and without a display.

#pragma once

#include <string>

#include "platform/bytes.h"

namespace qv {

// A directory that is removed, with all in it, when this goes.
class ScratchDir {
public:
    ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    ~ScratchDir();

    // Of the directory itself (ending in '/'), or of a file in it.
    std::string Path(std::string_view name = {}) const { return path_ + std::string{name}; }

    // Returns the file's path.
    std::string Write(std::string_view name, Bytes contents) const;
    std::string Write(std::string_view name, std::string_view contents) const { return Write(name, AsBytes(contents)); }

    // Empty for a missing file.
    ByteVector Read(std::string_view name) const;
    std::string ReadText(std::string_view name) const { return std::string{AsText(Read(name))}; }

    // The names of the files in it, sorted.
    std::vector<std::string> Names() const;

    // Runs a shell command in the directory and gives its exit status.
    int Run(const std::string& command) const;

private:
    std::string path_;
};

// Keeps the process away from the user's settings, temporary files and display.
class PrivateEnvironment {
public:
    PrivateEnvironment();

private:
    ScratchDir home_;
    ScratchDir temporary_;
};

// While this lives, no file can grow beyond that size, as on a full disk.
class FileSizeLimit {
public:
    explicit FileSizeLimit(std::size_t bytes);
    ~FileSizeLimit();
};

// Makes the processor fault as an integer division by zero does.
int DivideByZero();

}  // namespace qv
