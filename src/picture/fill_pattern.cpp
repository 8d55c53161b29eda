// Turns rows of bits into the runs of a fill pattern.

#include "picture/fill_pattern.h"

namespace qv {

op::FillPattern PatternFromBits(Bytes bits, std::size_t rowBytes, std::int16_t width) {
    op::FillPattern pattern{.width = width};
    for (; bits.size() >= rowBytes; bits = bits.subspan(rowBytes)) {
        bool runOfOnes = false;
        pattern.runs.push_back(0);
        for (int x = 0; x < width; ++x) {
            const bool isOne = (bits[x / 8] << x % 8 & 0x80) != 0;
            if (std::exchange(runOfOnes, isOne) != isOne)
                pattern.runs.push_back(0);
            ++pattern.runs.back();
        }
        ++pattern.rows;
    }
    return pattern;
}

}  // namespace qv
