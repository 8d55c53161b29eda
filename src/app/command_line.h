// The command line: set files, tags, aliases and batches of files.

#pragma once

#include <span>
#include <string>

#include "app/console.h"
#include "app/engine.h"

namespace qv {

// Carries out the arguments. True when every file was converted.
bool ProcessCommandLine(Engine& engine, std::span<const std::string> arguments, Console& console);

// Whether the rest of a batch would fail in the same way.
bool BatchStopCode(Status result);

}  // namespace qv
