// Windows and OS/2 bitmaps.

#pragma once

#include "picture/device.h"

namespace qv {

Status BmpOpen(Device& source);

// The same without the file header, as on the clipboard: the pixels follow the colour table.
Status DibOpen(Device& source);

}  // namespace qv
