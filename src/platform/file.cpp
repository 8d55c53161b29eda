// Files and directories on POSIX.

#include "platform/file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdio>
#include <memory>
#include <mutex>
#include <set>

#include "platform/text.h"

namespace qv {
namespace {

// Wraps POSIX file calls, mostly returning 0 or an errno value. Whole files are replaced by way of
// a temporary file in the same directory, which is written, named if it has no name yet, closed
// and then renamed over the target, so that readers find either the old contents or the new.
// Temporary names carry the process number, by which a later process recognises and removes what a
// dead one left behind.
constexpr mode_t kPrivateFile = 0600;
constexpr mode_t kOrdinaryFile = 0666;
constexpr mode_t kPrivateDirectory = 0700;
constexpr int kMaxLinksFollowed = 40;  // As many as the system itself follows in one path.

int ErrorOf(int result) {
    // Reads errno, so the system call must be made directly in the argument, with nothing after
    // it.
    return result < 0 ? errno : 0;
}

int OpenFlagsFor(FileMode mode) {
    switch (mode) {
    case FileMode::Read: return O_RDONLY;
    case FileMode::Update: return O_RDWR;
    case FileMode::UpdateOrCreate: return O_RDWR | O_CREAT;
    case FileMode::Create: return O_RDWR | O_CREAT | O_TRUNC;
    case FileMode::Directory: return O_RDONLY | O_DIRECTORY;
    case FileMode::CreateNew:
    case FileMode::CreateNewPrivate: break;
    }
    // O_EXCL makes an existing name fail with EEXIST, on which the retry loop of
    // CreateTemporaryFile depends.
    return O_RDWR | O_CREAT | O_EXCL;
}

// Repeats `transfer`, which is given the count done so far, until all is done or it makes no headway.
template <class Transfer>
std::optional<std::size_t> TransferAll(std::size_t size, Transfer transfer) {
    std::size_t done = 0;
    while (done < size) {
        // A partial transfer goes on from where it stopped: after 4096 of 10000 bytes the next
        // call starts at 4096. End of file and a full disk give a short count, not nullopt, so
        // callers must compare the count with the size. errno is looked at only after a negative
        // count, since otherwise it is stale.
        const ssize_t count = transfer(done);
        if (count > 0)
            done += static_cast<std::size_t>(count);
        else if (count == 0 || errno == ENOSPC || errno == EDQUOT || errno == EFBIG)
            break;
        else if (errno != EINTR)
            return std::nullopt;
    }
    return done;
}

template <class Wanted>
std::vector<std::string> ListFiles(const std::string& directory, Wanted wanted) {
    const std::string where = directory.empty() ? "." : directory;
    const std::unique_ptr<DIR, int (*)(DIR*)> listing{opendir(where.c_str()), closedir};
    std::vector<std::string> names;
    // A directory that cannot be opened gives an empty list.
    while (const dirent* entry = listing ? readdir(listing.get()) : nullptr) {
        // The type in the entry spares a stat for ordinary files. Links and entries of unknown
        // type go through IsDirectory, which follows links.
        if (wanted(entry->d_name) && (entry->d_type == DT_REG || !IsDirectory(Concat(where, '/', entry->d_name))))
            names.emplace_back(entry->d_name);
    }
    // readdir promises no order, and FindFileInAnyCase takes the first name.
    std::ranges::sort(names);
    return names;
}

// A CR or an LF ends a line.
std::size_t LongestLine(std::string_view text) {
    std::size_t longest = 0;
    for (const std::string_view line : SplitAtAny(text, "\r\n"))
        longest = std::max(longest, line.size());
    return longest;
}

constexpr std::string_view kTemporaryPrefix = "qvimport-";
constexpr std::string_view kTemporaryExtension = ".tmp";

// A file without a name is named through its entry in /proc, which needs no privilege.
std::string DescriptorPath(int descriptor) {
    return Concat("/proc/self/fd/", std::to_string(descriptor));
}

bool CanNameUnnamedFiles() {
    // Tested once for the process; it fails where /proc is not mounted, and then files are named
    // from the start.
    static const bool can = access("/proc/self/fd", X_OK) == 0;
    return can;
}

std::string TemporaryName(const std::string& directory) {
    static std::atomic<unsigned> next{0};
    // The process number keeps processes apart and the counter keeps threads apart. The directory
    // must be empty or end in a slash. ProcessOfTemporary reads this form back, so the two must
    // change together.
    return Concat(directory, kTemporaryPrefix, std::to_string(getpid()), '-', std::to_string(next++),
                  kTemporaryExtension);
}

// The process whose temporary file has that name, or 0 for a name of another kind.
pid_t ProcessOfTemporary(std::string_view name) {
    if (!name.starts_with(kTemporaryPrefix) || !name.ends_with(kTemporaryExtension))
        return 0;
    name.remove_prefix(kTemporaryPrefix.size());
    pid_t process = 0;
    const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), process);
    const std::string_view rest{end, name.data() + name.size()};
    // For "qvimport-812-3.tmp" the process is 812, the rest is "-3.tmp", and the digits checked
    // are "3". from_chars accepts a minus sign, hence the test for a positive number. The test for
    // '-' must precede the step past it.
    const bool wellFormed = error == std::errc{} && process > 0 && rest.starts_with('-') &&
                            std::all_of(rest.begin() + 1, rest.end() - kTemporaryExtension.size(), IsDigit);
    return wellFormed ? process : 0;
}

// Once for each directory in a process, since a directory may hold very many files.
void RemoveTemporaryFilesOfTheDead(const std::string& directory) {
    static std::mutex mutex;
    static std::set<std::string> swept;
    // Held for the whole sweep, so a second thread waits until the first has finished.
    const std::lock_guard lock{mutex};
    if (!swept.insert(directory).second)
        return;
    for (const std::string& name : FindFiles(directory, Concat(kTemporaryPrefix, "*", kTemporaryExtension))) {
        const pid_t process = ProcessOfTemporary(name);
        // Signal 0 only asks whether the process exists. Just ESRCH says that it does not; EPERM
        // means that it lives under another user, and its file stays.
        if (process != 0 && process != getpid() && kill(process, 0) != 0 && errno == ESRCH)
            FileDelete(directory + name);
    }
}

}  // namespace

File& File::operator=(File&& other) noexcept {
    Close();
    // The source gives up the descriptor, so that only one File will close it.
    descriptor_ = std::exchange(other.descriptor_, -1);
    return *this;
}

int File::Open(const std::string& path, FileMode mode) {
    Close();
    // O_NONBLOCK keeps a named pipe from holding up the open; it means nothing to an ordinary file.
    descriptor_ = open(path.c_str(), OpenFlagsFor(mode) | O_CLOEXEC | O_NONBLOCK | O_NOCTTY,
                       mode == FileMode::CreateNewPrivate ? kPrivateFile : kOrdinaryFile);
    if (descriptor_ < 0)
        return errno;
    // The system lets a directory be opened for reading, so that case is refused here; it refuses
    // the writing modes itself.
    if (struct stat facts; mode == FileMode::Read && fstat(descriptor_, &facts) == 0 && S_ISDIR(facts.st_mode)) {
        Close();
        return EISDIR;
    }
    return 0;
}

int File::OpenUnnamed(const std::string& directory, FileMode mode) {
    Close();
    // O_TMPFILE makes a file with no name, which vanishes if the process dies. O_EXCL is left out
    // because it would forbid Link.
    descriptor_ = open(directory.empty() ? "." : directory.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC,
                       mode == FileMode::CreateNewPrivate ? kPrivateFile : kOrdinaryFile);
    return descriptor_ < 0 ? errno : 0;
}

int File::Link(const std::string& path) const {
    // The entry in /proc is a symbolic link, and AT_SYMLINK_FOLLOW makes the new name refer to the
    // file behind it. An existing path gives EEXIST.
    return ErrorOf(linkat(AT_FDCWD, DescriptorPath(descriptor_).c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW));
}

bool File::IsOrdinary() const {
    struct stat facts;
    return fstat(descriptor_, &facts) == 0 && S_ISREG(facts.st_mode);
}

int File::Close() {
    // The descriptor is forgotten even when close fails, since its number may by then belong to
    // another file.
    return IsOpen() ? ErrorOf(close(std::exchange(descriptor_, -1))) : 0;
}

std::optional<std::size_t> File::ReadAt(std::int64_t offset, MutableBytes bytes) const {
    return TransferAll(bytes.size(), [&](std::size_t done) {
        return pread(descriptor_, bytes.data() + done, bytes.size() - done, offset + static_cast<off_t>(done));
    });
}

std::optional<std::size_t> File::WriteAt(std::int64_t offset, Bytes bytes) const {
    return TransferAll(bytes.size(), [&](std::size_t done) {
        return pwrite(descriptor_, bytes.data() + done, bytes.size() - done, offset + static_cast<off_t>(done));
    });
}

std::int64_t File::Size() const {
    struct stat facts;
    return fstat(descriptor_, &facts) == 0 ? facts.st_size : 0;
}

int File::Resize(std::int64_t size) const {
    return ErrorOf(ftruncate(descriptor_, size));
}

int File::Lock() const {
    // Waits until the lock is free. It binds only those who also call flock, and ends when the
    // file is closed.
    return ErrorOf(flock(descriptor_, LOCK_EX));
}

bool FileAllows(const std::string& path, FileAccess wanted) {
    // Indexed by FileAccess, so the order must match the enumeration.
    constexpr int kModes[] = {F_OK, R_OK, W_OK, R_OK | W_OK};
    return access(path.c_str(), kModes[static_cast<int>(wanted)]) == 0;
}

bool FileExists(const std::string& path) {
    return FileAllows(path, FileAccess::Exists);
}

bool IsDirectory(const std::string& path) {
    struct stat facts;
    return stat(path.c_str(), &facts) == 0 && S_ISDIR(facts.st_mode);
}

std::optional<std::int64_t> FileSizeOf(const std::string& path) {
    struct stat facts;
    if (stat(path.c_str(), &facts) != 0)
        return std::nullopt;
    return facts.st_size;
}

int FileDelete(const std::string& path) {
    return ErrorOf(unlink(path.c_str()));
}

int FileRename(const std::string& from, const std::string& to) {
    return ErrorOf(std::rename(from.c_str(), to.c_str()));
}

bool MayReplace(const std::string& path) {
    return !FileExists(path) || FileAllows(path, FileAccess::Write);
}

bool IsTooLong(const std::string& path) {
    return access(path.c_str(), F_OK) != 0 && errno == ENAMETOOLONG;
}

int FileReplace(const std::string& from, const std::string& to) {
    if (struct stat old; stat(to.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
        // Only a privileged process can give a file to another user; failing that, the group alone
        // is tried. The mode comes after, because chown can clear the set-user and set-group bits.
        // Without the owner, 04755 becomes 0755.
        const bool ownerKept = chown(from.c_str(), old.st_uid, old.st_gid) == 0;
        if (!ownerKept)
            static_cast<void>(chown(from.c_str(), static_cast<uid_t>(-1), old.st_gid));
        // Another's set-user and set-group bits would be the user's.
        static_cast<void>(chmod(from.c_str(), old.st_mode & (ownerKept ? 07777 : 0777)));
    }
    return FileRename(from, to);
}

std::optional<ByteVector> ReadWholeFile(const std::string& path) {
    File file;
    if (file.Open(path, FileMode::Read) != 0)
        return std::nullopt;
    ByteVector contents(static_cast<std::size_t>(file.Size()));
    // An empty optional differs from any size, so this catches a failed read as well as a short
    // one.
    if (file.ReadAt(0, contents) != contents.size())
        return std::nullopt;
    return contents;
}

int ReadSettingsFile(const std::string& path, std::string& text) {
    File file;
    if (const int error = file.Open(path, FileMode::Read))
        return error;
    // Open does not wait on a pipe, so pipes and devices get this far and are turned away before
    // being read.
    if (!file.IsOrdinary())
        return ENODEV;
    ByteVector contents(static_cast<std::size_t>(file.Size()));
    if (file.ReadAt(0, contents) != contents.size())
        return EIO;
    text.assign(AsText(contents));
    // The text is already filled in when an overlong line gives EFBIG.
    return LongestLine(text) > kMaxSettingsLine ? EFBIG : 0;
}

std::string LinkTarget(const std::string& path) {
    std::string target = path;
    for (int followed = 0; followed < kMaxLinksFollowed; ++followed) {
        char next[PATH_MAX];
        const ssize_t length = readlink(target.c_str(), next, sizeof next);
        // readlink fails once the target is no longer a link. An ordinary file or a name not yet
        // in use is the answer; a directory or device gives back the path as it came.
        if (struct stat facts; length < 0)
            return stat(target.c_str(), &facts) != 0 || S_ISREG(facts.st_mode) ? target : path;
        // A completely filled buffer may hold a shortened target, so it is not followed.
        if (static_cast<std::size_t>(length) == sizeof next)
            break;
        const std::string_view step{next, static_cast<std::size_t>(length)};
        // A relative link leads on from the folder that holds it.
        target = step.starts_with('/') ? std::string{step} : Concat(target.substr(0, target.rfind('/') + 1), step);
    }
    return path;
}

int ReplaceWholeFile(const std::string& linkOrPath, Bytes contents) {
    // Renaming over a link would replace the link itself, so the file behind it is replaced.
    const std::string path = LinkTarget(linkOrPath);
    // A rename needs rights only to the directory, so a write-protected file has to be refused
    // here.
    if (!MayReplace(path))
        return EACCES;
    // The same directory means the same file system, which rename requires. Without a slash, rfind
    // gives npos, and adding 1 makes it 0, hence an empty directory.
    const std::string directory = path.substr(0, path.rfind('/') + 1);
    File file;
    std::string temporary;
    if (const int error = CreateTemporaryFile(directory, FileMode::CreateNew, file, temporary))
        return error;
    int error = file.WriteAt(0, contents) == contents.size() ? 0 : ENOSPC;
    // An unnamed file gets its name only when its contents are complete.
    if (error == 0 && temporary.empty())
        error = NameTemporaryFile(file, directory, temporary);
    // Some file systems report a failed write only on closing, so this must succeed before the old
    // file is replaced.
    if (error == 0)
        error = file.Close();
    if (error == 0)
        error = FileReplace(temporary, path);
    if (error != 0 && !temporary.empty())
        FileDelete(temporary);
    return error;
}

int CreateTemporaryFile(const std::string& directory, FileMode mode, File& file, std::string& path) {
    RemoveTemporaryFilesOfTheDead(directory);
    // A path still empty on success tells the caller that the file has no name yet.
    path.clear();
    if (CanNameUnnamedFiles()) {
        const int error = file.OpenUnnamed(directory, mode);
        // These two errors mean that unnamed files are not supported there, and a named one is
        // tried. Any other result, success included, is final.
        if (error != EOPNOTSUPP && error != EISDIR)
            return error;
    }
    int error = EEXIST;
    // A name already taken leads to the next number; any other error ends the loop.
    while (error == EEXIST) {
        path = TemporaryName(directory);
        error = file.Open(path, mode);
    }
    return error;
}

int NameTemporaryFile(const File& file, const std::string& directory, std::string& path) {
    int error = EEXIST;
    while (error == EEXIST) {
        path = TemporaryName(directory);
        error = file.Link(path);
    }
    if (error != 0)
        path.clear();
    return error;
}

int MakeDirectories(const std::string& path) {
    if (IsDirectory(path))
        return 0;
    for (std::size_t end = 0; end != std::string::npos;) {
        // The search starts at 1, past a leading slash. "/a/b" makes "/a" and then, with npos, the
        // whole path.
        end = path.find('/', end + 1);
        if (mkdir(path.substr(0, end).c_str(), kPrivateDirectory) != 0 && errno != EEXIST)
            return errno;
    }
    // EEXIST was passed over above, so a file standing in the directory's place is noticed here.
    return IsDirectory(path) ? 0 : ENOTDIR;
}

std::vector<std::string> FindFiles(const std::string& directory, std::string_view pattern) {
    return ListFiles(directory, [&](std::string_view name) { return MatchesWildcards(name, pattern); });
}

std::optional<std::string> FindFileInAnyCase(const std::string& path) {
    if (FileExists(path))
        return path;
    const std::string directory = path.substr(0, path.rfind('/') + 1);
    const std::string_view wanted = std::string_view{path}.substr(directory.size());
    const auto names = ListFiles(directory, [&](std::string_view name) { return EqualsIgnoringCase(name, wanted); });
    if (names.empty())
        return std::nullopt;
    // When several names differ only in case, the first in sorted order is taken.
    return directory + names.front();
}

std::optional<std::string> CurrentDirectory() {
    char path[PATH_MAX];
    if (!getcwd(path, sizeof path))
        return std::nullopt;
    return path;
}

}  // namespace qv
