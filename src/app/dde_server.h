// The DDE server: topics, items and the settings scope of a request.

#pragma once

#include "app/engine.h"

namespace qv {

// Offers the service until the frame is destroyed.
void DdeInit(Engine& engine);

DdeAnswer DdeCallback(Engine& engine, const DdeTransaction& transaction);

}  // namespace qv
