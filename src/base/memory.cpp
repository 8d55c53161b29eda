// Guarded blocks on the host's heap. A register of the live ones tells a foreign or freed pointer without touching it.

#include "base/memory.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

#include "platform/heap.h"
#include "platform/system.h"

#if __has_include(<sanitizer/asan_interface.h>)
#include <sanitizer/asan_interface.h>
#else
#define ASAN_POISON_MEMORY_REGION(address, size) static_cast<void>(0)
#define ASAN_UNPOISON_MEMORY_REGION(address, size) static_cast<void>(0)
#endif

namespace qv {
namespace {

constexpr std::uint16_t kGuard = 0xCDAB;
// 256 MiB.
constexpr std::uint64_t kMostFreeMemory = std::uint64_t{256} << 20;

struct Heap {
    // Sizes as asked for, without the guard; `used` is their sum.
    std::unordered_map<const void*, std::size_t> liveSizes;
    std::size_t used = 0;
    void (*onFailure)() = nullptr;
};

Heap& TheHeap() {
    static Heap heap;
    return heap;
}

struct HostFree {
    void operator()(void* block) const { std::free(block); }
};

// AddressSanitizer is told that the guard is out of bounds, so that it reports an overrun where it happens.
void PlaceGuard(std::uint8_t* guard) {
    // The guard follows the block directly and may lie at an odd address, hence a byte copy.
    std::memcpy(guard, &kGuard, sizeof kGuard);
    ASAN_POISON_MEMORY_REGION(guard, sizeof kGuard);
}

bool GuardIsIntact(const std::uint8_t* guard) {
    // The check itself would be reported if the guard were still poisoned.
    ASAN_UNPOISON_MEMORY_REGION(guard, sizeof kGuard);
    return std::memcmp(guard, &kGuard, sizeof kGuard) == 0;
}

}  // namespace

void* MemAlloc(std::size_t size) {
    if (size == 0)
        return nullptr;
    Heap& heap = TheHeap();
    // The limit keeps the sum with the guard from overflowing; a larger size counts as out of
    // memory. The owner frees the block if registering it throws.
    std::unique_ptr<void, HostFree> block{size < PTRDIFF_MAX / 2 ? AllocateZeroed(size + sizeof kGuard) : nullptr};
    if (!block) {
        if (heap.onFailure)
            heap.onFailure();
        return nullptr;
    }
    PlaceGuard(static_cast<std::uint8_t*>(block.get()) + size);
    heap.liveSizes.emplace(block.get(), size);
    heap.used += size;
    return block.release();
}

Status MemFree(void* block) {
    Heap& heap = TheHeap();
    const auto live = heap.liveSizes.find(block);
    // The register is asked first, so the guard is read only for a live block, whose size tells
    // where it lies.
    if (live == heap.liveSizes.end() || !GuardIsIntact(static_cast<std::uint8_t*>(block) + live->second)) {
        Beep();
        return Status::DamagedBlock;
    }
    heap.used -= live->second;
    heap.liveSizes.erase(live);
    std::free(block);
    return Status::Ok;
}

std::size_t MemSize(const void* block) {
    const auto& sizes = TheHeap().liveSizes;
    const auto live = sizes.find(block);
    return live != sizes.end() ? live->second : 0;
}

bool MemCheckPtr(const void* block) {
    return TheHeap().liveSizes.contains(block);
}

void* MemResize(void* block, std::size_t size) {
    void* moved = MemAlloc(size);
    if (moved && block) {
        // Copies the smaller of both sizes. Growing from 10 to 16 bytes leaves the last 6 zero,
        // and a block that is not live has size 0, so nothing is read from it.
        std::memcpy(moved, block, std::min(MemSize(block), size));
        MemDeleter{}(block);
    }
    return moved;
}

void* MemRealloc(void* block, std::size_t size) {
    void* moved = MemResize(block, size);
    // Size 0 also ends here, as MemAlloc gives null for it: the old block is freed and the result
    // is null.
    if (!moved && block)
        MemDeleter{}(block);
    return moved;
}

std::size_t MemGetUsed() {
    return TheHeap().used;
}

void MemSetFailHandler(void (*handler)()) {
    TheHeap().onFailure = handler;
}

std::uint64_t FreeMemoryEstimate() {
    return std::min(GetFreeSpace(), kMostFreeMemory);
}

}  // namespace qv
