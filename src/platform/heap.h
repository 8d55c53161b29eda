// The host's heap, arranged so that few pages are touched for the first time: that costs more than most work on them.

#pragma once

#include <cstddef>

namespace qv {

constexpr std::size_t kHugePageSize = std::size_t{2} << 20;

// To be released with std::free; null when there is no memory. A block of kHugePageSize or more lies in huge pages
// where the host has them.
void* AllocateZeroed(std::size_t size);

// Makes the process keep some freed memory for the next file, rather than give it back and fetch it again.
void KeepFreedMemory();

}  // namespace qv
