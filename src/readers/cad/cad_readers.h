// The readers of CAD, plotter, text and printer files. Each converts the whole file while it opens.

#pragma once

#include "picture/device.h"

namespace qv {

Status DxfOpen(Device& source);
Status HpglOpen(Device& source);
Status LotusPicOpen(Device& source);
Status PclOpen(Device& source);
Status Plot10Open(Device& source);
Status TxtOpen(Device& source);

}  // namespace qv
