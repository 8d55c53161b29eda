// The reader of QDM files.

#pragma once

#include "picture/device.h"

namespace qv {

Status QdmReadOpen(Device& source);

}  // namespace qv
