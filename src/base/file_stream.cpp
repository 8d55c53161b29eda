// Streams on files.

#include "base/file_stream.h"

#include <algorithm>

#include "base/path.h"

namespace qv {

FileStream::FileStream(File file, std::string path, StreamFlags flags, FileLife life)
    : Stream{flags}, file_{std::move(file)}, path_{std::move(path)}, life_{life}, size_{file_.Size()} {}

FileStream::~FileStream() {
    if (life_ == FileLife::Temporary)
        FileDelete(path_);
    else
        static_cast<void>(Close());
}

Status FileStream::Close() {
    closeError_ = FirstError(closeError_, Flush());
    if (file_.Close() != 0)
        closeError_ = FirstError(closeError_, Status::CloseFailed);
    return closeError_;
}

Status FileStream::CommitAs(const std::string& path) {
    QV_TRY(Close());
    if (const int error = FileRename(path_, path))
        return OpenError(error);
    life_ = FileLife::Kept;
    path_ = path;
    return Status::Ok;
}

Status FileStream::ReadStore(std::int64_t offset, MutableBytes bytes, std::size_t& count) {
    const auto read = file_.ReadAt(offset, bytes);
    count = read.value_or(0);
    return read ? Status::Ok : Status::ReadFailed;
}

Status FileStream::WriteStore(std::int64_t offset, Bytes bytes) {
    const auto written = file_.WriteAt(offset, bytes);
    if (written != bytes.size())
        return written ? Status::ShortWrite : Status::WriteFailed;
    size_ = std::max(size_, offset + std::ssize(bytes));
    return Status::Ok;
}

Status FileStream::EmptyStore() {
    return std::exchange(size_, 0) == 0 || file_.Resize(0) == 0 ? Status::Ok : Status::WriteFailed;
}

Status TempStreamCreate(std::unique_ptr<Stream>& stream, FileLife life) {
    File file;
    std::string path;
    QV_TRY(TempFileName({}, FileMode::CreateNewPrivate, file, path));
    stream = std::make_unique<FileStream>(std::move(file), std::move(path), kStreamCreate, life);
    return Status::Ok;
}

Status ReplacementStreamCreate(std::unique_ptr<FileStream>& stream, const std::string& destination) {
    File file;
    std::string path;
    const std::string directory = destination.substr(0, destination.rfind('/') + 1);
    QV_TRY(TempFileName(directory + "wek.tmp", FileMode::CreateNew, file, path));
    stream = std::make_unique<FileStream>(std::move(file), std::move(path), kStreamCreate, FileLife::Temporary);
    return Status::Ok;
}

}  // namespace qv
