// The numbers in packed DIBs and metafile records.

#pragma once

#include "platform/bytes.h"

namespace qv::gdi {

// Bytes beyond the end count as zero.
template <class Number>
Number NumberAt(Bytes bytes, std::size_t offset) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < sizeof(Number) && offset + i < bytes.size(); ++i)
        value |= std::uint32_t{bytes[offset + i]} << (8 * i);
    return static_cast<Number>(value);
}

}  // namespace qv::gdi
