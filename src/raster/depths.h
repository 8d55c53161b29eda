// Small things that go by powers of two: lists of colour counts, and blocks with an entry for every pixel value.

#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/memory.h"

namespace qv {

// Keeps the first choice and, of the ascending colour counts after it, those of the depths in `depths`: ascending
// numbers that follow its first character, separated by ';'.
void DepthListFilter(std::vector<std::string>& choices, std::string_view depths);

// 2^exponent zero bytes, for an exponent of at most 15.
Status AllocPow2(MemBlock& block, int exponent);

}  // namespace qv
