// A search tree over the colours of a palette.

#pragma once

#include <optional>
#include <vector>

#include "raster/colour.h"

namespace qv {

// Parts the colours between two entries by a weighted sum of their channels.
struct ColourSplit {
    WideColour weights;
    int threshold;
    int indexAbove;
    int indexAtOrBelow;
};

// A node has either eight children, about its centre, or one of three kinds of answer.
struct ColourTreeNode {
    Rgb centre;
    std::vector<ColourTreeNode> children;  // Bits 2, 1 and 0 of the number: red, green and blue reach the centre's.

    std::optional<ColourSplit> split;
    std::optional<std::vector<int>> candidates;
    int index = 0;
};

int ColourTreeNearest(std::span<const Rgb> palette, const ColourTreeNode& root, WideColour colour);

}  // namespace qv
