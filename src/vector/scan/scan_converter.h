// The scan converter: paints the pages of a translated drawing, replaying a page's operators once for each strip.

#pragma once

#include "vector/scan/scan_text.h"
#include "vector/text/pcl_fonts.h"

namespace qv {

// The operators that it takes.
CapList RasterCapList();

class ScanConverter {
public:
    // The picture's OpStream holds the operators, in the destination's pixels with rows running down.
    ScanConverter(const Device& picture, Device& dest, Step& next, std::vector<PclFontSlot> softFonts = {});

    Status Open();

    // Paints the next page and hands its bands to the next step.
    Status ScanConvPage();
    bool HasMorePages() const { return hasMorePages_; }

private:
    // What the operators set. Every strip of a page begins with the same values.
    struct Attributes {
        Point current;
        ColourIndex lineColour = 0;
        ColourIndex fillColour = 0;
        ColourIndex backColour = 0;
        std::int16_t lineWidth = 1;
        const DashPattern* dashes = nullptr;
        FillStyle fillStyle = FillStyle::Solid;
        FillPatternRecord pattern;
        Edges edges = Edges::Visible;
        Opacity background = Opacity::Opaque;
        std::vector<bool> transparent;            // By colour index, for images.
        std::optional<Rect> clip;                 // Of glyphs and images; the translator has cut all else.
        std::optional<std::string> typefaceName;  // None stands for the source's default.
        FaceStyles typefaceStyle;
        TpfFont typeface;  // The named one, once the first text has opened it.
        TextStyle textStyle{.yAxis = YAxis::Down};
    };

    Status PaintStrip();
    Status Paint(OpView op);
    Status SetAttribute(OpView op);
    Pen CurrentPen() const;

    void DrawLine(op::LineTo line);
    Status DrawPoly(OpView op);
    Status DrawBand(OpView op);
    Status DrawText(const op::Text& text);
    Status ScanSelectFont(op::SelectFont font);
    void SetTransparency(op::ColorMap entry);
    void SetClip(const op::ClipRect& clip);

    Device picture_;  // Its palette is the corrected one.
    Canvas canvas_;
    StandardPatterns patterns_;
    EdgeTable edges_;
    TextPainter textPainter_{canvas_};
    TypefaceCache typefaces_;
    std::vector<PclFontSlot> softFonts_;

    Attributes now_;
    OpPosition pageStart_ = 0;
    bool hasMorePages_ = true;
    GraphOp op_;
    op::Polygon poly_;
};

}  // namespace qv
