// The run-length codings of Windows bitmaps.

#pragma once

#include "platform/bytes.h"

namespace qv {

// Each appends one row of `width` pixels, and its end-of-line pair, to `out`.
void BmpEncodeRle8(Bytes row, std::size_t width, ByteVector& out);
void BmpEncodeRle4(Bytes row, std::size_t width, ByteVector& out);

}  // namespace qv
