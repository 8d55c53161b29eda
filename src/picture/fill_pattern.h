// Fill patterns made from rows of bits.

#pragma once

#include "picture/ops.h"

namespace qv {

// `bits` holds whole rows of `rowBytes` bytes, first pixel highest. The 0 bits become the foreground.
op::FillPattern PatternFromBits(Bytes bits, std::size_t rowBytes, std::int16_t width);

}  // namespace qv
