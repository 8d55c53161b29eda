// The writer of WordPerfect graphics.

#pragma once

#include "picture/device.h"

namespace qv {

Status WpgBegin(Device& source, Device& destination);

}  // namespace qv
