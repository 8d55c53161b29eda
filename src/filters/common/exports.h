// The boundary between a filter and its host.

#pragma once

#include <cstdint>
#include <new>

#include "filters/qvimport_filters.h"

namespace qv {

// A host written in C cannot catch anything.
template <typename Call>
std::int16_t UnlessOutOfMemory(std::int16_t failure, Call call) noexcept {
    try {
        return call();
    } catch (const std::bad_alloc&) {
        return failure;
    }
}

}  // namespace qv
