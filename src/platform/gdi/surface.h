// What a device context draws on: pixels in memory, or the pages of a printer. Everything here is in device pixels.

#pragma once

#include "platform/gdi/dc.h"
#include "platform/gdi/painter.h"

namespace qv::gdi {

struct BlitJob {
    Rect to;  // Edges that are out of order mirror the source.
    const Bitmap& source;
    Rect from;  // Not empty; what lies outside the source is not drawn.
    RasterOp op;
    Rect clip;
};

class Surface {
public:
    virtual ~Surface() = default;

    virtual DeviceCaps Caps() const = 0;

    // Null when the pixels cannot be read.
    virtual const Bitmap* Pixels() const { return nullptr; }

    // Null when nothing can be painted.
    virtual Painter* BeginDrawing() = 0;

    // Fills the ink's whole clip rectangle.
    virtual void Flood(const Ink& ink) = 0;
    virtual void Blit(const BlitJob& job, const DcState& state) = 0;

    virtual bool StartDoc(std::string_view) { return false; }
    virtual bool NewFrame() { return false; }
};

std::unique_ptr<Surface> MakeBitmapSurface(Bitmap& bitmap);

}  // namespace qv::gdi
