// Turns a polygon into the horizontal spans of its interior, by the even-odd rule.

#pragma once

#include <span>
#include <vector>

#include "picture/ops.h"

namespace qv {

// A side of a polygon that is not horizontal. It covers the rows from `bottom` up to, not
// including, `top`, where `top` is the larger y. A pixel is filled when its centre, the point of its
// coordinates, lies inside the polygon; one on a left or upper side is inside, one on a right or lower
// side is not, so that neighbours neither overlap nor leave a gap.
class ScanEdge {
public:
    ScanEdge(Point from, Point to);

    [[nodiscard]] int Top() const { return top_; }
    [[nodiscard]] int Bottom() const { return bottom_; }
    // The first column at or right of the side's crossing of row y.
    [[nodiscard]] int XAt(int y) const;

private:
    int top_;
    int bottom_;
    int x_;          // At the top.
    int step_;       // Whole pixels of x for each row.
    int remainder_;  // The rest, in units of 1 / (top - bottom).
};

// Kept from polygon to polygon for the sake of its buffers.
class EdgeTable {
public:
    // Keeps the sides that reach into the rows from firstRow up to, not including, endRow.
    void Build(std::span<const Point> polygon, int firstRow, int endRow);

    // Calls paint(left, right, y) for every span; the right column is not part of it.
    template <typename Paint>
    void ForEachSpan(Paint paint) {
        while (AdvanceRow()) {
            for (std::size_t i = 0; i + 1 < crossings_.size(); i += 2)
                paint(crossings_[i], crossings_[i + 1], row_);
        }
    }

private:
    bool AdvanceRow();

    std::vector<ScanEdge> waiting_;  // The next one to become active is the last.
    std::vector<ScanEdge> active_;
    std::vector<int> crossings_;  // Of the current row, from left to right.
    int row_ = 0;
    int firstRow_ = 0;
};

}  // namespace qv
