// The writer of CorelDRAW text metafiles.

#pragma once

#include "picture/device.h"

namespace qv {

Status CmfBegin(Device& source, Device& destination);

}  // namespace qv
