// The bitmap fonts that a PCL job has downloaded, drawn on a view.

#pragma once

#include "fonts/typeface.h"
#include "platform/gdi/dc.h"

namespace qv {

class GpiSoftFont {
public:
    // The font in use stays when the source has no typeface for the id.
    Status GdiOpenSoftFont(const Device& source, std::int16_t id);

    bool IsBitmap() const { return typeface_.IsOpen() && typeface_.IsBitmap(); }

    // Moves `pen` along the baseline.
    Status GdiDrawGlyphText(gdi::Dc& dc, Point& pen, std::string_view text) const;

private:
    TpfFont typeface_;
    std::optional<std::int16_t> id_;
};

}  // namespace qv
