// Adjustments made to a Device's palette itself, each only once, as the tags for it and another Device say.

#pragma once

#include "picture/device.h"

namespace qv {

// BRIGHT and CONTRAST.
void DeviceAdjustLevels(Device& device, const Device& other);

// COG, and INV together with grey.
void DeviceApplyColourMode(Device& device, const Device& other);

}  // namespace qv
