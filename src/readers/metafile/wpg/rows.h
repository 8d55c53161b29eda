// The run-length coding of the bitmaps in WordPerfect graphics.

#pragma once

#include "base/stream.h"

namespace qv {

class WpgRowDecoder {
public:
    WpgRowDecoder(int width, int bits);

    // `row` may be longer than the bitmap's rows.
    Status Decode(Stream& stream, MutableBytes row);

private:
    Status DecodeRuns(Stream& stream, MutableBytes row);

    ByteVector previous_;
    int repeatsLeft_ = 0;
};

}  // namespace qv
