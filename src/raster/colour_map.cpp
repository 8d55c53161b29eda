// Tables that give the palette index for any colour or grey level at once.

#include "raster/colour_map.h"

#include <algorithm>

#include "raster/colour.h"

namespace qv {
namespace {

// Precomputes tables that turn a grey level or 15-bit colour into a palette index by one lookup.
// For colours, ColourSpace grows a cube around each entry until no face gains a cell, then fills
// the gaps by direct search, so the owner of a cell is near but not always the nearest. The reach
// functions walk a finished map outwards from each entry to see how far the index holds, and so
// need the map of the same palette.
constexpr int kCellsPerAxis = 32;
constexpr int kCellLevels = kLevelCount / kCellsPerAxis;
constexpr int kLongestReach = 126;
constexpr int kFaceCount = 6;
constexpr std::int16_t kUnclaimed = -1;

using CellPoint = std::array<int, 3>;  // Red, green, blue.

// The space of 15-bit colours while the palette's entries divide it among themselves.
class ColourSpace {
public:
    explicit ColourSpace(std::span<const Rgb> palette)
        : palette_(palette), openFaces_(palette.size(), (1u << kFaceCount) - 1) {
        // Of two entries that fall into the same cell, the first keeps it.
        for (std::size_t entry = 0; entry < palette.size(); ++entry)
            Claim(Centre(entry), Centre(entry), entry);
    }

    // Grows every cube by its faces at this radius. A face that gains nothing grows no further.
    bool Grow(int radius) {
        bool grew = false;
        // Palette order settles ties: a cell that two cubes reach at the same radius goes to the
        // lower index.
        for (std::size_t entry = 0; entry < palette_.size(); ++entry) {
            for (unsigned face = 0; face < kFaceCount; ++face)
                if (openFaces_[entry] >> face & 1 && !ClaimFace(entry, face, radius))
                    openFaces_[entry] &= ~(1u << face);
            grew |= openFaces_[entry] != 0;
        }
        return grew;
    }

    // A cell that every cube stopped short of takes the entry nearest to it.
    IndexMap Owners() const {
        IndexMap map(owners_.begin(), owners_.end());
        for (std::size_t cell = 0; cell < map.size(); ++cell) {
            // Tests owners_ and not the map, where kUnclaimed has been narrowed to 255, which is
            // also a valid index.
            if (owners_[cell] != kUnclaimed)
                continue;
            // Undoes the cell numbering: cell 1057 is 1024 + 32 + 1, which gives level 8 in each
            // channel.
            const auto level = [&](int shift) { return static_cast<int>(cell >> shift) % kCellsPerAxis * kCellLevels; };
            map[cell] = static_cast<std::uint8_t>(PaletteNearestExact({level(10), level(5), level(0)}, palette_));
        }
        return map;
    }

private:
    CellPoint Centre(std::size_t entry) const {
        const Rgb colour = palette_[entry];
        return {colour.red / kCellLevels, colour.green / kCellLevels, colour.blue / kCellLevels};
    }

    bool ClaimFace(std::size_t entry, unsigned face, int radius) {
        const CellPoint centre = Centre(entry);
        CellPoint low;
        CellPoint high;
        for (std::size_t axis = 0; axis < centre.size(); ++axis) {
            low[axis] = std::max(centre[axis] - radius, 0);
            high[axis] = std::min(centre[axis] + radius, kCellsPerAxis - 1);
        }
        const std::size_t axis = face / 2;
        // Flattens the cube to one face. Face 3 at radius 2 around green 10 is the plane at green
        // 8. This axis is not clamped, so a face beyond the edge fails the test below and is
        // closed.
        low[axis] = high[axis] = centre[axis] + (face % 2 == 0 ? radius : -radius);
        return low[axis] >= 0 && low[axis] < kCellsPerAxis && Claim(low, high, entry);
    }

    bool Claim(CellPoint low, CellPoint high, std::size_t entry) {
        bool claimed = false;
        for (int red = low[0]; red <= high[0]; ++red) {
            for (int green = low[1]; green <= high[1]; ++green) {
                // The cells are numbered as in Rgb15, red highest, so that its result can index
                // the finished map.
                const auto line = owners_.begin() + (red * kCellsPerAxis + green) * kCellsPerAxis;
                for (int blue = low[2]; blue <= high[2]; ++blue) {
                    if (line[blue] == kUnclaimed) {
                        line[blue] = static_cast<std::int16_t>(entry);
                        claimed = true;
                    }
                }
            }
        }
        return claimed;
    }

    std::span<const Rgb> palette_;
    std::vector<unsigned> openFaces_;  // A bit each for +red, -red, +green, -green, +blue, -blue.
    // 16 bits wide, to hold -1 beside the indices 0 to 255.
    std::vector<std::int16_t> owners_ = std::vector<std::int16_t>(kRgb15Count, kUnclaimed);
};

bool IsLevel(int level) {
    return level >= 0 && level <= kTopLevel;
}

std::uint8_t GreyReach(const IndexMap& greyMap, int level, int step) {
    const auto indexAt = [&](int moved) { return greyMap[static_cast<std::size_t>(level + moved)]; };
    int moved = 0;
    // Stops at the first level with another index, or at the last step within the scale. If 100,
    // 108 and 116 share an index and 124 does not, the reach from 100 is 24.
    while (IsLevel(level + moved + step) && indexAt(moved) == indexAt(0))
        moved += step;
    return static_cast<std::uint8_t>(std::min(std::abs(moved), kLongestReach));
}

std::uint8_t ColourReach(const IndexMap& colourMap, Rgb entry, std::size_t index, std::size_t direction) {
    int reach = 0;
    for (;; reach += kCellLevels) {
        // A set bit moves its channel up, a clear one down, so direction 5 raises red and blue and
        // lowers green.
        const auto moved = [&](int level, unsigned bit) { return direction & bit ? level + reach : level - reach; };
        const WideColour colour{moved(entry.red, 4), moved(entry.green, 2), moved(entry.blue, 1)};
        // Goes on while at least one channel is in range; the others are clamped to the edge.
        const bool inside = IsLevel(colour.red) || IsLevel(colour.green) || IsLevel(colour.blue);
        if (!inside || colourMap[Rgb15(ClampColour(colour))] != index)
            break;
    }
    // A reach of 0, where the entry's own cell belongs to another entry, also gives 0. Otherwise
    // 24 gives 23, and the most is 125.
    return static_cast<std::uint8_t>(std::clamp(reach, 1, kLongestReach) - 1);
}

}  // namespace

IndexMap PaletteGreyMap(std::span<const Rgb> palette) {
    constexpr Rgb kFarFromGrey{255, 0, 0};
    Palette greys(palette.begin(), palette.end());
    // Coloured entries are replaced, not removed, so that the indices still match the palette.
    // Pure red is at least 43350 from any grey in squared distance (at level 85), so a grey within
    // 120 levels wins.
    std::ranges::replace_if(
        greys, [](Rgb entry) { return entry != GreyRgb(entry.red); }, kFarFromGrey);
    IndexMap map;
    for (int level = 0; level < kLevelCount; ++level)
        map.push_back(static_cast<std::uint8_t>(PaletteNearestExact({level, level, level}, greys)));
    return map;
}

Status PaletteInverseMap(const Device& device, IndexMap& map) {
    // Entries past the first 256 are left out, as their index would not fit a byte.
    ColourSpace space{std::span{device.palette}.first(std::min<std::size_t>(device.palette.size(), kLevelCount))};
    // The constructor has claimed radius 0. Growth ends by radius 32, where every face lies
    // outside the 32 cells of its axis.
    for (int radius = 1; space.Grow(radius); ++radius)
        QV_TRY(CheckCancel(device));
    map = space.Owners();
    return Status::Ok;
}

std::vector<DitherReach> GreyDitherReach(std::span<const Rgb> palette, const IndexMap& greyMap) {
    std::vector<DitherReach> reach(palette.size());
    for (std::size_t index = 0; index < palette.size(); ++index) {
        // A coloured entry is measured from its GreyLevel, whichever entry the map gives there.
        reach[index][kBrighter] = GreyReach(greyMap, GreyLevel(palette[index]), kCellLevels);
        reach[index][kDarker] = GreyReach(greyMap, GreyLevel(palette[index]), -kCellLevels);
    }
    return reach;
}

std::vector<DitherReach> ColourDitherReach(std::span<const Rgb> palette, const IndexMap& colourMap) {
    std::vector<DitherReach> reach(palette.size());
    for (std::size_t index = 0; index < palette.size(); ++index)
        for (std::size_t direction = 0; direction < reach[index].size(); ++direction)
            reach[index][direction] = ColourReach(colourMap, palette[index], index, direction);
    return reach;
}

}  // namespace qv
