// Shows the images that a TWAIN source delivers.

#pragma once

#include "app/engine.h"

namespace qv {

// Offers a message to the connected source, and opens a view for each image that it then has ready. True when the
// message was the source's own.
bool ScannerTakesMessage(Engine& engine, const Message& message);

}  // namespace qv
