// The writer that writes nothing.

#pragma once

#include "picture/device.h"

namespace qv {

Status NulBegin(Device& source, Device& destination);

}  // namespace qv
