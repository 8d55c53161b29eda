// A buffered, seekable run of bytes. A kind of Stream only says how to read and write at an offset.

#pragma once

#include <algorithm>
#include <memory>
#include <string>

#include "base/status.h"
#include "platform/bytes.h"
#include "platform/flags.h"

namespace qv {

enum class StreamFlag : std::uint16_t {
    Write = 0x0001,
    Append = 0x0008,   // Opens or creates the file for writing, and starts at its end.
    Create = 0x0100,   // Creates or empties the file.
    Search = 0x0800,   // Looks along the search list when the path itself does not open.
    Virtual = 0x1000,  // Swapped memory in place of a file.
    Memory = 0x2000,   // Plain memory in place of a file.
};

using StreamFlags = Flags<StreamFlag>;

constexpr StreamFlags kStreamRead{};
constexpr StreamFlags kStreamCreate{StreamFlag::Write, StreamFlag::Create};

enum class Whence { Start, Current, End };

// Positions and sizes count from the base offset. Once a write has failed, every later write, flush and close fails in
// the same way, so a writer may test only its last call. Until the next read that succeeds, seeks fail so too.
class Stream {
public:
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;
    virtual ~Stream() = default;

    // The next byte, or the (negative) number of the error.
    int GetByte() { return next_ < end_ ? *next_++ : GetByteFromStore(); }

    // The count read; when that is short, Error() gives ShortRead, EndOfFile (no byte at all) or the failure.
    std::size_t Read(MutableBytes bytes) {
        if (std::ssize(bytes) > end_ - next_)
            return ReadInPieces(bytes);
        std::copy_n(next_, bytes.size(), bytes.data());
        next_ += bytes.size();
        ReadSucceeded();
        return bytes.size();
    }

    // UnexpectedEnd when the data ends first.
    Status ReadExactly(MutableBytes bytes);

    // The bytes that follow, where they lie in the buffer: at least one, unless Error() says why not. They stay valid
    // until the next call other than Consume.
    Bytes Peek() { return next_ < end_ || Refill() ? Bytes{next_, end_} : Bytes{}; }
    void Consume(std::size_t peekedCount) { next_ += peekedCount; }

    Status PutByte(std::uint8_t byte) { return Write({&byte, 1}); }
    Status Write(Bytes bytes) { return dirty_ && bytes.size() <= Room() ? WriteToBuffer(bytes) : StartWriting(bytes); }

    // As ReadExactly and Write, but past the buffer, and the position stays.
    Status ReadAt(std::int64_t position, MutableBytes bytes);
    Status WriteAt(std::int64_t position, Bytes bytes);

    // A position past the end is allowed; a write there fills the gap with zeros.
    Status Seek(std::int64_t offset, Whence whence = Whence::Start);
    Status Skip(std::int64_t count) { return Seek(count, Whence::Current); }
    std::int64_t Position() const { return StorePosition() - base_; }
    std::int64_t Size() const;
    std::int64_t Remaining() const { return Size() > Position() ? Size() - Position() : 0; }

    // Drops all the data and goes back to the start.
    Status Truncate();
    Status Flush();

    // Flushes and lets go of the store; safe to repeat. A Stream that is only destroyed reports nothing.
    virtual Status Close() { return Flush(); }

    // Both keep the place in the data. Size 0 switches buffering off.
    Status SetBuffer(std::size_t size);
    void SetBase(std::int64_t base) { base_ = base; }
    std::int64_t Base() const { return base_; }

    // The failure of a write until a read succeeds after it, else that of the last read or seek that reached the store.
    Status Error() const { return FirstError(WriteErrorInForce(), readError_); }
    Status WriteError() const { return writeError_; }

    StreamFlags OpenFlags() const { return flags_; }
    bool IsWritable() const { return flags_.Has(StreamFlag::Write); }

protected:
    explicit Stream(StreamFlags flags) : flags_{flags} {}

    // Sets `count`, which is short only at the end of the data.
    virtual Status ReadStore(std::int64_t offset, MutableBytes bytes, std::size_t& count) = 0;
    virtual std::int64_t StoreSize() const = 0;
    virtual Status WriteStore(std::int64_t, Bytes) { return Status::WriteFailed; }
    virtual Status EmptyStore() { return Status::WriteFailed; }

private:
    static constexpr std::size_t kDefaultBufferSize = std::size_t{66} * 1024;  // Holds the largest operator.
    static constexpr std::size_t kFirstReadAhead = 4096;

    std::int64_t StorePosition() const { return bufferOffset_ + (next_ - buffer_.get()); }
    std::size_t Room() const { return bufferSize_ - static_cast<std::size_t>(next_ - buffer_.get()); }
    Status WriteErrorInForce() const { return writeErrorRead_ ? Status::Ok : writeError_; }
    void ReadSucceeded() {
        readError_ = Status::Ok;
        writeErrorRead_ = true;
    }
    Status WriteFailedAgain() {
        writeErrorRead_ = false;
        return writeError_;
    }

    Status WriteToBuffer(Bytes bytes) {
        std::copy_n(bytes.data(), bytes.size(), next_);
        next_ += bytes.size();
        end_ = std::max(end_, next_);
        return readError_ = Status::Ok;
    }

    Status StartWriting(Bytes bytes);
    std::size_t ReadInPieces(MutableBytes bytes);
    int GetByteFromStore();
    bool Refill();
    std::size_t ReadPastBuffer(MutableBytes bytes);
    Status WriteThrough(std::int64_t offset, Bytes bytes);
    Status WriteBack() { return dirty_ ? Flush() : Status::Ok; }
    Status RestartBufferAt(std::int64_t offset);
    void AllocateBuffer();

    StreamFlags flags_;
    std::unique_ptr<std::uint8_t[]> buffer_;  // Made on first use.
    std::uint8_t* next_ = nullptr;
    std::uint8_t* end_ = nullptr;  // Of the valid bytes.
    std::size_t bufferSize_ = kDefaultBufferSize;
    std::size_t readAhead_ = kFirstReadAhead;  // Doubles for as long as the reads are sequential.
    std::int64_t bufferOffset_ = 0;            // Where the buffer's first byte lies in the store.
    std::int64_t base_ = 0;
    bool dirty_ = false;  // Only ever in a writable Stream whose writes have not failed.
    Status readError_ = Status::Ok;
    Status writeError_ = Status::Ok;
    bool writeErrorRead_ = false;  // A read has succeeded since the write failed.
};

// Opens a file, or makes an empty memory Stream when the flags ask for one.
Status StreamOpen(std::unique_ptr<Stream>& stream, const std::string& path, StreamFlags flags = kStreamRead);

// Reads a line that ends in CR, LF, CR LF or the end of the data. Of a longer line the next call gives the rest.
Status StrmGets(Stream& stream, std::string& line, std::size_t maxLength);
Status StrmPuts(Stream& stream, std::string_view text);
Status StrmUngetc(Stream& stream);

// Copies from the position of `from` to its end.
Status StrmCopy(Stream& to, Stream& from);

// How far the position is through the data, in percent.
int StreamProgress(const Stream& stream);

// The directories that StreamFlag::Search tries: the program's data directory, then PATH.
std::vector<std::string> SearchPathCurrent();

// The path itself when there is a file there; else one of its name in the program's directory or along the search
// path. The program's own files are found in any letter case.
std::string LocateFile(const std::string& path);

}  // namespace qv
