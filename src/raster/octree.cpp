// Reducing a stream of 15-bit colours to a palette by merging neighbours in an octree.

#include "raster/octree.h"

#include "raster/colour_rows.h"

namespace qv {
namespace {

// Feeds colours one at a time into a tree kept as a sorted map, in which colours alike in their
// high bits lie next to each other. When the map reaches its budget, Add calls Reduce, which
// replaces one family of neighbours by its weighted mean. The two palette functions differ in
// where the colours come from, and the result can depend on the order in which they arrive.
constexpr int kLeafDepth = 5;
constexpr int kDeepestMerge = 3;
constexpr int kChannels = 3;

// Bits are interleaved from the top, red first, so each colour has its own 15-bit path: red at
// level 16 with no green or blue gives 100 followed by twelve zeros.
unsigned PathTo(CountedColour colour) {
    unsigned path = 0;
    for (int bit = kLeafDepth - 1; bit >= 0; --bit)
        for (int channel = 0; channel < kChannels; ++channel)
            path = path << 1 | (colour.Channel(channel) >> bit & 1);
    return path;
}

// The leaves of the first of the smallest subtrees at that depth that have more than one; none if there is no such.
ColourList SmallestFamily(const std::map<unsigned, CountedColour>& leaves, int depth) {
    const int pathBitsBelow = kChannels * (kLeafDepth - depth);
    ColourList smallest;
    ColourList family;
    for (auto leaf = leaves.begin(); leaf != leaves.end();) {
        family.clear();
        for (const unsigned node = leaf->first >> pathBitsBelow;
             leaf != leaves.end() && leaf->first >> pathBitsBelow == node; ++leaf)
            family.push_back(leaf->second);
        if (family.size() > 1 && (smallest.empty() || family.size() < smallest.size()))
            smallest = family;
    }
    return smallest;
}

Palette FullPalette(const Octree& tree) {
    Palette palette = tree.Colours();
    palette.resize(kLevelCount);
    return palette;
}

}  // namespace

void Octree::Add(CountedColour colour) {
    leaves_[PathTo(colour)] = colour;
    if (leaves_.size() >= budget_)
        Reduce();
}

void Octree::Reduce() {
    ColourList family;
    // Deeper subtrees are tried first, as their colours are more alike. At depth 0 all leaves are
    // one family, so with two or more leaves one is found.
    for (int depth = kDeepestMerge; depth >= 0 && family.empty(); --depth)
        family = SmallestFamily(leaves_, depth);
    // The members go before the mean is added, as the mean may have the path of one of them.
    for (const CountedColour colour : family)
        leaves_.erase(PathTo(colour));
    const CountedColour merged = MergeColours(family);
    leaves_[PathTo(merged)] = merged;
}

Palette Octree::Colours() const {
    Palette palette;
    for (const auto& [path, colour] : leaves_)
        palette.push_back(colour.ToRgb());
    return palette;
}

Palette OctreePaletteFromList(const ColourList& colours, int bits) {
    Octree tree{std::size_t{1} << bits};
    for (const CountedColour colour : colours)
        tree.Add(colour);
    return FullPalette(tree);
}

Status OctreePaletteFromImage(const Device& image, int bits, Palette& palette) {
    Octree tree{std::size_t{1} << bits};
    QV_TRY(image.opStream->Rewind());
    QV_TRY(ForEachOp(*image.opStream, [&](GraphOp& op) {
        Band band;
        if (IsBand(op.Code()))
            QV_TRY(ReadBand(op, band));
        std::vector<Pixel> colours(band.width);
        for (int y = band.firstRow; y < band.EndRow(); ++y) {
            // Each pixel is added with a count of 1, and Add replaces counts, so a colour that
            // comes again does not gain weight.
            ReadColours(band, MeaningOf(band, image), y, colours);
            for (const Pixel colour : colours)
                tree.Add({static_cast<std::uint16_t>(Rgb15(RgbOf(colour))), 1});
        }
        return CheckCancel(image);
    }));
    palette = FullPalette(tree);
    return Status::Ok;
}

}  // namespace qv
