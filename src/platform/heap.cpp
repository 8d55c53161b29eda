// Huge pages, and the settings of the C library's allocator.

#include "platform/heap.h"

#include <malloc.h>
#include <sys/mman.h>

#include <cstdlib>
#include <cstring>

namespace qv {

void* AllocateZeroed(std::size_t size) {
    if (size < kHugePageSize)
        return std::calloc(size, 1);
    void* block = nullptr;
    if (posix_memalign(&block, kHugePageSize, size) != 0)
        return nullptr;
    madvise(block, size, MADV_HUGEPAGE);
    return std::memset(block, 0, size);
}

void KeepFreedMemory() {
    constexpr int kMostKept = 8 << 20;
    mallopt(M_TRIM_THRESHOLD, kMostKept);
    mallopt(M_MMAP_THRESHOLD, kHugePageSize);
}

}  // namespace qv
