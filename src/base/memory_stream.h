// Streams that need no file: plain memory, swapped memory, and a window onto another Stream.

#pragma once

#include "base/stream.h"
#include "base/swapper.h"

namespace qv {

class MemoryStream final : public Stream {
public:
    // Empty, for writing and reading.
    MemoryStream() : Stream{{StreamFlag::Write, StreamFlag::Create, StreamFlag::Memory}} {}

    // For reading only.
    explicit MemoryStream(ByteVector contents) : Stream{StreamFlag::Memory}, contents_{std::move(contents)} {}

    // All that has been written; valid until the next write.
    Bytes Contents();

private:
    Status ReadStore(std::int64_t offset, MutableBytes bytes, std::size_t& count) override;
    std::int64_t StoreSize() const override { return std::ssize(contents_); }
    Status WriteStore(std::int64_t offset, Bytes bytes) override;
    Status EmptyStore() override;

    ByteVector contents_;
};

// Keeps its data in blocks that go to the swap file when memory is short.
class VirtualStream final : public Stream {
public:
    VirtualStream() : Stream{{StreamFlag::Write, StreamFlag::Create, StreamFlag::Virtual}} {}

private:
    Status ReadStore(std::int64_t offset, MutableBytes bytes, std::size_t& count) override;
    std::int64_t StoreSize() const override { return size_; }
    Status WriteStore(std::int64_t offset, Bytes bytes) override;
    Status EmptyStore() override;

    std::vector<VmHandle> blocks_;  // Null where nothing has been written yet.
    std::int64_t size_ = 0;
};

// Reads `size` bytes of another Stream, from `start` on, as if they were all there is. The other keeps its position.
class WindowStream final : public Stream {
public:
    WindowStream(Stream& whole, std::int64_t start, std::int64_t size);

private:
    Status ReadStore(std::int64_t offset, MutableBytes bytes, std::size_t& count) override;
    std::int64_t StoreSize() const override { return size_; }

    Stream& whole_;
    std::int64_t start_;
    std::int64_t size_;
};

}  // namespace qv
