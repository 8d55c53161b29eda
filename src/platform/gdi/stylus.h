// Draws figures, given in device pixels, with the tools and modes of a device context.

#pragma once

#include "platform/gdi/surface.h"

namespace qv::gdi {

Trace Corners(Rect rect);

class Stylus {
public:
    explicit Stylus(Dc& dc) : dc_{dc}, state_{dc.state} {}

    void Flood(Rect area, const Brush& brush);
    void Flood(Rect area, ColorRef colour) { Flood(area, InkOf(colour)); }

    // With the pen, and with the brush and the pen.
    void Outline(const Figure& figure, Closure closure);
    void Shape(const Figure& figure);

    // In the text colour, on a cell of the background colour when that is opaque.
    void Text(const Figure& glyphs, const Trace& cell);

private:
    void Flood(Rect area, Ink ink);
    Pixel Resolve(ColorRef colour) const;
    bool IsDithered(ColorRef colour) const;
    Ink InkOf(ColorRef colour) const;
    Ink InkOf(const Brush& brush);
    Bitmap HatchTile(const Brush& brush) const;
    Bitmap DitherTile(Colour colour) const;
    Bitmap PatternTile(const Bitmap& pattern) const;
    Painter* BeginDrawing();

    Dc& dc_;
    const DcState& state_;
    Bitmap tile_;  // Of the last brush's ink.
};

}  // namespace qv::gdi
