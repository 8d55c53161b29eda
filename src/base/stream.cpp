// The buffer that all Streams share, and opening a Stream by name.

#include "base/stream.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "base/file_stream.h"
#include "base/memory_stream.h"
#include "platform/home.h"
#include "platform/text.h"

namespace qv {
namespace {

// Far beyond any real file, and far enough from overflow to add sizes to.
constexpr std::int64_t kFurthestPosition = std::int64_t{1} << 60;

bool IsValidOffset(std::int64_t offset) {
    return offset >= 0 && offset <= kFurthestPosition;
}

// Append has to be asked for before Write, because StreamOpen sets Write for every appending
// stream, and that alone would give Update.
FileMode FileModeFor(StreamFlags flags) {
    if (flags.Has(StreamFlag::Create))
        return FileMode::Create;
    if (flags.Has(StreamFlag::Append))
        return FileMode::UpdateOrCreate;
    return flags.Has(StreamFlag::Write) ? FileMode::Update : FileMode::Read;
}

}  // namespace

// Tries the path as given, then its last component beside the program in any case, then in each
// search directory with exact case, and last the path itself in any case. When nothing fits, the
// path comes back unchanged, so that opening it yields the error.
std::string LocateFile(const std::string& path) {
    if (FileExists(path))
        return path;
    const std::string name = path.substr(path.rfind('/') + 1);
    if (const auto own = FindFileInAnyCase(ProgramDirectory() + name))
        return *own;
    for (const std::string& directory : SearchPathCurrent()) {
        if (FileExists(directory + name))
            return directory + name;
    }
    return FindFileInAnyCase(path).value_or(path);
}

std::size_t Stream::ReadInPieces(MutableBytes bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const MutableBytes rest = bytes.subspan(done);
        // With the buffer used up, a request at least as large as the next refill goes straight to
        // the caller's memory and saves a copy. ReadPastBuffer tries for all of the rest, so no
        // further round is needed.
        if (next_ == end_ && rest.size() >= std::min(readAhead_, bufferSize_)) {
            done += ReadPastBuffer(rest);
            break;
        }
        const Bytes available = Peek();
        if (available.empty())
            break;
        const std::size_t count = std::min(available.size(), rest.size());
        std::memcpy(rest.data(), available.data(), count);
        Consume(count);
        done += count;
    }
    // With 4 bytes left, a request for 10 returns 4 and leaves ShortRead; with none left it
    // returns 0 and leaves EndOfFile.
    if (done == bytes.size())
        ReadSucceeded();
    else if (readError_ == Status::EndOfFile && done > 0)
        readError_ = Status::ShortRead;
    return done;
}

Status Stream::ReadExactly(MutableBytes bytes) {
    if (Read(bytes) == bytes.size())
        return Status::Ok;
    return IsEndOfData(Error()) ? Status::UnexpectedEnd : Error();
}

Status Stream::StartWriting(Bytes bytes) {
    if (!IsWritable())
        writeError_ = Status::WriteFailed;
    if (writeError_ != Status::Ok)
        return WriteFailedAgain();
    if (bytes.empty())
        return Status::Ok;
    readError_ = Status::Ok;
    // What does not fit makes the buffer start afresh at the current position. Bytes that would
    // fill a whole buffer then bypass it, and bufferOffset_ moves on by their number to keep the
    // position right.
    if (bytes.size() > Room()) {
        QV_TRY(RestartBufferAt(StorePosition()));
        if (bytes.size() >= bufferSize_) {
            QV_TRY(WriteThrough(bufferOffset_, bytes));
            bufferOffset_ += std::ssize(bytes);
            return Status::Ok;
        }
    }
    AllocateBuffer();
    dirty_ = true;
    return WriteToBuffer(bytes);
}

Status Stream::ReadAt(std::int64_t position, MutableBytes bytes) {
    if (!IsValidOffset(position))
        return Status::SeekFailed;
    // ReadStore sees only what has reached the store, so buffered writes must go there first. The
    // stream's own position is not affected.
    QV_TRY(WriteBack());
    std::size_t count = 0;
    QV_TRY(ReadStore(base_ + position, bytes, count));
    return count == bytes.size() ? Status::Ok : Status::UnexpectedEnd;
}

Status Stream::WriteAt(std::int64_t position, Bytes bytes) {
    if (!IsWritable())
        writeError_ = Status::WriteFailed;
    if (!IsValidOffset(position))
        return Status::SeekFailed;
    // The buffer may hold an older copy of the bytes about to be replaced, so it is written back
    // and emptied, without changing the stream's position.
    QV_TRY(RestartBufferAt(StorePosition()));
    return WriteThrough(base_ + position, bytes);
}

Status Stream::Seek(std::int64_t offset, Whence whence) {
    QV_TRY(WriteErrorInForce());
    const std::int64_t origin = whence == Whence::Start ? 0 : whence == Whence::Current ? Position() : Size();
    // The clamp at 2^61 either way leaves room in 64 bits for adding base_ and origin, while an
    // offset that large still fails the check below.
    const std::int64_t target = base_ + origin + std::clamp(offset, -2 * kFurthestPosition, 2 * kFurthestPosition);
    if (target < base_ || !IsValidOffset(target))
        return readError_ = Status::SeekFailed;
    readError_ = Status::Ok;
    // A target inside the buffer, or right at its end, only moves next_. With 200 bytes buffered
    // from offset 1000, targets 1000 to 1200 need no access to the store.
    if (target >= bufferOffset_ && target - bufferOffset_ <= end_ - buffer_.get()) {
        next_ = buffer_.get() + (target - bufferOffset_);
        return Status::Ok;
    }
    // A jump breaks the run of sequential reads, so reading ahead starts small again; Refill and
    // ReadPastBuffer double it as reading goes on.
    readAhead_ = kFirstReadAhead;
    return RestartBufferAt(target);
}

std::int64_t Stream::Size() const {
    // Buffered writes may reach beyond the store: with 100 bytes stored and 30 unwritten ones from
    // offset 90 on, the end is at 120.
    const std::int64_t unwrittenEnd = dirty_ ? bufferOffset_ + (end_ - buffer_.get()) : 0;
    return std::max({StoreSize(), unwrittenEnd, base_}) - base_;
}

Status Stream::Truncate() {
    // Cleared first, so that restarting the buffer does not write out bytes that are about to be
    // dropped.
    dirty_ = false;
    readError_ = Status::Ok;
    base_ = 0;
    QV_TRY(RestartBufferAt(0));
    writeError_ = IsWritable() ? EmptyStore() : Status::WriteFailed;
    writeErrorRead_ = false;
    return writeError_;
}

Status Stream::Flush() {
    // dirty_ is cleared before the write, so a failed buffer is not tried a second time. With
    // nothing to write, an earlier failure is still reported.
    if (!std::exchange(dirty_, false))
        return writeError_ == Status::Ok ? Status::Ok : WriteFailedAgain();
    return WriteThrough(bufferOffset_, {buffer_.get(), end_});
}

Status Stream::SetBuffer(std::size_t size) {
    QV_TRY(RestartBufferAt(StorePosition()));
    buffer_.reset();
    next_ = end_ = nullptr;
    // The memory itself is allocated at the next use. A size of 0 would make Refill ask for no
    // bytes and take the empty answer for the end of the data.
    bufferSize_ = std::max<std::size_t>(size, 1);
    return Status::Ok;
}

int Stream::GetByteFromStore() {
    // Failures are negative numbers and bytes are 0 to 255, so one int can carry both.
    return Refill() ? *next_++ : static_cast<int>(Error());
}

bool Stream::Refill() {
    if (RestartBufferAt(StorePosition()) != Status::Ok)
        return false;
    AllocateBuffer();
    std::size_t count = 0;
    readError_ = ReadStore(bufferOffset_, {next_, std::min(readAhead_, bufferSize_)}, count);
    // A store reports its end as Ok with a count of 0.
    if (readError_ == Status::Ok && count == 0)
        readError_ = Status::EndOfFile;
    if (readError_ != Status::Ok)
        return false;
    ReadSucceeded();
    end_ = next_ + count;
    readAhead_ = std::min(2 * readAhead_, std::max(bufferSize_, kFirstReadAhead));
    return true;
}

std::size_t Stream::ReadPastBuffer(MutableBytes bytes) {
    if (RestartBufferAt(StorePosition()) != Status::Ok)
        return 0;
    std::size_t count = 0;
    readError_ = ReadStore(bufferOffset_, bytes, count);
    if (readError_ == Status::Ok && count < bytes.size())
        readError_ = Status::EndOfFile;
    if (readError_ == Status::Ok)
        ReadSucceeded();
    // Advances by what was delivered even after a failure, so that the position agrees with what
    // the caller has received.
    bufferOffset_ += static_cast<std::int64_t>(count);
    readAhead_ = std::min(2 * readAhead_, std::max(bufferSize_, kFirstReadAhead));
    return count;
}

Status Stream::WriteThrough(std::int64_t offset, Bytes bytes) {
    if (writeError_ != Status::Ok)
        return WriteFailedAgain();
    writeError_ = bytes.empty() ? Status::Ok : WriteStore(offset, bytes);
    writeErrorRead_ = false;
    return writeError_;
}

Status Stream::RestartBufferAt(std::int64_t offset) {
    // Writing back needs the old offset and end, so it comes before they are reset. The buffer
    // moves even if this fails, and the unwritten bytes are then gone.
    const Status flushed = WriteBack();
    bufferOffset_ = offset;
    next_ = end_ = buffer_.get();
    return flushed;
}

void Stream::AllocateBuffer() {
    if (buffer_)
        return;
    buffer_ = std::make_unique_for_overwrite<std::uint8_t[]>(bufferSize_);
    next_ = end_ = buffer_.get();
}

Status StreamOpen(std::unique_ptr<Stream>& stream, const std::string& path, StreamFlags flags) {
    if (flags.Has(StreamFlag::Memory)) {
        stream = std::make_unique<MemoryStream>();
        return Status::Ok;
    }
    if (flags.Has(StreamFlag::Virtual)) {
        stream = std::make_unique<VirtualStream>();
        return Status::Ok;
    }
    if (flags.Has(StreamFlag::Append))
        flags.Set(StreamFlag::Write);
    // A file to be created is not searched for, since the search could turn up one of the same
    // name elsewhere and that would be overwritten.
    const std::string found = flags.Has(StreamFlag::Search) && !flags.Has(StreamFlag::Create) ? LocateFile(path) : path;
    File file;
    if (const int error = file.Open(found, FileModeFor(flags)))
        return OpenError(error);
    stream = std::make_unique<FileStream>(std::move(file), found, flags, FileLife::Kept);
    return flags.Has(StreamFlag::Append) ? stream->Seek(0, Whence::End) : Status::Ok;
}

// Ends a line at LF, CR or CR LF, which is consumed but not stored. A line longer than maxLength
// is continued by the next call.
Status StrmGets(Stream& stream, std::string& line, std::size_t maxLength) {
    line.clear();
    while (line.size() < maxLength) {
        const int c = stream.GetByte();
        // A last line without a line end still counts; the end of the data is reported by the call
        // after it.
        if (c < 0)
            return IsEndOfData(stream.Error()) && !line.empty() ? Status::Ok : stream.Error();
        if (c == '\n')
            break;
        if (c == '\r') {
            if (const Bytes following = stream.Peek(); !following.empty() && following.front() == '\n')
                stream.Consume(1);
            break;
        }
        line += static_cast<char>(c);
    }
    return Status::Ok;
}

Status StrmPuts(Stream& stream, std::string_view text) {
    return stream.Write(AsBytes(text));
}

Status StrmUngetc(Stream& stream) {
    return stream.Skip(-1);
}

Status StrmCopy(Stream& to, Stream& from) {
    for (Bytes piece = from.Peek(); !piece.empty(); piece = from.Peek()) {
        QV_TRY(to.Write(piece));
        // Consumed only after the write has succeeded, so a failed piece remains unread in `from`.
        from.Consume(piece.size());
    }
    return IsEndOfData(from.Error()) ? Status::Ok : from.Error();
}

int StreamProgress(const Stream& stream) {
    const std::int64_t size = stream.Size();
    return size > 0 ? static_cast<int>(std::clamp<std::int64_t>(stream.Position(), 0, size) * 100 / size) : 0;
}

std::vector<std::string> SearchPathCurrent() {
    std::vector<std::string> directories{ProgramDirectory()};
    const std::string path = Environment("PATH").value_or("");
    for (const std::string_view directory : Split(path, ':')) {
        // Empty entries are skipped, so "/bin::/usr" adds two directories. Each gets its slash
        // here because LocateFile appends the name directly.
        if (!directory.empty())
            directories.push_back(WithTrailingSlash(std::string{directory}));
    }
    return directories;
}

}  // namespace qv
