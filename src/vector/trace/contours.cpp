// Finding the regions of equal pixels in a picture, and their outlines along the pixel edges.

#include "vector/trace/contours.h"

#include <bit>

namespace qv {
namespace {

constexpr int kDirections = 8;
constexpr int kEast = 0;
constexpr int kNorthEast = 1;
constexpr int kNorth = 2;
constexpr int kNorthWest = 3;

// The corners of a pixel in clockwise order. The edge that leaves a corner is known by the same number.
enum Corner { TopLeft, TopRight, BottomRight, BottomLeft, CornerCount };

constexpr Point kCornerOffset[CornerCount] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};

// A move to a neighbouring pixel, and the corner, as each of the two pixels sees it, at which the outline crosses over.
struct Move {
    Point offset;
    Corner leaves;
    Corner enters;
};

constexpr Move kMoves[kDirections] = {
    {{1, 0}, TopRight, TopLeft},      {{1, -1}, TopRight, BottomLeft},    {{0, -1}, TopLeft, BottomLeft},
    {{-1, -1}, TopLeft, BottomRight}, {{-1, 0}, BottomLeft, BottomRight}, {{-1, 1}, BottomLeft, TopRight},
    {{0, 1}, BottomRight, TopRight},  {{1, 1}, BottomRight, TopLeft},
};

Point Moved(Point from, Point offset) {
    return {static_cast<std::int16_t>(from.x + offset.x), static_cast<std::int16_t>(from.y + offset.y)};
}

// Walks along pixel edges and keeps the corners at which it turns.
class EdgeWalk {
public:
    explicit EdgeWalk(std::vector<Point>& outline) : outline_{outline} {}

    // Clockwise, and all the way round when the two corners are the same.
    void Round(Point pixel, int corner, Corner to) {
        do {
            if (std::exchange(lastEdge_, corner) != corner)
                outline_.push_back(Moved(pixel, kCornerOffset[corner]));
            corner = (corner + 1) % CornerCount;
        } while (corner != to);
    }

private:
    std::vector<Point>& outline_;
    int lastEdge_ = BottomLeft;
};

}  // namespace

ContourFinder::ContourFinder(const StoredPicture& picture)
    : picture_{picture}, marks_(MarkIndex(0, picture.height)), row_(picture.width), x_{picture.width} {}

bool ContourFinder::Next(Contour& contour) {
    for (;;) {
        while (x_ < picture_.width) {
            const int x = x_++;
            const bool beginsRun = x == 0 || row_[x] != row_[x - 1];
            if (beginsRun && StartsContour(MakePoint(x, y_), contour))
                return true;
        }
        if (y_ + 1 >= picture_.height)
            return false;
        UnpackRow(picture_.Row(++y_), picture_.bits, row_);
        x_ = 0;
    }
}

bool ContourFinder::StartsContour(Point start, Contour& contour) {
    value_ = row_[start.x];
    if (marks_[MarkIndex(start.x, start.y)] || CanMove(start, kNorth) || CanMove(start, kNorthEast) ||
        CanMove(start, kNorthWest))
        return false;
    const std::optional<Direction> first = NextMove(start, kEast);
    if (first && !FollowBoundary(start, *first))
        return false;
    contour.value = value_;
    contour.outline.clear();
    if (first) {
        MarkAndOutline(start, contour.outline);
    } else {
        EdgeWalk{contour.outline}.Round(start, TopLeft, TopLeft);
        contour.outline.push_back(start);
    }
    return true;
}

// Fills the chain with the moves that lead back to the start. False when the boundary has an earlier pixel.
bool ContourFinder::FollowBoundary(Point start, Direction first) {
    chain_.clear();
    std::pair here{start, first};
    std::pair milestone = here;
    do {
        chain_.push_back(static_cast<std::uint8_t>(here.second));
        const Point next = Moved(here.first, kMoves[here.second].offset);
        if (next.y < start.y || (next.y == start.y && next.x < start.x))
            return false;
        here = {next, *NextMove(next, here.second)};  // The way back is always open.
        // Refused diagonals can lead the walk into a loop that misses the start.
        if (here == milestone && here != std::pair{start, first})
            return false;
        if (std::has_single_bit(chain_.size()))
            milestone = here;
    } while (here != std::pair{start, first});
    return true;
}

// Keeps the outside of the region on the left.
std::optional<ContourFinder::Direction> ContourFinder::NextMove(Point from, Direction last) const {
    const Direction leftmost = last + 1 + last % 2;
    for (int turn = 0; turn < kDirections; ++turn)
        if (const Direction direction = (leftmost + kDirections - turn) % kDirections; CanMove(from, direction))
            return direction;
    return std::nullopt;
}

// A diagonal may not cross one that another contour has taken.
bool ContourFinder::CanMove(Point from, Direction direction) const {
    const Point to = Moved(from, kMoves[direction].offset);
    if (!picture_.Holds(to.x, to.y) || picture_.At(to.x, to.y) != value_)
        return false;
    return direction % 2 == 0 || !marks_[MarkIndex(from.x, to.y)] || !marks_[MarkIndex(to.x, from.y)] ||
           picture_.At(from.x, to.y) != picture_.At(to.x, from.y);
}

void ContourFinder::MarkAndOutline(Point start, std::vector<Point>& outline) {
    EdgeWalk walk{outline};
    Point pixel = start;
    Corner corner = TopLeft;
    for (const Direction direction : chain_) {
        marks_[MarkIndex(pixel.x, pixel.y)] = true;
        walk.Round(pixel, corner, kMoves[direction].leaves);
        pixel = Moved(pixel, kMoves[direction].offset);
        corner = kMoves[direction].enters;
    }
    if (corner != TopLeft)
        walk.Round(start, corner, TopLeft);
}

}  // namespace qv
