// What the standard containers do not give: a pool of blocks, and a comparison and a sort whose results show in output.

#pragma once

#include <algorithm>
#include <utility>

#include "base/memory.h"

namespace qv {

// Blocks that are freed together, when the pool is cleared or destroyed.
using BlockPool = std::vector<MemBlock>;

// Empty when there is no memory.
MutableBytes PoolAlloc(BlockPool& pool, std::size_t size);

// -1, 0 or 1 for two runs of one length; bytes compare as signed values.
int MemCompare(Bytes a, Bytes b);

namespace detail {

// Moves the first record to its final place, with none greater before it and none smaller after it.
template <class Record, class Compare>
std::size_t PartitionAboutFirst(std::span<Record> records, Compare& compare) {
    const std::size_t last = records.size() - 1;
    std::size_t up = 0;
    std::size_t down = records.size();
    for (;;) {
        do
            ++up;
        while (up < last && compare(records[up], records[0]) <= 0);
        do
            --down;
        while (down > 0 && compare(records[down], records[0]) >= 0);
        if (up >= down)
            break;
        std::swap(records[up], records[down]);
    }
    std::swap(records[0], records[down]);
    return down;
}

template <class Record, class Compare>
void QuickSortRange(std::span<Record> records, Compare& compare) {
    while (records.size() > 1) {
        const std::size_t pivot = PartitionAboutFirst(records, compare);
        std::span<Record> shorter = records.first(pivot);
        records = records.subspan(pivot + 1);
        if (records.size() <= shorter.size())
            std::swap(shorter, records);
        QuickSortRange(shorter, compare);
    }
}

}  // namespace detail

// Sorts by a three-way comparison. Equal records end in an order that is the same with every standard library.
template <class Record, class Compare>
void QuickSort(std::span<Record> records, Compare compare) {
    const auto outOfOrder = [&](const Record& a, const Record& b) { return compare(a, b) > 0; };
    if (std::adjacent_find(records.begin(), records.end(), outOfOrder) != records.end())
        detail::QuickSortRange(records, compare);
}

}  // namespace qv
