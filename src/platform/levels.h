// Colour levels of fewer than 8 bits, as the 8-bit levels that they stand for.

#pragma once

#include <cstdint>

namespace qv {

// Repeats the level's bits below themselves, so that its highest value becomes 255 and every step is as even as 8
// bits allow: 5 bits give v << 3 | v >> 2, and 6 bits v << 2 | v >> 4. Bits of `level` above `bits` are ignored.
constexpr std::uint8_t WidenLevel(unsigned level, int bits) {
    constexpr int kFull = 8;
    if (bits <= 0)
        return 0;
    if (bits >= kFull)
        return static_cast<std::uint8_t>(level);
    level &= (1U << bits) - 1;
    unsigned wide = 0;
    for (int shift = kFull - bits; shift > -bits; shift -= bits)
        wide |= shift >= 0 ? level << shift : level >> -shift;
    return static_cast<std::uint8_t>(wide);
}

}  // namespace qv
