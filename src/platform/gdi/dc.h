// Device contexts: the state and the operations for drawing on a bitmap, the screen, a window or a printer.

#pragma once

#include <string_view>

#include "platform/gdi/screen.h"
#include "platform/gdi/tools.h"

namespace qv::gdi {

class Surface;

enum class MapMode : std::uint8_t { Text = 1, Isotropic = 7, Anisotropic = 8 };

// How pens and brushes meet what is there.
enum class Rop2 : std::uint8_t { Not = 6, CopyPen = 13 };

// How a source meets what is there.
enum class RasterOp : std::uint8_t { SrcCopy, SrcAnd, SrcPaint };

// Whether the pixels that shrinking leaves out darken those that stay.
enum class StretchMode : std::uint8_t { BlackOnWhite, ColorOnColor };

// What the operations of a context draw with.
struct DcState {
    Pen pen{};
    Brush brush{};
    Font font{};
    ColorRef textColour{kBlack};
    ColorRef bkColour{kWhite};
    WmfBkMode bkMode = WmfBkMode::Opaque;  // For the gaps of hatches and dashes, and the cells of text.
    std::uint16_t textAlign = 0;           // kWmfAlign bits.
    Rop2 rop2 = Rop2::CopyPen;
    StretchMode stretchMode = StretchMode::BlackOnWhite;
    PaletteHandle palette = PaletteHandle::Default;
    std::optional<Rect> clip{};  // In device pixels.
};

// In logical units.
struct TextExtent {
    int width = 0;
    int ascent = 0;
    int descent = 0;
};

// Coordinates are logical unless said. Lines, shapes and text need the desktop module, and draw nothing without it.
class Dc {
public:
    // A memory context; on ScreenPixels, a context of the screen. The bitmap must outlive it.
    explicit Dc(Bitmap& bitmap);
    explicit Dc(std::unique_ptr<Surface> surface);
    ~Dc();

    DcState state;

    DeviceCaps Caps() const;

    // MapMode::Text ignores the extents. Isotropic shrinks the viewport to the window's proportions.
    void SetMapMode(MapMode mode);
    void SetWindowOrg(Point origin);
    void SetWindowExt(Point extent);
    void SetViewportOrg(Point origin);
    void SetViewportExt(Point extent);

    // The five above at once.
    void SetMapping(MapMode mode, Rect window, Rect viewport);

    Point LPtoDP(Point logical) const;
    Point DPtoLP(Point device) const;
    Rect RectToDevice(Rect logical) const;
    Rect RectToLogical(Rect device) const;

    // Nothing outside the device, and on a printer.
    std::optional<Colour> GetPixel(Point at) const;
    void SetPixel(Point at, ColorRef colour);
    void FillRect(Rect area, const Brush& brush);

    // `from` is in the bitmap's pixels. A `to` whose edges change order on the device mirrors it.
    void StretchBlt(Rect to, const Bitmap& source, Rect from, RasterOp op = RasterOp::SrcCopy);
    void BitBlt(Point to, const Bitmap& source, Rect from);

    // False for a DIB that cannot be read. SetDIBitsToDevice maps only the position, not the size.
    bool StretchDIBits(Rect to, const Dib& dib, RasterOp op = RasterOp::SrcCopy);
    bool SetDIBitsToDevice(Point to, const Dib& dib);

    // A bitmap of the device's depth with a copy of an area in device pixels; black where there are none to read.
    Bitmap CopyPixels(Rect area) const;

    void Polyline(std::span<const Point> points);
    void Polygon(std::span<const Point> points);
    void PolyPolygon(std::span<const std::vector<Point>> rings);  // Filled by the even-odd rule.
    void Ellipse(Rect box);

    // Counter-clockwise from the ray through `start` to the ray through `end`; the whole way round when they agree.
    void Arc(Rect box, Point start, Point end);
    void Pie(Rect box, Point start, Point end);

    void TextOut(Point at, std::string_view text);
    TextExtent GetTextExtent(std::string_view text) const;

    // For printers; false elsewhere and on failure. A page on which nothing was drawn is not put out.
    bool StartDoc(std::string_view name);
    bool NewFrame();
    bool EndDoc();

    // While a window is painted only its update rectangle, in device pixels, can be drawn on.
    void SetPaintLimit(std::optional<Rect> limit) { paintLimit_ = limit; }

private:
    friend class Stylus;

    // Device pixels for each logical unit.
    double ScaleX() const;
    double ScaleY() const;
    Rect DrawableArea() const;
    void Blit(Rect device, const Bitmap& source, Rect from, RasterOp op);

    std::unique_ptr<Surface> surface_;
    MapMode mapMode_ = MapMode::Text;
    Point windowOrg_;
    Point windowExt_{1, 1};
    Point viewportOrg_;
    Point viewportExt_{1, 1};
    std::optional<Rect> paintLimit_;
};

}  // namespace qv::gdi
