// The OLE 1 server of the class QVPRO, through which a client embeds or links a picture. Once it has been started,
// clients reach it through the OLE library.

#pragma once

#include <span>

#include "app/engine.h"
#include "platform/window/window.h"

namespace qv {

// `arguments` may be an embedding switch and a file name. An embedding start makes `show` hidden.
bool OleServerInit(Engine& engine, std::span<const std::string> arguments, ShowState& show);

// Waits until the library has released the server. False when none is registered.
bool OleServerRevoke(Engine& engine);

// Takes the server's latest document, and its object, away from the client.
void OleRevokeDoc(Engine& engine);

// Returns the former state. Nothing changes while the frame is hidden or is just being shown.
bool OleDocSetChanged(Engine& engine, bool changed);

// Tells the client that the document has changed and has been saved.
bool OleDocSaved(Engine& engine);

// Asks what is to become of a changed Document. False when the user cancels.
bool OleQuerySave(Engine& engine);

}  // namespace qv
