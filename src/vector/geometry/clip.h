// Clipping of segments and polygons against a rectangle, for 16-bit points and for float points.

#pragma once

#include <span>
#include <vector>

#include "picture/primitives.h"

namespace qv {

// A rectangle given by two opposite corners in any order. Unless the angle is a multiple of a quarter turn, its
// sides are turned by that angle about the centre. A float point's z rides along unclipped.
template <class P>
struct BasicClipRegion {
    P corner1{};
    P corner2{};
    Angle angle = 0;
    P centre{};
};

using ClipRegion = BasicClipRegion<Point>;
using ClipRegionF = BasicClipRegion<Point3F>;

// The bits of an outcode. A point on an edge is inside and has none.
constexpr unsigned kBelowMinX = 1;
constexpr unsigned kAboveMaxX = 2;
constexpr unsigned kAboveMaxY = 4;
constexpr unsigned kBelowMinY = 8;

unsigned ClipOutcode(Point point, Point min, Point max);

// The point of the line through a and b at the given coordinate, truncated toward zero; b when there is none.
Point ClipIntersectX(Point a, Point b, std::int16_t x);
Point ClipIntersectY(Point a, Point b, std::int16_t y);

// Shortens the segment to its visible part. Returns false, and changes nothing, when no part is visible.
bool ClipLine(Point& start, Point& end, const ClipRegion& region);
bool ClipLineF(Point3F& start, Point3F& end, const ClipRegionF& region);

// The part of a polygon inside the region, with its first point repeated at the end; empty when nothing is left.
std::vector<Point> ClipPolygon(std::span<const Point> points, const ClipRegion& region);
std::vector<Point3F> ClipPolygonF(std::span<const Point3F> points, const ClipRegionF& region);

// Cuts a polygon into slightly overlapping horizontal bands that each hold about `pointLimit` points at most.
std::vector<std::vector<Point>> PolyBand(std::span<const Point> points, std::size_t pointLimit);

// Cuts a polygon into bands, and those that are still too long across as well, until every piece holds at most
// `pointLimit` points. A piece of one unit square that no cut can shorten becomes that square.
std::vector<std::vector<Point>> PolySplit(std::span<const Point> points, std::size_t pointLimit);

}  // namespace qv
