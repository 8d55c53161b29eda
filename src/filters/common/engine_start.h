// Finding and starting the engine.

#pragma once

namespace qv {

// Tries the path in WIN.INI, the installation that this library belongs to, then PATH.
bool StartEngine();

}  // namespace qv
