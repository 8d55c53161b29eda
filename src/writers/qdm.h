// The writer of QDM files.

#pragma once

#include "picture/device.h"

namespace qv {

Status QdmBegin(Device& source, Device& destination);

}  // namespace qv
