// How the imaging layers get at the bytes of a picture file.

#pragma once

#include <functional>

#include "platform/bytes.h"

namespace qv {

// Fills `bytes` from the file at `offset` and returns how many there were.
using ReadAt = std::function<std::size_t(std::int64_t offset, MutableBytes bytes)>;

}  // namespace qv
