// Streams on files, temporary ones included.

#pragma once

#include "base/stream.h"
#include "platform/file.h"

namespace qv {

// A replacement is a temporary file that is to be committed in the place of another: one that has no name takes one
// when it is closed (NameTemporaryFile).
enum class FileLife { Kept, Temporary, Replacement };

class FileStream final : public Stream {
public:
    // A temporary file or a replacement is deleted with its Stream, unless it was committed. `path` is empty for a file
    // without a name; a replacement then takes one in `directory`.
    FileStream(File file, std::string path, StreamFlags flags, FileLife life, std::string directory = {});
    ~FileStream() override;

    Status Close() override;

    // Closes the file and puts it in the place of `path` with one atomic rename (FileReplace); the Stream then takes
    // the path, and a failure leaves it to the caller. Once the file is closed, it allocates nothing.
    Status CommitAs(std::string& path);

    const std::string& Path() const { return path_; }

private:
    Status ReadStore(std::int64_t offset, MutableBytes bytes, std::size_t& count) override;
    std::int64_t StoreSize() const override { return size_; }
    Status WriteStore(std::int64_t offset, Bytes bytes) override;
    Status EmptyStore() override;

    bool IsTemporary() const { return life_ != FileLife::Kept; }
    void Link();
    void Unlink();
    friend void RemoveTemporaryFiles();

    File file_;
    std::string path_;
    FileLife life_;
    std::string directory_;
    std::int64_t size_;
    Status closeError_ = Status::Ok;
    FileStream* previousTemporary_ = nullptr;  // The other temporary files, for RemoveTemporaryFiles.
    FileStream* nextTemporary_ = nullptr;
};

// A new private file in the temporary directory; a temporary one has no name where the file system allows.
Status TempStreamCreate(std::unique_ptr<Stream>& stream, FileLife life = FileLife::Temporary);

// A new temporary file beside `destination`, with ordinary permissions, to be committed in its place; a
// destination that the user may not write, or whose name is too long, is refused as a file that cannot be created is.
Status ReplacementStreamCreate(std::unique_ptr<FileStream>& stream, const std::string& destination);

// Deletes every temporary file that is still open, for a program that must end at once. It allocates nothing.
void RemoveTemporaryFiles();

}  // namespace qv
