// Files and directories of the host. A call that returns an int gives 0 or the system's error number.

#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/bytes.h"

namespace qv {

enum class FileMode {
    Read,
    Update,            // An existing file, for reading and writing.
    UpdateOrCreate,    // As Update; a missing file is created.
    Create,            // Creates the file or empties it.
    CreateNew,         // Fails when the name is taken.
    CreateNewPrivate,  // As CreateNew, and only the user can read it.
    Directory,         // An existing directory, held open only to be locked.
};

class File {
public:
    File() = default;
    File(File&& other) noexcept : descriptor_{std::exchange(other.descriptor_, -1)} {}
    File& operator=(File&& other) noexcept;
    ~File() { Close(); }

    int Open(const std::string& path, FileMode mode);
    // A new file in the directory that has no name, so that it vanishes when it is closed; `mode` is CreateNew or
    // CreateNewPrivate. EOPNOTSUPP or EISDIR where the file system cannot make one.
    int OpenUnnamed(const std::string& directory, FileMode mode);
    // Gives a file that OpenUnnamed made a name, which must be free.
    int Link(const std::string& path) const;
    int Close();
    bool IsOpen() const { return descriptor_ >= 0; }
    bool IsOrdinary() const;  // Not a directory, a pipe or a device.

    // The count moved, which is short at the end of the file or of the disk; nothing when the call failed.
    std::optional<std::size_t> ReadAt(std::int64_t offset, MutableBytes bytes) const;
    std::optional<std::size_t> WriteAt(std::int64_t offset, Bytes bytes) const;

    std::int64_t Size() const;
    int Resize(std::int64_t size) const;

    // Waits until no other process holds the file's lock, and holds it until the file is closed.
    int Lock() const;

private:
    int descriptor_ = -1;
};

enum class FileAccess { Exists, Read, Write, ReadWrite };

bool FileAllows(const std::string& path, FileAccess access);
bool FileExists(const std::string& path);
bool IsDirectory(const std::string& path);
std::optional<std::int64_t> FileSizeOf(const std::string& path);
int FileDelete(const std::string& path);
int FileRename(const std::string& from, const std::string& to);

// False for a file that is there but that the user may not write, which a new file must not replace either.
bool MayReplace(const std::string& path);

// Whether the file system refuses the path, or a name in it, as too long.
bool IsTooLong(const std::string& path);

// Renames `from` over `to`. A file that was at `to` gives `from` its permission bits first, and its owner and group as
// far as the process may set them.
int FileReplace(const std::string& from, const std::string& to);

std::optional<ByteVector> ReadWholeFile(const std::string& path);

// Settings files (tag files, WIN.INI) are small text files of lines. One that is there but that the user may not
// read, that is no ordinary file, or that has a line longer than this, is not the program's to read or to write over.
constexpr std::size_t kMaxSettingsLine = 64 * 1024;

// 0 and the whole text; ENOENT when there is no file, ENODEV for a pipe or a device, EFBIG for a line that is too
// long, or the error of opening or reading it.
int ReadSettingsFile(const std::string& path, std::string& text);

// The file that a symbolic link leads to, through every link of a chain, which may not be there yet; the path itself
// when it is no link, when the chain never ends, or when it ends at something other than an ordinary file.
std::string LinkTarget(const std::string& path);

// Writes a new file and puts it in the place of the old one (FileReplace), which a failure therefore leaves as it was.
// A symbolic link stays, and the file it leads to is replaced (LinkTarget). EACCES for an old one that MayReplace
// refuses.
int ReplaceWholeFile(const std::string& path, Bytes contents);

// Temporary files. Where the file system allows, one has no name until NameTemporaryFile gives it one, so that a
// process that dies leaves none behind; elsewhere it is named at once. A name is "qvimport-", the process's id, a
// number and ".tmp", and a process's first temporary file in a directory removes those of processes that are gone.
// `directory` is empty or ends in '/'; `path` becomes empty for a file without a name.
int CreateTemporaryFile(const std::string& directory, FileMode mode, File& file, std::string& path);

// Names a file that CreateTemporaryFile made without a name, in its directory; `path` holds that name then.
int NameTemporaryFile(const File& file, const std::string& directory, std::string& path);

// Creates the directory and its missing parents, for the user alone.
int MakeDirectories(const std::string& path);

// The names of the files in a directory ("" is the current one) that match the pattern in any letter case, sorted.
std::vector<std::string> FindFiles(const std::string& directory, std::string_view pattern);

// The path itself when it exists, else that of a file whose name differs from it only in letter case.
std::optional<std::string> FindFileInAnyCase(const std::string& path);

std::optional<std::string> CurrentDirectory();

}  // namespace qv
