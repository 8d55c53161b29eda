// Ordered dither and halftoning by the plan's matrix of thresholds.

#include "raster/dither.h"

#include <bit>

namespace qv {
namespace {

constexpr int kNeutralThreshold = 126;
constexpr int kReachShift = 7;  // The full reach applies 128 away from the neutral threshold.

Pixel DitherPixelGrey(const RasterPlan& plan, int threshold, Rgb colour) {
    const int level = GreyLevel(colour);
    const int push = threshold - kNeutralThreshold;
    const int reach = plan.ditherReach[plan.greyMap[static_cast<std::size_t>(level)]][push >= 0 ? kBrighter : kDarker];
    return plan.greyMap[ClampLevel(level + (push * reach >> kReachShift))];
}

// Moves the colour along one of the diagonals of the colour cube.
Pixel DitherPixelInvMap(const RasterPlan& plan, int threshold, Rgb colour) {
    constexpr unsigned kOpposite = 7;
    int push = threshold - kNeutralThreshold;
    unsigned rising = 4u * (colour.red >= kMidLevel) + 2u * (colour.green >= kMidLevel) + (colour.blue >= kMidLevel);
    if (push < 0)
        rising ^= kOpposite;
    if (std::popcount(rising) % 2 == 0)
        push = -push;
    const int reach = plan.ditherReach[plan.colourMap[Rgb15(colour)]][push < 0 ? rising ^ kOpposite : rising];
    const int move = push * reach >> kReachShift;
    const auto moved = [&](int level, unsigned bit) { return ClampLevel(rising & bit ? level + move : level - move); };
    return plan.colourMap[Rgb15({moved(colour.red, 4), moved(colour.green, 2), moved(colour.blue, 1)})];
}

// A regular cube of colours whose level 0 is the brightest. A value v has level (Top - v) / Step.
template <int Levels, int Top, int Step>
Pixel DitherPixelCube(const RasterPlan& plan, int threshold, Rgb colour) {
    const int offset =
        Levels == 2 ? static_cast<std::int8_t>(threshold) : (threshold - kNeutralThreshold) / (Levels - 1);
    const auto level = [&](int value) {
        const bool pure =
            value == 0 || value == kTopLevel;  // These are in the cube, and an offset would only speckle them.
        return static_cast<std::size_t>(Top - (pure ? value : ClampLevel(value + offset))) / Step;
    };
    return plan.snapTable[level(colour.red) + Levels * (level(colour.green) + Levels * level(colour.blue))];
}

// Replaces each value of the row by `decide(threshold, value)`, for thresholds that repeat after `period` columns.
template <class ThresholdAt, class Decide>
void ApplyThresholds(std::span<Pixel> row, std::size_t period, ThresholdAt thresholdAt, Decide decide) {
    std::array<int, 256> tile;
    const std::size_t tileWidth = std::min(tile.size() / period * period, row.size());
    for (std::size_t column = 0; column < tileWidth; ++column)
        tile[column] = column < period ? thresholdAt(static_cast<unsigned>(column)) : tile[column - period];
    for (std::size_t start = 0; start < row.size(); start += tileWidth) {
        const auto part = row.subspan(start, std::min(tileWidth, row.size() - start));
        std::transform(part.begin(), part.end(), tile.begin(), part.begin(),
                       [&](Pixel value, int threshold) { return decide(threshold, value); });
    }
}

enum class MatrixOrder { Straight, Transposed };

template <auto DitherOne, MatrixOrder Order>
void DitherWith(const RasterPlan& plan, unsigned x, unsigned y, std::span<Pixel> row) {
    const ThresholdMatrix& matrix = plan.thresholds;
    constexpr bool kStraight = Order == MatrixOrder::Straight;
    ApplyThresholds(
        row, kStraight ? matrix.width : matrix.height,
        [&](unsigned column) { return kStraight ? matrix.At(x + column, y) : matrix.At(y, x + column); },
        [&](int threshold, Pixel colour) { return DitherOne(plan, threshold, RgbOf(colour)); });
}

using RowDitherer = void (*)(const RasterPlan&, unsigned x, unsigned y, std::span<Pixel> row);

RowDitherer ChooseDitherer(const RasterPlan& plan, int depth) {
    if (!plan.greyMap.empty())
        return DitherWith<DitherPixelGrey, MatrixOrder::Straight>;
    switch (plan.snapTable.empty() ? 0 : depth) {
    case 3:
    case 4: return DitherWith<DitherPixelCube<2, 255, 128>, MatrixOrder::Transposed>;
    case 5: return DitherWith<DitherPixelCube<3, 318, 128>, MatrixOrder::Transposed>;
    case 6: return DitherWith<DitherPixelCube<4, 296, 85>, MatrixOrder::Transposed>;
    case 7: return DitherWith<DitherPixelCube<5, 286, 64>, MatrixOrder::Transposed>;
    case 8: return DitherWith<DitherPixelCube<6, 281, 51>, MatrixOrder::Transposed>;
    default: return DitherWith<DitherPixelInvMap, MatrixOrder::Straight>;
    }
}

}  // namespace

Pixel DitherPixel(const RasterPlan& plan, int x, int y, Rgb colour) {
    if (plan.ditherReach.empty())
        return 0;
    const int threshold = plan.thresholds.At(static_cast<unsigned>(x), static_cast<unsigned>(y));
    return plan.greyMap.empty() ? DitherPixelInvMap(plan, threshold, colour) : DitherPixelGrey(plan, threshold, colour);
}

void DitherRow(const RasterPlan& plan, int depth, int x, int y, std::span<Pixel> row) {
    // Each pixel takes the threshold of the column after its own.
    ChooseDitherer(plan, depth)(plan, static_cast<unsigned>(x + 1), static_cast<unsigned>(y), row);
}

void HalftoneRow(const ThresholdMatrix& matrix, Pixel black, Pixel white, int x, int y, std::span<Pixel> row) {
    // Large cells reach the threshold 255, which would put a dot into pure white.
    const auto thresholdAt = [&](unsigned column) {
        return std::min<int>(matrix.At(static_cast<unsigned>(x) + column, static_cast<unsigned>(y)), kTopLevel - 1);
    };
    ApplyThresholds(row, matrix.width, thresholdAt,
                    [=](int threshold, Pixel level) { return threshold < static_cast<int>(level) ? white : black; });
}

}  // namespace qv
