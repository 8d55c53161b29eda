// Cohen-Sutherland line clipping and Sutherland-Hodgman polygon clipping, written once for both kinds of point.

#include "vector/geometry/clip.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "base/numeric.h"
#include "vector/geometry/angles.h"

namespace qv {
namespace {

// Clips segments and outlines against a rectangle that may be turned, and cuts long polygons into
// shorter pieces. A Frame first turns the points so that the rectangle stands upright; the
// clipping happens there, and what is left is turned back. Segments have one end after the other
// pulled in by outcodes, while outlines pass the four sides in turn. PolyBand and PolySplit are
// built on ClipPolygon with upright regions. Whole-number points are intersected in 64 bits and
// saturated on the way back.
constexpr int kMaxLinePasses = 3;  // For one end; a segment that passes outside a corner would go on for ever.
constexpr double kSamePointTolerance = 0.001;
constexpr std::size_t kMinPolygonPoints = 3;

template <class P>
using Coordinate = decltype(P::x);

// The type in which intersections are worked out.
template <class P>
using Wide = std::conditional_t<std::is_integral_v<Coordinate<P>>, std::int64_t, float>;

template <class P, class T>
Coordinate<P> ToCoordinate(T value) {
    if constexpr (std::is_integral_v<Coordinate<P>>)
        return Saturate<Coordinate<P>>(value);
    else
        return static_cast<float>(value);
}

// A point turned into or out of a frame lands on the nearest whole one.
template <class P>
Coordinate<P> Turned(double value) {
    if constexpr (std::is_integral_v<Coordinate<P>>)
        return ToCoordinate<P>(std::round(value));
    else
        return static_cast<float>(value);
}

template <class P>
bool SamePoint(const P& a, const P& b) {
    // For whole coordinates this means equality, as they differ by 0 or by at least 1. A float
    // point's z is not compared.
    return std::abs(a.x - b.x) < kSamePointTolerance && std::abs(a.y - b.y) < kSamePointTolerance;
}

// One side of the rectangle: the line on which the coordinate `across` has the value `at`.
template <class P>
struct Side {
    // Member pointers let the same steps serve all four sides: x is across and y along for the
    // left and right ones, and the reverse for the other two.
    Coordinate<P> P::*across;
    Coordinate<P> P::*along;
    Coordinate<P> at;
    int inward;  // +1 when larger values are inside, else -1.

    // Positive inside, 0 on the line.
    Wide<P> Depth(const P& point) const { return (Wide<P>(point.*across) - at) * Wide<P>(inward); }

    // Where the edge from `from` meets the line, measured back from `to`.
    P Crossing(const P& from, P to) const {
        // From (0, 0) to (10, 20) with the line at 4, rise is 20 and run 10, so along becomes 20 +
        // 20 * (4 - 10) / 10 = 8. Run is never 0 here, because ClipToSide calls this only when the
        // two depths differ.
        const Wide<P> rise = Wide<P>(to.*along) - from.*along;
        const Wide<P> run = Wide<P>(to.*across) - from.*across;
        // Must come before the next assignment, since it still needs the old `across` of `to`.
        to.*along = ToCoordinate<P>(to.*along + rise * (Wide<P>(at) - to.*across) / run);
        to.*across = at;
        return to;
    }
};

template <class P>
P Intersect(const P& a, P b, Coordinate<P> P::*across, Coordinate<P> P::*along, Coordinate<P> at) {
    // An edge parallel to the line has no crossing, and the division below would be by 0. The
    // unchanged point stays outside, and PullInside then gives up after its passes.
    if (a.*across == b.*across)
        return b;
    // The mean of both `along` values, each weighted by the other end's distance from the line.
    // For (0, 0), (10, 20) and 4 the sum is 4 * 20 + 6 * 0 = 80, and 80 / 10 = 8. Whole numbers
    // truncate the final quotient, whereas Crossing truncates only the offset from `to`, so the
    // two may differ by one.
    const Wide<P> sum = (Wide<P>(at) - a.*across) * b.*along + (Wide<P>(b.*across) - at) * a.*along;
    b.*along = ToCoordinate<P>(sum / (Wide<P>(b.*across) - a.*across));
    b.*across = at;
    return b;
}

// A coordinate that is not a number counts as below the minimum.
template <class P>
unsigned Outcode(const P& point, const P& min, const P& max) {
    return (point.x >= min.x ? 0 : kBelowMinX) | (point.x > max.x ? kAboveMaxX : 0) |
           (point.y > max.y ? kAboveMaxY : 0) | (point.y >= min.y ? 0 : kBelowMinY);
}

// The coordinates in which a region is an upright rectangle.
template <class P>
class Frame {
public:
    explicit Frame(const BasicClipRegion<P>& region)
        : turned_{!IsQuarterTurnMultiple(region.angle)}, centre_{region.centre} {
        // Enter uses the cosine and sine, so they have to be set before the corners go through it.
        if (turned_) {
            cos_ = std::cos(AngleToRadians(region.angle));
            sin_ = std::sin(AngleToRadians(region.angle));
        }
        min = Enter(region.corner1);
        max = Enter(region.corner2);
        // The corners come in any order, and turning can also change which of them is smaller on
        // an axis, so each axis is sorted by itself.
        if (min.x > max.x)
            std::swap(min.x, max.x);
        if (min.y > max.y)
            std::swap(min.y, max.y);
    }

    // In a turned frame the centre is the origin; otherwise points keep their coordinates. Whole
    // points are rounded here and again in Leave, so a point that nothing clipped may still come
    // back a unit away.
    P Enter(P point) const {
        if (turned_) {
            const double x = double(point.x) - centre_.x;
            const double y = double(point.y) - centre_.y;
            point.x = Turned<P>(x * cos_ + y * sin_);
            point.y = Turned<P>(y * cos_ - x * sin_);
        }
        return point;
    }

    P Leave(P point) const {
        if (turned_) {
            // Both formulas need the old coordinates, so these are copied before point.x is
            // overwritten.
            const double x = point.x;
            const double y = point.y;
            point.x = Turned<P>(x * cos_ - y * sin_ + centre_.x);
            point.y = Turned<P>(x * sin_ + y * cos_ + centre_.y);
        }
        return point;
    }

    unsigned CodeOf(const P& point) const { return Outcode(point, min, max); }

    P min;
    P max;

private:
    bool turned_;
    P centre_;
    double cos_ = 1;
    double sin_ = 0;
};

// Slides `end` toward `anchor` until it is inside; false when it never gets there.
template <class P>
bool PullInside(const P& anchor, P& end, const Frame<P>& frame) {
    // A pull onto one side can leave the end outside another, so the code is worked out anew
    // before each test. In a rectangle from 0 to 10, with the anchor at (5, 5), the end (20, 30)
    // is pulled to y = 10 and lands on (8, 10), already inside.
    for (int pass = 0; pass < kMaxLinePasses && frame.CodeOf(end) != 0; ++pass) {
        if (frame.CodeOf(end) & kBelowMinY)
            end = Intersect(anchor, end, &P::y, &P::x, frame.min.y);
        if (frame.CodeOf(end) & kAboveMaxY)
            end = Intersect(anchor, end, &P::y, &P::x, frame.max.y);
        if (frame.CodeOf(end) & kBelowMinX)
            end = Intersect(anchor, end, &P::x, &P::y, frame.min.x);
        if (frame.CodeOf(end) & kAboveMaxX)
            end = Intersect(anchor, end, &P::x, &P::y, frame.max.x);
    }
    return frame.CodeOf(end) == 0;
}

template <class P>
bool ClipSegment(P& start, P& end, const BasicClipRegion<P>& region) {
    const Frame<P> frame{region};
    P a = frame.Enter(start);
    P b = frame.Enter(end);
    // A shared bit means that both ends lie beyond the same side. `b` is pulled in first and then
    // serves, already clipped, as the anchor for `a`. The caller's points are written only after
    // both pulls succeed.
    if ((frame.CodeOf(a) & frame.CodeOf(b)) || !PullInside(a, b, frame) || !PullInside(b, a, frame))
        return false;
    start = frame.Leave(a);
    end = frame.Leave(b);
    return true;
}

template <class P>
void Close(std::vector<P>& points) {
    // Does nothing to a list that is already closed, so it can be applied after every step.
    if (!points.empty() && !SamePoint(points.front(), points.back()))
        points.push_back(points.front());
}

// Both lists are closed.
template <class P>
std::vector<P> ClipToSide(const std::vector<P>& points, const Side<P>& side) {
    std::vector<P> kept;
    // The first point is compared with itself, which is neither entering nor leaving. Its real
    // predecessor is dealt with at the end of the list, where the closing point completes the last
    // edge.
    const P* previous = points.data();
    for (const P& point : points) {
        const Wide<P> before = side.Depth(*previous);
        const Wide<P> now = side.Depth(point);
        // Depths of -3 then +2 keep the crossing and the point; +2 then -3 keep the crossing
        // alone. A point on the line counts as inside, so going out from depth 0 needs no
        // crossing: that point has been kept already.
        const bool enters = before < 0 && now >= 0;
        const bool leaves = before > 0 && now <= 0;
        if (enters || leaves)
            kept.push_back(side.Crossing(*previous, point));
        if (now >= 0 && !leaves)
            kept.push_back(point);
        previous = &point;
    }
    // The first point may have been cut away, and the next side relies on a closed list.
    Close(kept);
    return kept;
}

template <class P>
std::vector<P> ClipOutline(std::span<const P> outline, const BasicClipRegion<P>& region) {
    const Frame<P> frame{region};
    std::vector<P> points;
    points.reserve(outline.size() + 1);
    // Starts with every bit set, so that only bits common to all points survive. With no points at
    // all it stays nonzero, and the empty outline returns early.
    unsigned sharedCode = ~0u;
    unsigned anyCode = 0;
    for (const P& point : outline) {
        const unsigned code = frame.CodeOf(points.emplace_back(frame.Enter(point)));
        sharedCode &= code;
        anyCode |= code;
    }
    if (sharedCode != 0)
        return {};

    Close(points);
    // Each side works on the closed result of the one before. A polygon that a cut divides stays
    // one list, its parts joined by edges along the side. When every code is 0 the points need no
    // cutting.
    if (anyCode != 0) {
        points = ClipToSide(points, {&P::x, &P::y, frame.min.x, +1});
        points = ClipToSide(points, {&P::x, &P::y, frame.max.x, -1});
        points = ClipToSide(points, {&P::y, &P::x, frame.min.y, +1});
        points = ClipToSide(points, {&P::y, &P::x, frame.max.y, -1});
    }
    // The closing point is included in this count.
    if (points.size() < kMinPolygonPoints)
        return {};
    for (P& point : points)
        point = frame.Leave(point);
    return points;
}

}  // namespace

unsigned ClipOutcode(Point point, Point min, Point max) {
    return Outcode(point, min, max);
}

Point ClipIntersectX(Point a, Point b, std::int16_t x) {
    return Intersect(a, b, &Point::x, &Point::y, x);
}

Point ClipIntersectY(Point a, Point b, std::int16_t y) {
    return Intersect(a, b, &Point::y, &Point::x, y);
}

bool ClipLine(Point& start, Point& end, const ClipRegion& region) {
    return ClipSegment(start, end, region);
}

bool ClipLineF(Point3F& start, Point3F& end, const ClipRegionF& region) {
    return ClipSegment(start, end, region);
}

std::vector<Point> ClipPolygon(std::span<const Point> points, const ClipRegion& region) {
    return ClipOutline(points, region);
}

std::vector<Point3F> ClipPolygonF(std::span<const Point3F> points, const ClipRegionF& region) {
    return ClipOutline(points, region);
}

namespace {

// Halves the piece across the longer side of its box, and each half again, until they fit.
void CutInHalves(std::vector<Point> piece, std::size_t pointLimit, std::vector<std::vector<Point>>& pieces) {
    const Rect box = BoundsOf(piece);
    const int width = box.right - box.left;
    const int height = box.bottom - box.top;
    if (piece.size() <= pointLimit) {
        pieces.push_back(std::move(piece));
        return;
    }
    // Edges that cross a unit square many times leave it filled, or nearly so.
    if (width <= 1 && height <= 1) {
        pieces.push_back({MakePoint(box.left, box.top), MakePoint(box.right, box.top), MakePoint(box.right, box.bottom),
                          MakePoint(box.left, box.bottom), MakePoint(box.left, box.top)});
        return;
    }
    const Point min{box.left, box.top};
    const Point max{box.right, box.bottom};
    // Both halves include the dividing line, so no gap opens between them: a box 9 wide and 4 high
    // from (0, 0) is cut into x from 0 to 4 and from 4 to 9. The longer side is at least 2 here,
    // so each half is shorter along it and the recursion ends.
    const Point cut =
        width >= height ? MakePoint(box.left + width / 2, box.bottom) : MakePoint(box.right, box.top + height / 2);
    const Point across = width >= height ? MakePoint(cut.x, box.top) : MakePoint(box.left, cut.y);
    for (const ClipRegion& half : {ClipRegion{min, cut}, ClipRegion{across, max}}) {
        if (std::vector<Point> part = ClipPolygon(piece, half); !part.empty())
            CutInHalves(std::move(part), pointLimit, pieces);
    }
}

}  // namespace

// Sorts the points' rows and starts a new band at every `step`-th of them. Points that share a row
// cannot be parted this way, so a band may exceed the limit.
std::vector<std::vector<Point>> PolyBand(std::span<const Point> points, std::size_t pointLimit) {
    std::vector<std::int16_t> rows;
    for (const Point point : points)
        rows.push_back(point.y);
    std::ranges::sort(rows);

    // A third of the limit is left for the points that clipping adds.
    const std::size_t step = pointLimit - pointLimit / 3;
    std::vector<std::vector<Point>> bands;
    for (std::size_t first = 0; first < rows.size(); first += step) {
        // Each band reaches one row above its first point and one below the next band's first, so
        // neighbours overlap by two rows.
        const int top = rows[first] - 1;
        const int bottom = (first + step < rows.size() ? rows[first + step] : rows.back()) + 1;
        const ClipRegion band{MakePoint(INT16_MIN, top), MakePoint(INT16_MAX, bottom)};
        if (std::vector<Point> piece = ClipPolygon(points, band); !piece.empty())
            bands.push_back(std::move(piece));
    }
    return bands;
}

// Pieces come out band by band. The limit counts closing points, and the unit square that
// CutInHalves may put in a piece's place has five points whatever the limit.
std::vector<std::vector<Point>> PolySplit(std::span<const Point> points, std::size_t pointLimit) {
    std::vector<std::vector<Point>> pieces;
    for (std::vector<Point>& band : PolyBand(points, pointLimit))
        CutInHalves(std::move(band), pointLimit, pieces);
    return pieces;
}

}  // namespace qv
