// The writer of Computer Graphics Metafiles.

#pragma once

#include "picture/device.h"

namespace qv {

Status CgmBegin(Device& source, Device& destination);

}  // namespace qv
