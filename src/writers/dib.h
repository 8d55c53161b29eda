// The writer of metafiles that hold one device-independent bitmap.

#pragma once

#include "picture/device.h"

namespace qv {

Status DibBegin(Device& source, Device& destination);

}  // namespace qv
