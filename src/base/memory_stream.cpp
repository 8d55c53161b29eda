// Streams on plain memory, on swapped memory and on part of another Stream.

#include "base/memory_stream.h"

#include <algorithm>

namespace qv {
namespace {

// No stored format has offsets beyond this.
constexpr std::int64_t kLargestMemoryStream = std::int64_t{1} << 32;

// The size of a swapped stream's only block, for as long as that holds all of it. Most streams never outgrow it.
constexpr std::int64_t kShortStreamSize = 128 << 10;

// The part of `bytes` that a read at `offset` can fill.
MutableBytes WithinStore(MutableBytes bytes, std::int64_t offset, std::int64_t storeSize) {
    // In a store of 100 bytes, a read of 20 at offset 90 gets 10. At or past the end it gets none.
    return bytes.first(static_cast<std::size_t>(std::clamp<std::int64_t>(storeSize - offset, 0, std::ssize(bytes))));
}

// Calls `visit` with a block's number, an offset in it and a piece of `bytes`, for each block that they touch.
template <class Byte, class Visit>
Status ForEachBlockPiece(std::int64_t offset, std::span<Byte> bytes, Visit visit) {
    // No piece crosses a block's end, and the first failing visit ends the walk, with earlier
    // pieces already done.
    for (auto position = static_cast<std::size_t>(offset); !bytes.empty();) {
        const std::size_t inBlock = position % kVmBlockSize;
        const std::size_t count = std::min(bytes.size(), kVmBlockSize - inBlock);
        QV_TRY(visit(position / kVmBlockSize, inBlock, bytes.first(count)));
        position += count;
        bytes = bytes.subspan(count);
    }
    return Status::Ok;
}

}  // namespace

Bytes MemoryStream::Contents() {
    // Flushes first, so that writes still buffered are included. The result is a view of
    // `contents_`, which a later write may move.
    return Flush() == Status::Ok ? Bytes{contents_} : Bytes{};
}

Status MemoryStream::ReadStore(std::int64_t offset, MutableBytes bytes, std::size_t& count) {
    count = WithinStore(bytes, offset, StoreSize()).size();
    // Past the end, `begin() + offset` would be no valid iterator, so nothing may be formed from
    // it when the count is 0.
    if (count > 0)
        std::copy_n(contents_.begin() + offset, count, bytes.begin());
    return Status::Ok;
}

Status MemoryStream::WriteStore(std::int64_t offset, Bytes bytes) {
    const std::int64_t end = offset + std::ssize(bytes);
    if (end > kLargestMemoryStream)
        return Status::NoStreamMemory;
    // A write beyond the end fills the gap with zeros.
    if (end > StoreSize())
        contents_.resize(static_cast<std::size_t>(end));
    std::ranges::copy(bytes, contents_.begin() + offset);
    return Status::Ok;
}

Status MemoryStream::EmptyStore() {
    contents_.clear();
    return Status::Ok;
}

Status VirtualStream::ReadStore(std::int64_t offset, MutableBytes bytes, std::size_t& count) {
    bytes = WithinStore(bytes, offset, size_);
    count = bytes.size();
    return ForEachBlockPiece(offset, bytes, [&](std::size_t block, std::size_t inBlock, MutableBytes piece) {
        // A block that was never written has no memory and reads as zeros.
        if (!blocks_[block]) {
            std::ranges::fill(piece, 0);
            return Status::Ok;
        }
        const VmLock lock{*blocks_[block], VmAccess::Read};
        if (lock.Data().empty())
            return Status::NoVirtualMemory;
        std::copy_n(&lock.Data()[inBlock], piece.size(), piece.data());
        return Status::Ok;
    });
}

Status VirtualStream::WriteStore(std::int64_t offset, Bytes bytes) {
    const std::int64_t size = std::max(size_, offset + std::ssize(bytes));
    const bool isShort = size <= kShortStreamSize;
    // `size_` is what tells a short first block from a full one, so this must be worked out before
    // `size_` changes.
    const bool hasShortBlock = size_ <= kShortStreamSize && !blocks_.empty() && blocks_.front();
    // Writing 40 KiB at the end of a 100 KiB stream makes 140 KiB, over the 128 KiB limit, so the
    // first block grows to full size before anything is written. If that fails, the stream's size
    // stays as it was.
    if (hasShortBlock && !isShort && !VmReAlloc(*blocks_.front(), kVmBlockSize))
        return Status::NoVirtualMemory;
    size_ = size;
    // Adds only empty places; memory comes with the first write to a block. A size that is an
    // exact multiple of the block size leaves one place spare.
    blocks_.resize(static_cast<std::size_t>(size_) / kVmBlockSize + 1);
    return ForEachBlockPiece(offset, bytes, [&](std::size_t block, std::size_t inBlock, Bytes piece) {
        if (!blocks_[block])
            blocks_[block] = VmAlloc(isShort ? kShortStreamSize : kVmBlockSize);
        if (!blocks_[block])
            return Status::NoVirtualMemory;
        const VmLock lock{*blocks_[block], VmAccess::Modify};
        if (lock.Data().empty())
            return Status::NoVirtualMemory;
        std::copy_n(piece.data(), piece.size(), &lock.Data()[inBlock]);
        return Status::Ok;
    });
}

Status VirtualStream::EmptyStore() {
    blocks_.clear();
    size_ = 0;
    return Status::Ok;
}

// The window is cut to what the whole Stream holds at this moment: 200 bytes from 900 in a Stream
// of 1000 become 100. A start that is negative or past the end gives an empty window.
WindowStream::WindowStream(Stream& whole, std::int64_t start, std::int64_t size)
    : Stream{kStreamRead},
      whole_{whole},
      start_{start},
      size_{start < 0 ? 0 : std::max<std::int64_t>(0, std::min(size, whole.Size() - start))} {}

Status WindowStream::ReadStore(std::int64_t offset, MutableBytes bytes, std::size_t& count) {
    bytes = WithinStore(bytes, offset, size_);
    // An empty read does not touch the whole Stream. Otherwise a failure there is passed on, and
    // the count is set only after success.
    if (!bytes.empty())
        QV_TRY(whole_.ReadAt(start_ + offset, bytes));
    count = bytes.size();
    return Status::Ok;
}

}  // namespace qv
