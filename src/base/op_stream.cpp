// Sequences of graphical operators on any kind of Stream.

#include "base/op_stream.h"

#include <array>

#include "base/fields.h"
#include "base/file_stream.h"
#include "base/lzw.h"
#include "base/memory_stream.h"

namespace qv {
namespace {

using StoredHeader = std::array<std::uint8_t, 4>;

// Lays out the word and then the data length, each as two bytes with the low one first: a length
// of 300 is stored as 44, 1. Only the low 16 bits of the length are kept, so Put checks the size
// before it comes here.
StoredHeader HeaderOf(OpView op) {
    const auto low = [](std::size_t word) { return static_cast<std::uint8_t>(word); };
    const std::size_t word = op.word.ToBits();
    return {low(word), low(word >> 8), low(op.data.size()), low(op.data.size() >> 8)};
}

}  // namespace

OpStream::OpStream() : OpStream{std::make_unique<VirtualStream>()} {}

OpStream::OpStream(std::unique_ptr<Stream> store) : ownStore_{std::move(store)}, store_{ownStore_.get()} {}

// ownStore_ stays null, so the shared Stream is not destroyed with this object, and Read has no
// size to go by and relies on the terminator alone.
OpStream::OpStream(Stream& shared, OpPosition start, OpCoding coding)
    : store_{&shared},
      lzw_{coding == OpCoding::Lzw ? std::make_unique<LzwStream>(shared) : nullptr},
      position_{start} {}

OpStream::~OpStream() = default;

Status OpStream::Write(OpView op) {
    QV_TRY(error_);
    if (op.word == Gop::End)
        return Terminate();
    // The terminator is only noted here and written by Seek or Finish, so that operators written
    // in a row follow each other without one in between.
    terminatorDue_ = true;
    return Keep(Put(op));
}

bool OpStream::Read(GraphOp& op) {
    if (error_ != Status::Ok || atTerminator_)
        return false;
    // A store of our own needs no terminator: one that was never written to is simply empty.
    if (ownStore_ && position_ >= store_->Size())
        return false;
    // Get also returns Ok when it meets the terminator, so the flag has to be asked as well.
    return Keep(Get(op)) == Status::Ok && !atTerminator_;
}

Status OpStream::Seek(OpPosition position) {
    // The terminator belongs at the old position, so it must be written before position_ changes.
    QV_TRY(terminatorDue_ ? Terminate() : error_);
    if (position < 0 || position > store_->Size())
        return Keep(Status::BadPosition);
    position_ = position;
    atTerminator_ = false;
    return Status::Ok;
}

Status OpStream::Clear() {
    position_ = 0;
    terminatorDue_ = atTerminator_ = false;
    return Keep(store_->Truncate());
}

// A terminator at position 0 hides the old operators from Read while the store keeps its size.
// Terminate moves position_ past what it wrote, hence the second Rewind.
Status OpStream::Restart() {
    QV_TRY(Rewind());
    QV_TRY(Terminate());
    return Rewind();
}

Status OpStream::Finish() {
    // The terminator passes through lzw_ too, so it has to come before the flush.
    QV_TRY(terminatorDue_ ? Terminate() : error_);
    return lzw_ ? Keep(lzw_->Flush()) : Status::Ok;
}

int OpStream::Progress() const {
    const std::int64_t size = store_->Size();
    return size > 0 ? static_cast<int>(std::min(position_, size) * 100 / size) : 0;
}

Status OpStream::Dup(std::unique_ptr<OpStream>& copy) {
    // Seeking to the current position moves nothing but writes a terminator that is due, so the
    // copy gets it too. Both stores are left at their ends afterwards; Put and Get notice this and
    // go back to position_.
    QV_TRY(Seek(position_));
    auto duplicate = std::make_unique<OpStream>();
    QV_TRY(store_->Seek(0));
    QV_TRY(StrmCopy(*duplicate->store_, *store_));
    copy = std::move(duplicate);
    return Status::Ok;
}

Status OpStream::Terminate() {
    terminatorDue_ = false;
    return Keep(Put({}));
}

Status OpStream::Put(OpView op) {
    if (op.data.size() > kMaxOpLength)
        return Status::OutOfBounds;
    // Other users of a shared store, or Dup, may have moved it, so position_ decides where the
    // operator goes.
    if (store_->Position() != position_)
        QV_TRY(store_->Seek(position_));
    const StoredHeader header = HeaderOf(op);
    QV_TRY(lzw_ ? lzw_->Write(header) : store_->Write(header));
    QV_TRY(lzw_ ? lzw_->Write(op.data) : store_->Write(op.data));
    position_ = store_->Position();
    atTerminator_ = false;
    return Status::Ok;
}

Status OpStream::Get(GraphOp& op) {
    if (store_->Position() != position_)
        QV_TRY(store_->Seek(position_));
    StoredHeader header;
    QV_TRY(GetBytes(header));
    FieldReader fields{header};
    const OpWord word = OpWord::FromBits(fields.U16());
    // position_ is not advanced past a terminator, so a later Write goes back and replaces it.
    atTerminator_ = word == Gop::End;
    if (atTerminator_)
        return Status::Ok;
    QV_TRY(op.AllocForOverwrite(word, fields.U16()));
    // The header has promised this data, so even a store that ends exactly behind the header
    // counts as cut short.
    if (const Status status = GetBytes(op.Data()); status != Status::Ok)
        return status == Status::EndOfFile ? Status::ShortRead : status;
    position_ = store_->Position();
    return Status::Ok;
}

Status OpStream::GetBytes(MutableBytes bytes) {
    if (lzw_)
        return lzw_->Read(bytes);
    return store_->Read(bytes) == bytes.size() ? Status::Ok : store_->Error();
}

Status OpStreamCreate(std::unique_ptr<OpStream>& stream, OpStore store) {
    std::unique_ptr<Stream> bytes;
    if (store == OpStore::Memory)
        bytes = std::make_unique<VirtualStream>();
    else
        QV_TRY(TempStreamCreate(bytes, store == OpStore::KeptFile ? FileLife::Kept : FileLife::Temporary));
    stream = std::make_unique<OpStream>(std::move(bytes));
    return Status::Ok;
}

}  // namespace qv
