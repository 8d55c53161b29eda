// The edge of a user-level operation, where a lack of memory becomes a Status.

#pragma once

#include <new>

#include "base/status.h"

namespace qv {

template <class Operation>
Status CatchingNoMemory(Operation operation) {
    try {
        return operation();
    } catch (const std::bad_alloc&) {
        return Status::NoMemory;
    }
}

}  // namespace qv
