// The raster bands of a drawing on a view.

#pragma once

#include <set>

#include "display/gpi/gpi_picture.h"
#include "picture/ops.h"
#include "picture/step.h"
#include "raster/plan.h"

namespace qv {

// For a band of one plane and a depth that a DIB can have.
gdi::Dib DibOf(const Band& band, const Palette& colours);

// Whether the printer itself is to reduce the colours of images: the tag FPRINT, which is on unless it says otherwise.
bool GdiFprintOn(const DocView& view, const Device& destination);

class GpiImages final : private Step {
public:
    explicit GpiImages(const GpiState& state);

    void Set(op::PixelSize size) { pixelSize_ = size; }
    void Set(op::ColorMap entry);
    void Set(op::Palette palette);

    // Those of the indexed bands, corrected.
    const Palette& Colours() const { return colours_; }

    // The band may be changed.
    Status Draw(GraphOp& op);

private:
    // Turns bands of one depth and palette into the view's default colours.
    struct Reduction {
        Device from;
        Device to;
        RasterPlan plan;
        Point place;  // Of the band being reduced.
    };

    Status GdiReduceColours(GraphOp& op, const BandShape& shape);
    Status PlanReduction(int bits);

    // Takes the reduced bands.
    Status Put(GraphOp& op) override;

    void Stretch(const Band& band, Point place, const Palette& colours);
    void StretchTransparent(gdi::Rect to, gdi::Dib dib, std::size_t index);

    const GpiState& state_;
    op::PixelSize pixelSize_;
    Palette colours_;
    std::set<std::uint8_t> transparent_;  // Only the lowest index counts.
    std::optional<Reduction> reduction_;
};

}  // namespace qv
