// The strip of a page that is being painted, and the way from the picture's colours to its pixels.

#pragma once

#include <algorithm>
#include <climits>
#include <optional>

#include "picture/device.h"
#include "raster/plan.h"

namespace qv {

// An index into the palette of the picture being drawn.
using ColourIndex = std::uint16_t;

// A strip holds many bands, so that a page need not be replayed for each. Its pixels are the destination's wherever
// that can be decided pixel by pixel; otherwise they are the picture's, and the row converter does the rest.
class Canvas {
    struct PixelBox {
        int left = 0;
        int top = INT_MIN;
        int right = INT_MAX;
        int bottom = INT_MAX;
    };

public:
    Canvas(Device& picture, Device& dest, Step& next);

    Status Open();

    // Moves to the rows from `firstRow` on, and clears them to the background.
    void StartStrip(int firstRow);
    int FirstRow() const { return strip_.firstRow; }
    int EndRow() const { return strip_.firstRow + strip_.rows; }
    int Width() const { return strip_.width; }
    int Height() const { return dest_.height; }

    // Whatever lies outside the strip, or outside the clip box while one is set, is left out.
    void Fill(int left, int right, int y, ColourIndex colour) {
        left = std::max(left, clip_.left);
        right = std::min({right, Width(), clip_.right});
        if (left >= right || y < std::max(FirstRow(), clip_.top) || y >= std::min(EndRow(), clip_.bottom))
            return;
        const Ink ink = colour < inks_.size() ? inks_[colour] : inks_.front();
        if (ink.dithered)
            FillDithered(left, right, y, ink.value);
        else if (strip_.form == BandForm::Packed)
            fillCells_(RowAt(strip_, y), left, right, ink.value);
        else
            PixFill(strip_, left, y, right - left, ink.value);
    }

    // Pixels from the box's left and top up to, but not including, its right and bottom; none is the whole page.
    void SetClip(std::optional<Rect> box);

    // Hands the strip on in bands of the destination's budget.
    Status Deliver();

private:
    struct Ink {
        Pixel value;  // The colour itself when it is dithered.
        bool dithered;
    };

    bool PaintsDirectly() const;
    Ink InkOf(std::size_t colour) const;
    void FillDithered(int left, int right, int y, Pixel colour);
    Status DeliverBand(const BandShape& shape);

    Device& picture_;
    Device& dest_;
    RasterPlan plan_;
    bool direct_ = false;
    std::vector<Ink> inks_;
    int bandRows_ = 1;
    int stripRows_ = 1;
    MutableBand strip_;
    PixelBox clip_;
    CellFiller fillCells_ = nullptr;
    ByteVector pixels_;
    std::vector<Pixel> ditherCycle_;  // One period of the thresholds, dithered in one colour.
    GraphOp band_;
};

}  // namespace qv
