// The clock, the beep and the amount of memory.

#pragma once

#include <cstdint>

namespace qv {

// Milliseconds on a clock that never steps back.
std::int64_t GetTickCount();

// Silent until a desktop installs its bell.
void Beep();
void SetBell(void (*bell)());

bool StandardErrorIsTerminal();

// Bytes of memory that the machine could give now.
std::uint64_t GetFreeSpace();

}  // namespace qv
