// Integer square roots.

#include "base/numeric.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

// Both integer square roots must round down, which shows at perfect squares, just below them and
// at the largest value of each width.
TEST(ISqrt, RoundsDownOverTheWholeRangeOfItsCallers) {
    const std::pair<std::uint32_t, std::uint32_t> cases[] = {
        {0, 0},
        {1, 1},
        {2, 1},
        {3, 1},
        {4, 2},
        {65535, 255},
        {65536, 256},
        {65535U * 65535U, 65535},
        {65535U * 65535U - 1, 65534},
        {UINT32_MAX, 65535},
    };
    for (const auto& [value, root] : cases)
        EXPECT_EQ(ISqrt32(value), root) << value;
    // 255 * 255 is 65025, so 65024 still has the root 254.
    EXPECT_EQ(ISqrt16(255 * 255), 255);
    EXPECT_EQ(ISqrt16(255 * 255 - 1), 254);
    EXPECT_EQ(ISqrt16(UINT16_MAX), 255);
}

}  // namespace
}  // namespace qv
