// What scaling carries from one band of a picture to the next, so that the result does not depend on the banding.

#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "raster/band_access.h"

namespace qv {

constexpr std::int64_t DivideDown(std::int64_t dividend, std::int64_t divisor) {
    return dividend / divisor - (dividend % divisor < 0);
}

// An extent of `from` pixels becomes one of `to` pixels. Both are positive.
struct ScaleRatio {
    std::int64_t from = 1;
    std::int64_t to = 1;

    // What lies far outside any picture stays so, without overflowing in later sums.
    int Map(std::int64_t position) const {
        constexpr std::int64_t kFar = 1 << 29;
        return static_cast<int>(std::clamp(DivideDown(position * to, from), -kFar, kFar));
    }

    bool operator==(const ScaleRatio&) const = default;
};

// Tells whether a band is the one that follows the last.
class BandSequence {
public:
    bool Continues(const Band& band, ScaleRatio ratio) {
        const BandSequence last = *this;
        x0_ = band.x;
        x1_ = band.EndColumn();
        nextRow_ = band.firstRow;
        ratio_ = ratio;
        const bool continues = *this == last;
        nextRow_ = band.EndRow();
        return continues;
    }

    bool operator==(const BandSequence&) const = default;

private:
    int x0_ = 0;
    int x1_ = 0;
    int nextRow_ = 0;
    ScaleRatio ratio_;
};

// The source column of each destination column.
struct ColumnChoice {
    ScaleRatio ratio;
    std::vector<std::uint32_t> columns;
};

struct RowReplication {
    BandSequence sequence;
    int firstRow = 0;  // Of the picture.
    std::vector<Pixel> lastRow;
};

struct RowMerging {
    BandSequence sequence;
    std::vector<Pixel> previous;  // The last row handed on.
    std::vector<Pixel> merged;    // The row in the making.
};

struct SmoothScaling {
    BandSequence sequence;
    int nextRow = 0;                     // Of the destination.
    std::int64_t rowLeft = 0;            // Of the destination row in the making, which is `from` units high.
    std::vector<std::uint8_t> previous;  // The last two source rows at the destination's width, channel by channel.
    std::vector<std::uint8_t> current;
    std::vector<std::uint64_t> sums;
};

struct ScalerState {
    ColumnChoice columns;
    RowReplication replication;
    RowMerging merging;
    SmoothScaling smooth;
};

}  // namespace qv
