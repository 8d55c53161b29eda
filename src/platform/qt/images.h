// Bitmaps as Qt's images.

#pragma once

#include <QImage>

#include "platform/gdi/bitmap.h"

namespace qv {

// It shares the bitmap's pixels.
inline QImage ViewOf(const gdi::Bitmap& bitmap, QImage::Format format = QImage::Format_RGB32) {
    return {reinterpret_cast<const uchar*>(bitmap.Pixels().data()), bitmap.Width(), bitmap.Height(), format};
}

}  // namespace qv
