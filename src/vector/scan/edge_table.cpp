// Edge building and the walk over a polygon's rows.

#include "vector/scan/edge_table.h"

#include <algorithm>
#include <cstdint>

namespace qv {

ScanEdge::ScanEdge(Point from, Point to)
    : top_{std::max(from.y, to.y)}, bottom_{std::min(from.y, to.y)}, x_{from.y > to.y ? from.x : to.x} {
    const int run = from.y > to.y ? to.x - from.x : from.x - to.x;
    step_ = run / (top_ - bottom_);
    remainder_ = run % (top_ - bottom_);
}

// Computed from the top, not stepped, so that a strip of the page need not walk the rows beyond
// it. The crossing is rounded up: a pixel whose centre lies on the edge is on its right.
int ScanEdge::XAt(int y) const {
    const int rows = top_ - y;
    const int height = top_ - bottom_;
    const int rounding = remainder_ > 0 ? height - 1 : 0;
    const std::int64_t fraction = (std::int64_t{rows} * remainder_ + rounding) / height;
    return x_ + rows * step_ + static_cast<int>(fraction);
}

void EdgeTable::Build(std::span<const Point> polygon, int firstRow, int endRow) {
    waiting_.clear();
    active_.clear();
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const Point from = polygon[i];
        const Point to = polygon[i + 1 < polygon.size() ? i + 1 : 0];
        if (from.y != to.y && std::max(from.y, to.y) > firstRow && std::min(from.y, to.y) < endRow)
            waiting_.emplace_back(from, to);
    }
    std::sort(waiting_.begin(), waiting_.end(), [](const ScanEdge& a, const ScanEdge& b) { return a.Top() < b.Top(); });
    firstRow_ = firstRow;
    row_ = waiting_.empty() ? firstRow : std::min(endRow, waiting_.back().Top());
}

bool EdgeTable::AdvanceRow() {
    if (--row_ < firstRow_)
        return false;
    for (; !waiting_.empty() && waiting_.back().Top() > row_; waiting_.pop_back())
        active_.push_back(waiting_.back());
    std::erase_if(active_, [this](const ScanEdge& edge) { return edge.Bottom() > row_; });

    crossings_.clear();
    for (const ScanEdge& edge : active_)
        crossings_.push_back(edge.XAt(row_));
    std::sort(crossings_.begin(), crossings_.end());
    return !active_.empty() || !waiting_.empty();
}

}  // namespace qv
