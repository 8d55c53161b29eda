// The physical size of a picture that is handed to another program.

#pragma once

#include "app/units.h"
#include "picture/device.h"

namespace qv {

// In hundredths of a millimetre, as the size tags of the destination CLP make it.
BoxSize GetExtentsHimetric(const Device& source);

}  // namespace qv
