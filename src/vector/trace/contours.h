// Finding the regions of equal pixels in a picture, and their outlines along the pixel edges.

#pragma once

#include <optional>
#include <vector>

#include "raster/stored_rows.h"

namespace qv {

struct Contour {
    Pixel value = 0;

    // Pixel corners, clockwise from the top left of the region's first pixel. Only a lone pixel repeats that corner.
    std::vector<Point> outline;
};

// Gives the outer boundary of each region once, from the top down, so that a hole comes after the region around it.
class ContourFinder {
public:
    // No side of the picture may exceed the range of a Point.
    explicit ContourFinder(const StoredPicture& picture);

    // False when there are no more.
    bool Next(Contour& contour);

private:
    // A chain code: 0 is east, and each further one an eighth of a turn counter-clockwise.
    using Direction = int;

    bool StartsContour(Point start, Contour& contour);
    bool FollowBoundary(Point start, Direction first);
    std::optional<Direction> NextMove(Point from, Direction last) const;
    bool CanMove(Point from, Direction direction) const;
    std::size_t MarkIndex(int x, int y) const { return static_cast<std::size_t>(y) * picture_.width + x; }
    void MarkAndOutline(Point start, std::vector<Point>& outline);

    const StoredPicture& picture_;
    std::vector<bool> marks_;  // The boundary pixels of the contours found so far.
    std::vector<Pixel> row_;   // The row being searched, and the next column in it.
    int y_ = -1;
    int x_;
    Pixel value_ = 0;  // Of the region being followed.
    std::vector<std::uint8_t> chain_;
};

}  // namespace qv
