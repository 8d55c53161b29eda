// Inputs shared by the benchmarks: reproducible bytes that look like what the readers meet.

#pragma once

#include <cstdint>
#include <random>
#include <vector>

namespace qv::bench {

// A photograph's rows: each byte strays a little from the one `stride` before it, so that runs are short and strings
// repeat now and then, as in scanned pictures.
inline std::vector<std::uint8_t> PhotoBytes(std::size_t count, std::size_t stride = 3) {
    std::mt19937 random{1};
    std::uniform_int_distribution<int> stray{-6, 6};
    std::vector<std::uint8_t> bytes(count);
    for (std::size_t i = 0; i < count; ++i) {
        const int base = i < stride ? 128 : bytes[i - stride];
        bytes[i] = static_cast<std::uint8_t>(base + stray(random));
    }
    return bytes;
}

}  // namespace qv::bench
