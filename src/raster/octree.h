// Reducing a stream of 15-bit colours to a palette by merging neighbours in an octree.

#pragma once

#include <map>

#include "raster/median_cut.h"

namespace qv {

class Octree {
public:
    // It always holds fewer colours than `budget`, which is at least 2.
    explicit Octree(std::size_t budget) : budget_{budget} {}

    // The count of a colour that is there already is replaced.
    void Add(CountedColour colour);

    // The colours in the order of the tree.
    Palette Colours() const;

private:
    // The key is the path from the root: three bits for each level. A subtree is therefore a range of keys.
    using Leaves = std::map<unsigned, CountedColour>;

    void Reduce();

    std::size_t budget_;
    Leaves leaves_;
};

// Both give 256 entries, of which fewer than 2^bits are used and the others black.
Palette OctreePaletteFromList(const ColourList& colours, int bits);
Status OctreePaletteFromImage(const Device& image, int bits, Palette& palette);

}  // namespace qv
