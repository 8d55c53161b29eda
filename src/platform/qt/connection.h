// The connection to an X display.

#pragma once

#include <memory>

#include "platform/display_connection.h"

namespace qv {

// Null when the display cannot be reached.
std::unique_ptr<DisplayConnection> MakeConnection(const ProgramCalls& calls);

}  // namespace qv
