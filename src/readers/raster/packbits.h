// PackBits, which IFF calls ByteRun1.

#pragma once

#include "base/stream.h"

namespace qv {

// Fills the row from packets that count in units of `unitBytes`. A packet that passes the row's end is cut there.
// EndOfFile when the data ends first.
Status UnpackBits(Stream& stream, MutableBytes row, std::size_t unitBytes = 1);

}  // namespace qv
