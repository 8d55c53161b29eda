// Choosing a palette for a picture by median cut over its 15-bit colours.

#pragma once

#include <vector>

#include "picture/device.h"

namespace qv {

struct CountedColour {
    std::uint16_t colour;  // Five bits for each channel, red highest.
    std::uint16_t count;   // Stops at 65535.

    // The five bits of red (0), green (1) or blue (2).
    int Channel(int channel) const { return colour >> (10 - 5 * channel) & 0x1F; }
    Rgb ToRgb() const;
};

using ColourList = std::vector<CountedColour>;

// The mean weighted by the counts, rounded up, with the sum of the counts.
CountedColour MergeColours(std::span<const CountedColour> colours);

// Lists, in ascending order, the colours of the picture in the Device's raster store, whose position follows the work.
Status HistBuild(const Device& image, ColourList& colours);

// Which box of colours is cut next.
enum class CutRule {
    CommonestColour,  // The one with the most frequent colour.
    MostPixels,       // These two never part colours that share the level at which the box is cut.
    MostColours,
};

// Gives `device` a palette of 2^bits entries, for a depth of at most 8. Entries that are not needed are black.
Status MedianCut(ColourList colours, Device& device, CutRule rule = CutRule::CommonestColour);

// Merges ever less similar pairs of colours until they fit into 2^bits entries.
Palette PalMergeNearColours(ColourList colours, int bits);

}  // namespace qv
