// Streams on files.

#include "base/file_stream.h"

#include <algorithm>
#include <cerrno>
#include <utility>

#include "base/path.h"

namespace qv {
namespace {

// Creates, names, commits and deletes the files behind FileStream. A file is born in CreateUnique,
// guarded by NewFile until its Stream owns it. A Stream that is not Kept joins a global list,
// which RemoveTemporaryFiles walks, and leaves it when it is destroyed or committed. The list has
// no lock, so its users must not run at the same time.
FileStream* firstTemporary = nullptr;  // The temporary files whose Streams live, linked through their Streams.

// Deletes the new file unless it was handed on, as happens when there is no memory for its Stream.
struct NewFile {
    ~NewFile() {
        if (file.IsOpen() && !path.empty())
            FileDelete(path);
    }

    File file;
    std::string path;
};

// A file that is kept is found by its name, which the temporary directory's pattern gives.
template <class Made>
Status CreateUnique(std::unique_ptr<Made>& stream, const std::string& directory, FileMode mode, FileLife life) {
    NewFile created;
    if (life == FileLife::Kept)
        QV_TRY(TempFileName({}, mode, created.file, created.path));
    else if (const int error = CreateTemporaryFile(directory, mode, created.file, created.path))
        return OpenError(error);
    // The memory is allocated before the constructor takes the file, so if that fails, created
    // still holds the file and deletes it.
    stream =
        std::make_unique<FileStream>(std::move(created.file), std::move(created.path), kStreamCreate, life, directory);
    return Status::Ok;
}

}  // namespace

FileStream::FileStream(File file, std::string path, StreamFlags flags, FileLife life, std::string directory)
    : Stream{flags},
      file_{std::move(file)},
      path_{std::move(path)},
      life_{life},
      directory_{std::move(directory)},
      size_{file_.Size()} {
    if (IsTemporary())
        Link();
}

FileStream::~FileStream() {
    Unlink();
    // A temporary file skips Close, which would write out data that is about to go and could give
    // an unnamed replacement a name.
    if (!IsTemporary())
        static_cast<void>(Close());
    else if (!path_.empty())
        FileDelete(path_);
}

Status FileStream::Close() {
    // The first error is kept, so a second Close, such as the destructor's, reports it again.
    closeError_ = FirstError(closeError_, Flush());
    // The name is given while the file is still open, and only after a good flush, so incomplete
    // data gets no name.
    if (life_ == FileLife::Replacement && path_.empty() && file_.IsOpen() && closeError_ == Status::Ok) {
        if (const int error = NameTemporaryFile(file_, directory_, path_))
            closeError_ = OpenError(error);
    }
    if (file_.Close() != 0)
        closeError_ = FirstError(closeError_, Status::CloseFailed);
    return closeError_;
}

Status FileStream::CommitAs(std::string& path) {
    QV_TRY(Close());
    if (const int error = FileReplace(path_, path))
        return OpenError(error);
    // This must come before life_ changes, since Unlink does nothing for a Kept file and would
    // leave a dangling pointer in the list.
    Unlink();
    life_ = FileLife::Kept;
    path_ = std::move(path);
    return Status::Ok;
}

Status FileStream::ReadStore(std::int64_t offset, MutableBytes bytes, std::size_t& count) {
    const auto read = file_.ReadAt(offset, bytes);
    count = read.value_or(0);
    return read ? Status::Ok : Status::ReadFailed;
}

Status FileStream::WriteStore(std::int64_t offset, Bytes bytes) {
    const auto written = file_.WriteAt(offset, bytes);
    // An empty result also differs from the size; the next line tells a failed write from a short
    // one.
    if (written != bytes.size())
        return written ? Status::ShortWrite : Status::WriteFailed;
    // Only a write past the end grows the file: with 100 bytes, 20 written at 90 give 110, while
    // 20 at 10 leave 100.
    size_ = std::max(size_, offset + std::ssize(bytes));
    return Status::Ok;
}

Status FileStream::EmptyStore() {
    // A file that is already empty is not resized.
    return std::exchange(size_, 0) == 0 || file_.Resize(0) == 0 ? Status::Ok : Status::WriteFailed;
}

Status TempStreamCreate(std::unique_ptr<Stream>& stream, FileLife life) {
    return CreateUnique(stream, TempPathGet(), FileMode::CreateNewPrivate, life);
}

Status ReplacementStreamCreate(std::unique_ptr<FileStream>& stream, const std::string& destination) {
    if (!MayReplace(destination))
        return OpenError(EACCES);
    if (IsTooLong(destination))
        return OpenError(ENAMETOOLONG);
    // The new file lies in the destination's own directory, because a rename cannot cross file
    // systems. /a/b.tif gives /a/; a bare name gives an empty string, as npos + 1 is 0.
    const std::string directory = destination.substr(0, destination.rfind('/') + 1);
    return CreateUnique(stream, directory, FileMode::CreateNew, FileLife::Replacement);
}

void FileStream::Link() {
    // New entries go in at the head, and the links lie in the Streams themselves, so nothing is
    // allocated.
    nextTemporary_ = std::exchange(firstTemporary, this);
    if (nextTemporary_)
        nextTemporary_->previousTemporary_ = this;
}

void FileStream::Unlink() {
    if (!IsTemporary())
        return;
    (previousTemporary_ ? previousTemporary_->nextTemporary_ : firstTemporary) = nextTemporary_;
    if (nextTemporary_)
        nextTemporary_->previousTemporary_ = previousTemporary_;
    previousTemporary_ = nextTemporary_ = nullptr;
}

void RemoveTemporaryFiles() {
    for (const FileStream* stream = firstTemporary; stream; stream = stream->nextTemporary_) {
        if (!stream->path_.empty())
            FileDelete(stream->path_);
    }
}

}  // namespace qv
