// Large blocks that go to a swap file, the least recently used first, when too many bytes are resident. The file is
// made when it is first needed and has no name, so nothing can be left behind.

#pragma once

#include <memory>

#include "platform/bytes.h"
#include "platform/heap.h"

namespace qv {

struct TagList;
struct VmBlock;

// The size of the blocks of swapped streams.
constexpr std::size_t kVmBlockSize = kHugePageSize;

struct VmFree {
    void operator()(VmBlock* block) const;
};

using VmHandle = std::unique_ptr<VmBlock, VmFree>;

// Zero-filled; null when there is no memory.
VmHandle VmAlloc(std::size_t size);
bool VmReAlloc(VmBlock& block, std::size_t size);

enum class VmAccess { Read, Modify };

// Keeps a block in memory for as long as it lives.
class VmLock {
public:
    VmLock(VmBlock& block, VmAccess access);
    VmLock(const VmLock&) = delete;
    VmLock& operator=(const VmLock&) = delete;
    ~VmLock();

    // Empty when the block could not be brought back.
    MutableBytes Data() const { return data_; }

private:
    VmBlock& block_;
    MutableBytes data_;
};

// The most bytes to keep resident: as given, or the tag VMEMMAX, or else by the machine's free memory.
void VmSetLimit(std::uint64_t bytes);
void VmReadLimit(const TagList& tags);

// Called when a block cannot be saved, and not again until one has been.
void VmSetSwapFailHandler(void (*handler)());

std::uint64_t VmTotalAllocated();
std::uint64_t VmResidentBytes();
std::int64_t VmSwapFileSize();

}  // namespace qv
