// The frame: the program's one window, which stays an icon. Its life is the engine's.

#pragma once

#include "app/engine.h"

namespace qv {

// Creates the frame, which sets up the engine from the settings that have been loaded.
bool CreateFrame(Engine& engine);

LResult MainWndProc(Engine& engine, const Message& message);

}  // namespace qv
