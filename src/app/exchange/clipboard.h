// Pictures on the clipboard: a file is offered in several formats, and converted when one of them is asked for.

#pragma once

#include "app/engine.h"

namespace qv {

// Sets the engine's connections for Copy File to Clipboard and ImportToClipboard.
void ConnectClipboard(Engine& engine);

bool ClipboardHasPicture();

// Opens the clipboard's picture as a listed Document, and tells the frame. UnsupportedSource when there is none.
Status ClipPaste(Engine& engine);

// Those of the picture on offer; none when there is no such Document.
Flags<DeviceFlag> ClipSourceFlags(const Engine& engine);

}  // namespace qv
