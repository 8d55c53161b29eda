// CCITT codes for tests, written out as text so that they owe nothing to the decoder's tables.

#pragma once

#include "../cases.h"
#include "readers/raster/fax/g3_decoder.h"

namespace qv {

const std::string kEol = "000000000001";

// Eight pixels wide: "..###..." as runs, and then, each against the row above, "...###.." and "........".
const std::string kRuns233 = "0111 10 1000";
const std::string kRowAfterWhite = "001 0111 10 1";
const std::string kShiftedRight = "011 011 1";
const std::string kPassed = "0001 1";

// Blanks are for the eye.
inline ByteVector Coded(std::string_view bits, BitOrder order = BitOrder::HighFirst) {
    ByteVector bytes;
    int count = 0;
    for (const char bit : bits) {
        if (bit == ' ')
            continue;
        if (count % 8 == 0)
            bytes.push_back(0);
        bytes.back() |= (bit - '0') << (order == BitOrder::LowFirst ? count % 8 : 7 - count % 8);
        ++count;
    }
    return bytes;
}

}  // namespace qv
