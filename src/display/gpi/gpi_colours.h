// The colours of one painting of a drawing: their correction, the background, and the view's palette.

#pragma once

#include "display/view.h"
#include "raster/correction.h"

namespace qv {

class GpiColours {
public:
    // `previewColours`, unless empty, take the place of the destination's palette.
    GpiColours(const Device& source, const Device& destination, const Palette& previewColours);

    // Gives the view a palette for them. The rest is valid once this has succeeded.
    Status Realise(DocView& view);

    bool ShowsCells() const { return showsCells_; }
    bool ArePaletteRelative() const { return paletteRelative_; }
    bool AreBlackAndWhite() const { return correction_.greyMode == GreyMode::BlackAndWhite; }
    Rgb Background() const { return background_; }

    // A drawing colour as it is to be shown.
    Rgb GpiMatchColour(Rgb colour) const;

    // The same for the palette of an image.
    Palette GdiMapPalette(Palette colours) const;

    // The entry of the drawing's palette that is shown nearest to a colour.
    Rgb OwnColour(Rgb shown) const;

private:
    Status LimitDepth(const DocView& view);
    Rgb ChooseBackground(const DocView& view) const;
    bool SnapsToPalette(const DocView& view, const Palette& wanted) const;

    Device source_;   // With its black and white settled.
    Device picture_;  // The destination, with no more colours than the view has.
    ColourCorrection correction_;
    bool showsCells_;
    bool paletteRelative_ = false;
    Rgb background_ = kWhite;
    Palette shown_;                // For each entry of the picture's palette.
    std::optional<Rgb> contrast_;  // Replaces the colours that would vanish on the background.
};

}  // namespace qv
