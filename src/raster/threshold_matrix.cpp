// The cells of thresholds by which pictures are dithered and halftoned.

#include "raster/threshold_matrix.h"

#include <algorithm>

namespace qv {
namespace {

constexpr int kSmallestSide = 2;
constexpr int kLargestSide = 40;
constexpr int kLevels = 256;

// A quarter of a halftone cell. It is numbered in L-shaped strips, each a column and then a row, from the right
// inwards.
struct Quadrant {
    int left;
    int firstRow;  // The row of the first strip.
    int rowStep;   // +1 when the strips move downwards, -1 upwards.
    int number;    // The first cell's; the others follow in steps of 2 * rowStep.
};

void NumberQuadrant(ThresholdMatrix& matrix, Quadrant quadrant) {
    const int width = static_cast<int>(matrix.width);
    const int height = static_cast<int>(matrix.height);
    const auto place = [&](int column, int row) {
        const int cell = (quadrant.firstRow + row * quadrant.rowStep) * width + quadrant.left + column;
        matrix.cells[static_cast<std::size_t>(cell)] =
            static_cast<std::uint8_t>(quadrant.number * kLevels / (width * height));
        quadrant.number += 2 * quadrant.rowStep;
    };
    for (int strip = 0; strip < std::min(width, height) / 2; ++strip) {
        const int stripColumn = width / 2 - 1 - strip;
        for (int row = strip; row < height / 2; ++row)
            place(stripColumn, row);
        for (int column = stripColumn - 1; column >= 0; --column)
            place(column, strip);
    }
}

int EvenSide(int side) {
    side = std::clamp(side, kSmallestSide, kLargestSide);
    return side + side % 2;
}

}  // namespace

ThresholdMatrix BayerMatrix() {
    // clang-format off
    return {8, 8, {  0, 128,  32, 160,   8, 136,  40, 168,
                   192,  64, 224,  96, 200,  72, 232, 104,
                    48, 176,  16, 144,  56, 184,  24, 152,
                   240, 112, 208,  80, 248, 120, 216,  88,
                    12, 140,  44, 172,   4, 132,  36, 164,
                   204,  76, 236, 108, 196,  68, 228, 100,
                    60, 188,  28, 156,  52, 180,  20, 148,
                   252, 124, 220,  92, 244, 116, 212,  84}};
    // clang-format on
}

ThresholdMatrix HalftoneMatrix(int width, int height) {
    width = EvenSide(width);
    height = EvenSide(height);
    const int half = width * height / 2;
    ThresholdMatrix matrix{static_cast<unsigned>(width), static_cast<unsigned>(height), {}};
    matrix.cells.resize(matrix.width * matrix.height);
    NumberQuadrant(matrix, {0, height / 2 - 1, -1, half - 2});
    NumberQuadrant(matrix, {width / 2, height - 1, -1, half - 1});
    NumberQuadrant(matrix, {width / 2, 0, +1, half});
    NumberQuadrant(matrix, {0, height / 2, +1, half + 1});
    return matrix;
}

}  // namespace qv
