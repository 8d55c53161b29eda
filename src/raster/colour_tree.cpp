// A search tree over the colours of a palette.

#include "raster/colour_tree.h"

namespace qv {

// Descends from the root to a node without children, then returns that node's answer as a palette
// index.
int ColourTreeNearest(std::span<const Rgb> palette, const ColourTreeNode& root, WideColour colour) {
    const ColourTreeNode* node = &root;
    while (!node->children.empty()) {
        const Rgb centre = node->centre;
        // A channel equal to the centre's counts as reaching it: a colour that reaches it in red
        // and blue but not in green goes to child 4 + 1 = 5.
        node = &node->children[4 * (colour.red >= centre.red) + 2 * (colour.green >= centre.green) +
                               (colour.blue >= centre.blue)];
    }
    if (const auto& split = node->split) {
        const int sum =
            split->weights.red * colour.red + split->weights.green * colour.green + split->weights.blue * colour.blue;
        return sum > split->threshold ? split->indexAbove : split->indexAtOrBelow;
    }
    if (!node->candidates)
        return node->index;
    if (node->candidates->empty())
        return 0;
    // Among equally distant candidates the first in the list wins.
    return std::ranges::min(*node->candidates, {}, [&](int index) { return RgbDistance2(colour, palette[index]); });
}

}  // namespace qv
