// The cells of thresholds by which pictures are dithered and halftoned.

#pragma once

#include <cstdint>
#include <vector>

namespace qv {

struct ThresholdMatrix {
    unsigned width = 1;
    unsigned height = 1;
    std::vector<std::uint8_t> cells{0};  // Row by row.

    // The threshold of a pixel when the cell tiles the picture.
    std::uint8_t At(unsigned x, unsigned y) const { return cells[y % height * width + x % width]; }
};

// The 8 x 8 ordered-dither matrix: 0 to 252 in steps of 4.
ThresholdMatrix BayerMatrix();

// A screen of two growing dots. Each side is brought into 2..40 and made even.
ThresholdMatrix HalftoneMatrix(int width, int height);

}  // namespace qv
