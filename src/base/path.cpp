// Paths, temporary and numbered names, and small jobs on whole files.

#include "base/path.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <unordered_map>

#include "base/file_stream.h"
#include "platform/home.h"
#include "platform/text.h"

namespace qv {
namespace {

// How many taken names in a row are passed over before the folder counts as full.
constexpr int kTempNameTries = 32767;

std::optional<std::string>& TempDirectory() {
    static std::optional<std::string> directory;
    return directory;
}

// For each pattern, the number after the last name that was found free. The search goes on from there, so that the
// thousands of pages of one conversion, whose files all wait for its end, are not each stepped over again.
std::uint64_t& NextTempNumber(const std::string& pattern) {
    // A new pattern starts at 0. The reference stays good when the map grows, so TempFileName can
    // count through it.
    static std::unordered_map<std::string, std::uint64_t> numbers;
    return numbers[pattern];
}

}  // namespace

PathParts PathSplit(std::string_view path) {
    if (path == "." || path == "..")
        return {std::string{path}};
    // Without a slash, rfind gives npos, and adding 1 wraps to 0, which leaves the directory
    // empty.
    const std::string_view directory = path.substr(0, path.rfind('/') + 1);
    const std::string_view file = path.substr(directory.size());
    const std::size_t dot = file.rfind('.');
    // In ".profile" and "name." the dot stays part of the name. PathJoin writes a dot only before
    // an extension that is not empty, so a trailing one would otherwise be lost.
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == file.size())
        return {std::string{directory}, std::string{file}};
    return {std::string{directory}, std::string{file.substr(0, dot)}, std::string{file.substr(dot + 1)}};
}

std::string PathJoin(const PathParts& parts) {
    return Concat(WithTrailingSlash(parts.directory), parts.name, parts.extension.empty() ? "" : ".", parts.extension);
}

std::string PathGetDir(std::string_view path) {
    return PathSplit(path).directory;
}

std::string PathGetName(std::string_view path) {
    return PathSplit(path).name;
}

std::string PathGetExt(std::string_view path) {
    return PathSplit(path).extension;
}

void TempPathSet(std::optional<std::string_view> directory) {
    TempDirectory() = directory ? std::optional{WithTrailingSlash(std::string{*directory})} : std::nullopt;
}

std::string TempPathGet() {
    return TempDirectory() ? *TempDirectory() : SystemTempDirectory();
}

Status TempFileName(std::string_view pattern, FileMode mode, File& file, std::string& path) {
    const PathParts parts = pattern.empty() ? PathParts{TempPathGet(), "WEK", "TMP"} : PathSplit(pattern);
    // A reference, so that each number tried is also used up for later calls with the same
    // pattern, whether or not the file could be opened.
    std::uint64_t& number = NextTempNumber(PathJoin(parts));
    for (int tries = 0; tries < kTempNameTries; ++tries) {
        path = PathJoin({parts.directory, parts.name + std::to_string(number++), parts.extension});
        // Opening the file is itself the test for a free name. Only EEXIST leads to the next
        // number; any other error ends the search at once. The first name tried for WEK.TMP is
        // WEK0.TMP.
        if (const int error = file.Open(path, mode); error != EEXIST)
            return error == 0 ? Status::Ok : OpenError(error);
    }
    return Status::OpenFailed;
}

std::string StrIncrementNumber(std::string_view name) {
    std::string next{name};
    if (next.empty() || !IsDigit(next.back()))
        return next + '2';
    std::size_t place = next.size();
    // Carries from the right: A19 becomes A10 here and A20 below. In A99 both nines turn to 0 and
    // the loop stops behind the A, where a 1 is inserted to give A100.
    for (; place > 0 && next[place - 1] == '9'; --place)
        next[place - 1] = '0';
    if (place > 0 && IsDigit(next[place - 1]))
        ++next[place - 1];
    else
        next.insert(place, 1, '1');
    return next;
}

std::string NextSeqFileName(std::string_view path) {
    PathParts parts = PathSplit(path);
    const std::string& extension = parts.extension;
    // The first character of the extension is not checked, so P01 counts as a number too and
    // becomes P02. Otherwise the name carries the counter.
    const bool extensionCounts = !extension.empty() && std::all_of(extension.begin() + 1, extension.end(), IsDigit);
    std::string& counter = extensionCounts ? parts.extension : parts.name;
    counter = StrIncrementNumber(counter);
    return PathJoin(parts);
}

// The name is filled in even when the directory cannot be created.
Status GetWinDir(std::string& directory) {
    directory = HomeDirectory();
    return MakeDirectories(directory) == 0 ? Status::Ok : Status::PathNotFound;
}

Status FileCopy(const std::string& destination, const std::string& source) {
    std::unique_ptr<Stream> from;
    std::unique_ptr<FileStream> to;
    // The source is opened first, so that a missing one ends the call before anything is created
    // for the destination. What is written takes the destination's name only at CommitAs.
    QV_TRY(StreamOpen(from, source));
    QV_TRY(ReplacementStreamCreate(to, destination));
    QV_TRY(StrmCopy(*to, *from));
    std::string path = destination;
    return to->CommitAs(path);
}

}  // namespace qv
