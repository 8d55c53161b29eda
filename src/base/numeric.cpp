// Integer square roots.

#include "base/numeric.h"

#include <cmath>

namespace qv {

// A double holds all 32-bit values exactly, and the cast drops the fraction, so 15 gives 3.
std::uint32_t ISqrt32(std::uint32_t value) {
    return static_cast<std::uint32_t>(std::sqrt(static_cast<double>(value)));
}

std::uint16_t ISqrt16(std::uint16_t value) {
    return static_cast<std::uint16_t>(ISqrt32(value));
}

}  // namespace qv
