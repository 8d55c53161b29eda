// The painters behind device contexts.

#pragma once

#include <memory>

#include "platform/gdi/painter.h"

namespace qv {

std::unique_ptr<gdi::Painter> MakeBitmapPainter(gdi::Bitmap& bitmap);

// Null when the file cannot be written.
std::unique_ptr<gdi::PdfPainter> MakePdfPainter(const gdi::PdfSetup& setup);

}  // namespace qv
