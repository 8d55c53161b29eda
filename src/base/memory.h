// Guarded memory for the blocks that pass between modules: zero-filled, counted, and checked when they are released.

#pragma once

#include <memory>

#include "base/status.h"
#include "platform/bytes.h"

namespace qv {

// Null for size 0, and null after a call of the fail handler when there is no memory.
void* MemAlloc(std::size_t size);

// DamagedBlock, with nothing freed, for a block that is foreign, already freed or written past its end.
Status MemFree(void* block);

// The size asked for; 0 for what is no live block.
std::size_t MemSize(const void* block);
bool MemCheckPtr(const void* block);

// Both move the contents to a new block. When there is no memory MemRealloc frees the old one and MemResize keeps it.
void* MemRealloc(void* block, std::size_t size);
void* MemResize(void* block, std::size_t size);

std::size_t MemGetUsed();

// A damaged or foreign block beeps.
void MemSetFailHandler(void (*handler)());

// What the swapper may plan with: the machine's free memory, but little enough that a huge picture goes to disk.
std::uint64_t FreeMemoryEstimate();

struct MemDeleter {
    void operator()(void* block) const { static_cast<void>(MemFree(block)); }
};

// The owner of a MemAlloc block.
using MemBlock = std::unique_ptr<std::uint8_t[], MemDeleter>;

inline MemBlock MemAllocBlock(std::size_t size) {
    return MemBlock{static_cast<std::uint8_t*>(MemAlloc(size))};
}

}  // namespace qv
