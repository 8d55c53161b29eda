// The storage of a graphical operator.

#include "base/graph_op.h"

#include <algorithm>

namespace qv {

// Gives an operator its storage, reusing the block while it is large enough. Alloc and Assign both
// go through AllocForOverwrite, which sets the word and length only once it has succeeded.
Status GraphOp::Alloc(OpWord newWord, std::size_t length) {
    QV_TRY(AllocForOverwrite(newWord, length));
    std::fill_n(block_.get(), length, 0);
    return Status::Ok;
}

Status GraphOp::AllocForOverwrite(OpWord newWord, std::size_t length) {
    if (length > kMaxOpLength)
        return Status::OutOfBounds;
    // After a failed allocation capacity_ is out of date, so a missing block counts as 0.
    if (length > (block_ ? capacity_ : 0)) {
        block_ = MemAllocBlock(length);
        if (!block_)
            return Status::NoWorkMemory;
        capacity_ = length;
    }
    word = newWord;
    length_ = length;
    return Status::Ok;
}

Status GraphOp::Assign(OpView other) {
    QV_TRY(AllocForOverwrite(other.word, other.data.size()));
    std::copy_n(other.data.data(), length_, block_.get());
    return Status::Ok;
}

}  // namespace qv
