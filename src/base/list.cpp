// The block pool and the signed byte comparison.

#include "base/list.h"

namespace qv {

MutableBytes PoolAlloc(BlockPool& pool, std::size_t size) {
    MemBlock block = MemAllocBlock(size);
    if (!block)
        return {};
    return {pool.emplace_back(std::move(block)).get(), size};
}

int MemCompare(Bytes a, Bytes b) {
    const auto [inA, inB] = std::ranges::mismatch(a, b);
    if (inA == a.end() || inB == b.end())
        return 0;
    return static_cast<std::int8_t>(*inA) > static_cast<std::int8_t>(*inB) ? 1 : -1;
}

}  // namespace qv
