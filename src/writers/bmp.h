// The writer of Windows and OS/2 bitmap files.

#pragma once

#include "picture/device.h"

namespace qv {

Status BmpBegin(Device& source, Device& destination);

}  // namespace qv
