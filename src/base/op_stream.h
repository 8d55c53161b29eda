// A sequence of graphical operators, stored back to back as {word, length, data} and closed by a terminator.

#pragma once

#include "base/graph_op.h"
#include "base/stream.h"

namespace qv {

class LzwStream;

// Where an operator starts; 0 is the first of a stream that has a store of its own.
using OpPosition = std::int64_t;

enum class OpStore { Memory, TempFile, KeptFile };
enum class OpCoding { Plain, Lzw };

// Writing and reading alternate through seeks. After a failure nothing more is read or written.
class OpStream {
public:
    // In swapped memory.
    OpStream();
    explicit OpStream(std::unique_ptr<Stream> store);

    // On a Stream that others may use between the calls, from `start` on. Coded operators cannot be sought.
    OpStream(Stream& shared, OpPosition start, OpCoding coding);
    virtual ~OpStream();

    // Writing Gop::End closes the sequence. Data above kMaxOpLength gives OutOfBounds.
    virtual Status Write(OpView op);
    Status WriteData(OpWord word, Bytes data = {}) { return Write({word, data}); }

    // False at the terminator, in front of which the stream then stays, and after a failure.
    virtual bool Read(GraphOp& op);

    // Closes what has just been written with a terminator, then moves.
    virtual Status Seek(OpPosition position);
    Status Rewind() { return Seek(0); }

    // Drops every operator.
    Status Clear();

    // As Clear, but keeps the room for the next operators.
    Status Restart();

    // Writes what is still due (the terminator, the last LZW codes).
    Status Finish();

    OpPosition Position() const { return position_; }
    Status Error() const { return error_; }

    // How far reading has got, in percent.
    virtual int Progress() const;

    // A copy in swapped memory, positioned at its start.
    virtual Status Dup(std::unique_ptr<OpStream>& copy);

protected:
    Stream& Store() const { return *store_; }
    void SetPosition(OpPosition position) { position_ = position; }

    // Records the first failure and returns it.
    Status Keep(Status status) { return error_ = FirstError(error_, status); }

private:
    Status Terminate();
    Status Put(OpView op);
    Status Get(GraphOp& op);
    Status GetBytes(MutableBytes bytes);

    std::unique_ptr<Stream> ownStore_;
    Stream* store_;
    std::unique_ptr<LzwStream> lzw_;
    OpPosition position_ = 0;
    bool terminatorDue_ = false;
    bool atTerminator_ = false;
    Status error_ = Status::Ok;
};

Status OpStreamCreate(std::unique_ptr<OpStream>& stream, OpStore store = OpStore::Memory);

// A stream of operators that cannot be written, or ends too early, means that the temporary space is used up.
constexpr Status TempSpaceError(Status status) {
    const bool full = status == Status::ShortWrite || status == Status::NoDiskSpace || status == Status::EndOfFile;
    return full ? Status::NoTempSpace : status;
}

// Calls `visit`, which takes a GraphOp& and returns a Status, for each operator from the position to the terminator.
template <class Visit>
Status ForEachOp(OpStream& stream, Visit visit) {
    GraphOp op;
    while (stream.Read(op))
        QV_TRY(visit(op));
    return stream.Error();
}

}  // namespace qv
