// Simplifying traced outlines without opening gaps between neighbouring regions.

#include "vector/trace/generalise.h"

#include <cstdlib>
#include <tuple>

namespace qv {
namespace {

// Thins outlines so that regions sharing a boundary keep the same points along it. Junctions
// compares the picture's rows once and marks the corners that must stay; PolygonSplitAndReduce
// breaks an outline at those corners and, between them, keeps points far from the chord. The
// Junctions must come from the picture in which the outline was traced, because corners are looked
// up by its width.
constexpr int kMeasurePerSquarePixel = 10;
constexpr std::int64_t kLargestExactCross = 10000;

// A row beyond the top or the bottom edge, which changes wherever the picture's own row does.
std::vector<Pixel> Unlike(std::vector<Pixel> row) {
    for (Pixel& value : row)
        ++value;
    return row;
}

// Four pixels with at most two values that do not lie crosswise have no junction between them.
bool IsJunction(Pixel aboveLeft, Pixel aboveRight, Pixel belowLeft, Pixel belowRight) {
    // Rows 1 1 over 2 2 give two changes, 1 1 over 2 3 give three, and 1 2 over 2 1 give four.
    const int changes =
        (aboveLeft != aboveRight) + (aboveRight != belowRight) + (belowRight != belowLeft) + (belowLeft != aboveLeft);
    return changes > 2;
}

std::vector<Point> SplitAtJunctions(std::span<const Point> outline, const Junctions& junctions) {
    const auto toward = [](int from, int to) { return from + (to > from) - (to < from); };
    std::vector<Point> points;
    for (std::size_t index = 0; index < outline.size(); ++index) {
        const Point end = outline[(index + 1) % outline.size()];
        // The end is left out because it opens the next edge. From (0,0) to (4,0) with a junction
        // at (2,0), this adds (0,0) and (2,0).
        for (Point at = outline[index]; at != end; at = MakePoint(toward(at.x, end.x), toward(at.y, end.y)))
            if (at == outline[index] || junctions.Has(at))
                points.push_back(at);
    }
    return points;
}

std::uint32_t DistanceMeasure(Point point, Point from, Point to) {
    const std::int64_t dx = to.x - from.x;
    const std::int64_t dy = to.y - from.y;
    const std::int64_t px = point.x - from.x;
    const std::int64_t py = point.y - from.y;
    // A loop with a single fixed point is measured from that point back to itself, where the
    // division below would be by zero.
    if (from == to)
        return Saturate<std::uint32_t>(px * px + py * py);
    const std::int64_t cross = dx * py - dy * px;
    const std::int64_t squaredLength = dx * dx + dy * dy;
    // From (0,0) to (2,2), the point (1,0) has a cross product of -2 and measures 10 * 4 / 8 = 5.
    // The largest products would overflow 64 bits when multiplied by ten, so those go through
    // double.
    if (std::abs(cross) <= kLargestExactCross)
        return Saturate<std::uint32_t>(kMeasurePerSquarePixel * cross * cross / squaredLength);
    return Saturate<std::uint32_t>(static_cast<double>(cross * cross) / static_cast<double>(squaredLength) *
                                   kMeasurePerSquarePixel);
}

// Of the points after `first` and before `last`, the farthest from their chord, if it is far enough. Ties are settled
// by position, so that the two regions that share a boundary simplify it alike.
std::optional<std::size_t> FarthestBetween(std::span<const Point> points, std::size_t first, std::size_t last,
                                           std::uint32_t tolerance) {
    const auto after = [&](std::size_t index) { return index + 1 == points.size() ? 0 : index + 1; };
    std::optional<std::size_t> farthest;
    // Coordinates of -1 let a point that just reaches the tolerance win, and the floor of 1 drops
    // points on the chord.
    std::tuple best{std::max(tolerance, 1u), std::int16_t{-1}, std::int16_t{-1}};
    for (std::size_t index = after(first); index != last; index = after(index)) {
        const Point point = points[index];
        if (const std::tuple rank{DistanceMeasure(point, points[first], points[last]), point.x, point.y}; rank > best) {
            best = rank;
            farthest = index;
        }
    }
    return farthest;
}

}  // namespace

Junctions::Junctions(const StoredPicture& picture)
    : stride_(picture.width + 1), corners_(stride_ * (picture.height + 1)) {
    std::vector<Pixel> above(picture.width);
    std::vector<Pixel> row(picture.width);
    for (int y = 0; y < picture.height; ++y) {
        UnpackRow(picture.Row(y), picture.bits, row);
        // One bit allows two values, so three cannot meet between inner rows, and just the ends on
        // the picture's edge are compared.
        if (y == 0)
            CompareRows(Unlike(row), row, y);
        else if (picture.bits == 1)
            CompareEnds(above, row, y);
        else
            CompareRows(above, row, y);
        above.swap(row);
    }
    CompareRows(above, Unlike(above), picture.height);
}

void Junctions::CompareRows(std::span<const Pixel> above, std::span<const Pixel> below, int y) {
    CompareEnds(above, below, y);
    for (std::size_t x = 1; x < below.size(); ++x)
        if (IsJunction(above[x - 1], above[x], below[x - 1], below[x]))
            corners_[y * stride_ + x] = true;
}

void Junctions::CompareEnds(std::span<const Pixel> above, std::span<const Pixel> below, int y) {
    corners_[y * stride_] = above.front() != below.front();
    corners_[y * stride_ + below.size()] = above.back() != below.back();
}

std::vector<Point> PolygonSplitAndReduce(std::span<const Point> outline, int tolerance, const Junctions& junctions) {
    const std::vector<Point> points = SplitAtJunctions(outline, junctions);
    std::vector<std::size_t> pending;
    for (std::size_t index = 0; index < points.size(); ++index)
        if (junctions.Has(points[index]))
            pending.push_back(index);
    if (pending.empty())
        pending.push_back(0);

    // The stack holds rising indexes, so work starts with the stretch that wraps round from the
    // last junction to the first. Junctions at 0, 4 and 7 give 7 to 0, then 4 to 7, then 0 to 4.
    std::size_t reached = pending.front();
    std::vector<Point> kept{points[reached]};
    while (!pending.empty()) {
        // No measure reaches a negative tolerance.
        if (const auto farthest =
                FarthestBetween(points, pending.back(), reached, static_cast<std::uint32_t>(tolerance))) {
            pending.push_back(*farthest);
        } else {
            reached = pending.back();
            pending.pop_back();
            kept.push_back(points[reached]);
        }
    }
    return kept;
}

}  // namespace qv
