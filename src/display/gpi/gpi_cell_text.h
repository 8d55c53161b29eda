// Text screens on a view, drawn cell by cell in the monospaced face.

#pragma once

#include "display/gpi/gpi_picture.h"
#include "picture/ops.h"

namespace qv {

// `colours` are those that the attributes index. The context's tools are left as they were.
Status GpiDrawCellText(const GpiState& state, const op::CellText& page, const Palette& colours);

}  // namespace qv
