// Simplifying traced outlines without opening gaps between neighbouring regions.

#pragma once

#include <vector>

#include "raster/stored_rows.h"

namespace qv {

// The pixel corners at which three or more regions meet, or two touch diagonally. Outside the picture is one more
// region.
class Junctions {
public:
    explicit Junctions(const StoredPicture& picture);

    bool Has(Point corner) const { return corners_[corner.y * stride_ + corner.x]; }

private:
    void CompareRows(std::span<const Pixel> above, std::span<const Pixel> below, int y);
    void CompareEnds(std::span<const Pixel> above, std::span<const Pixel> below, int y);

    std::size_t stride_;
    std::vector<bool> corners_;
};

// Keeps the junctions on an outline of level and upright edges, and between them the points that lie far enough from
// their chord: 10 times the squared distance must reach the tolerance. The result runs against the outline's order, and
// ends with its first point.
std::vector<Point> PolygonSplitAndReduce(std::span<const Point> outline, int tolerance, const Junctions& junctions);

}  // namespace qv
