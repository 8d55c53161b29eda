// The program's entry.

#pragma once

#include <span>
#include <string>

namespace qv {

// With no arguments, becomes the resident engine. Otherwise has that engine run them or, when there is none, runs
// them itself. Returns the exit status.
int WinMain(std::span<const std::string> arguments);

}  // namespace qv
