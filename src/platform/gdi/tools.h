// Pens, brushes and fonts. They are plain values, with the numbers that metafiles give their styles.

#pragma once

#include <memory>
#include <string>

#include "platform/gdi/bitmap.h"
#include "platform/wmf_format.h"

namespace qv::gdi {

struct Pen {
    WmfPenStyle style = WmfPenStyle::Solid;
    int width = 0;  // In logical units; never drawn thinner than a pixel.
    ColorRef colour{kBlack};
};

struct Brush {
    WmfBrushStyle style = WmfBrushStyle::Solid;
    ColorRef colour{kWhite};
    WmfHatch hatch = WmfHatch::Horizontal;
    // For the Pattern style: black is drawn in the text colour, all else in the background colour.
    std::shared_ptr<const Bitmap> pattern{};
};

inline Brush SolidBrush(ColorRef colour) {
    return {.colour = colour};
}

struct Font {
    int height = 0;      // In logical units: of the cell or, when negative, of the em square.
    int width = 0;       // Of the average character; 0 keeps the face's proportions.
    int escapement = 0;  // In tenths of a degree, counter-clockwise.
    int orientation = 0;
    int weight = 0;  // As a LOGFONT has it; FaceStylesOf tells which are bold.
    bool italic = false;
    std::uint8_t charSet = kWmfAnsiCharSet;
    std::uint8_t pitchAndFamily = 0;  // Chooses the face when none has the name.
    std::string face{};

    friend bool operator==(const Font&, const Font&) = default;
};

}  // namespace qv::gdi
