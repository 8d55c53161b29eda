// Error diffusion from left to right, with the weights 7, 3, 5 and 1 sixteenths.

#include "raster/diffuse.h"

namespace qv {
namespace {

// The shares, in whole levels, in which a black or white pixel passes on its error.
struct GreyShares {
    std::int8_t right;
    std::int8_t belowLeft;
    std::int8_t below;
    std::int8_t belowRight;
};

// No error exceeds 128 either way, so a wanted level lies in -128..383.
constexpr int kLowestWanted = -128;
constexpr auto kSharesByWanted = [] {
    std::array<GreyShares, 2 * kLevelCount> table{};
    int wanted = kLowestWanted;
    for (GreyShares& shares : table) {
        // Levels below the middle become black and owe their whole value; the others become white
        // and owe their distance from 255, as a negative number.
        int error = wanted < kMidLevel ? wanted : wanted - kTopLevel;
        // The error shrinks by one level towards zero. An error of 0 becomes 1, whose shares all
        // shift down to 0.
        error += error > 0 ? -1 : 1;
        // A wanted level of 100 has the error 99 and passes on 43, 18, 30 and 6.
        const auto share = [&](int sixteenths) { return static_cast<std::int8_t>(sixteenths * error >> 4); };
        shares = {share(7), share(3), share(5), share(1)};
        ++wanted;
    }
    return table;
}();

template <class Lookup>
void DiffuseColours(std::array<int, 3>* owed, std::span<const Rgb> palette, std::span<Pixel> row, Lookup lookup) {
    ErrorSpreader red;
    ErrorSpreader green;
    ErrorSpreader blue;
    for (Pixel& value : row) {
        auto& left = owed[-1];
        auto& own = *owed++;
        const Rgb colour = RgbOf(value);
        // The debts in own must be read before Spread replaces them with those for the next row.
        const Rgb wanted{red.Wanted(colour.red, own[0]), green.Wanted(colour.green, own[1]),
                         blue.Wanted(colour.blue, own[2])};
        value = lookup(wanted);
        // An index beyond the palette counts as a perfect match, so it passes on no new error.
        const Rgb chosen = value < palette.size() ? palette[value] : wanted;
        red.Spread(wanted.red - chosen.red, left[0], own[0]);
        green.Spread(wanted.green - chosen.green, left[1], own[1]);
        blue.Spread(wanted.blue - chosen.blue, left[2], own[2]);
    }
}

}  // namespace

void DiffuseColourRow(RasterPlan& plan, std::span<const Rgb> palette, std::span<Pixel> row) {
    auto* owed = ErrorRow(plan.errors.colour, row.size());
    // With a grey map only red is looked up, so the row should hold greys.
    if (plan.greyMap.empty())
        DiffuseColours(owed, palette, row, [map = plan.colourMap.data()](Rgb colour) { return map[Rgb15(colour)]; });
    else
        DiffuseColours(owed, palette, row, [map = plan.greyMap.data()](Rgb colour) { return map[colour.red]; });
}

void DiffuseGreyRow(RasterPlan& plan, Pixel black, Pixel white, std::span<Pixel> row) {
    std::int16_t* owed = ErrorRow(plan.errors.grey, row.size());
    // The pointer is moved to the entry for level 0, so that negative wanted levels can index the
    // table directly.
    const GreyShares* sharesOf = &kSharesByWanted[-kLowestWanted];
    std::ptrdiff_t fromLeft = 0;
    int fromAboveLeft = 0;
    int owedToLeft = 0;
    for (Pixel& value : row) {
        const std::ptrdiff_t wanted = static_cast<int>(value) + *owed + fromLeft;
        const GreyShares& shares = sharesOf[wanted];
        value = static_cast<Pixel>(wanted);
        fromLeft = shares.right;
        // The sum for the column to the left is complete only now. Writing one column late also
        // leaves this column's old debt intact until it has been read.
        owed++ [-1] = static_cast<std::int16_t>(owedToLeft + shares.belowLeft);
        owedToLeft = shares.below + fromAboveLeft;
        fromAboveLeft = shares.belowRight;
    }
    // The last column has no right neighbour to add a share, and its own share to the lower right
    // is dropped.
    owed[-1] = static_cast<std::int16_t>(owedToLeft);
    // The row holds wanted levels until here. The cast restores the sign of negative ones, which
    // would otherwise compare as huge and turn white.
    for (Pixel& value : row)
        value = static_cast<int>(value) < kMidLevel ? black : white;
}

}  // namespace qv
