// What the desktop module draws for device contexts. Everything here is in device pixels.

#pragma once

#include "platform/gdi/bitmap.h"

namespace qv::gdi {

// Whole numbers are the corners of pixels.
struct Position {
    double x = 0;
    double y = 0;
};

using Trace = std::vector<Position>;
using Figure = std::vector<Trace>;

struct Ink {
    Pixel colour = kOpaque;
    const Bitmap* tile = nullptr;  // Repeated in place of the colour; may have clear pixels.
    bool inverts = false;
    Rect clip{};
};

// Areas are filled by the even-odd rule, glyphs by their winding.
enum class FillKind : std::uint8_t { Area, Glyphs, SmoothGlyphs };

enum class Closure : std::uint8_t { Open, Closed };

struct LineShape {
    double width = 1;
    std::span<const int> dashes{};  // Drawn and left out by turns, in widths.
    Closure closure = Closure::Open;
};

class Painter {
public:
    virtual ~Painter() = default;

    virtual void Fill(const Figure& figure, FillKind kind, const Ink& ink) = 0;
    virtual void Stroke(const Figure& figure, const LineShape& line, const Ink& ink) = 0;
};

struct PdfSetup {
    const char* path = nullptr;
    const char* title = nullptr;
    int width = 0;
    int height = 0;
    int dotsPerInch = 0;
};

// The file is complete when the painter goes.
class PdfPainter : public Painter {
public:
    // Clear pixels leave the page as it is. Edges of `to` that are out of order mirror the image.
    virtual void Image(Rect to, const Bitmap& image, Rect clip) = 0;
    virtual bool NewPage() = 0;
};

}  // namespace qv::gdi
