// Blocks of memory known by a handle, for data whose owner changes: DDE, the clipboard, a filter's host.

#pragma once

#include "platform/bytes.h"

namespace qv {

enum class GlobalHandle : std::uint16_t {};

// The null handle when no handle is left.
GlobalHandle GlobalAlloc(ByteVector bytes);

// The block's bytes, which stay in place until it is freed. Empty for an unknown handle.
MutableBytes GlobalLock(GlobalHandle block);

// False for an unknown handle.
bool GlobalFree(GlobalHandle block);

std::size_t GlobalBlockCount();

}  // namespace qv
