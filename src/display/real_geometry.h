// Rounding, and the extents of turned rectangles, in double precision.

#pragma once

#include <cmath>

#include "base/numeric.h"

namespace qv {

struct RealPoint {
    double x = 0;
    double y = 0;
};

struct RealExtents {
    double width = 0;
    double height = 0;

    friend bool operator==(const RealExtents&, const RealExtents&) = default;
};

// Halves go away from zero; what does not fit is clamped.
constexpr int RoundReal(double value) {
    return Saturate<int>(value < 0 ? value - 0.5 : value + 0.5);
}

// The bounds of a rectangle that is turned by the angle with this sine and cosine.
inline RealExtents ExtentsRotate(double sine, double cosine, RealExtents size) {
    const double s = std::abs(sine);
    const double c = std::abs(cosine);
    return {c * size.width + s * size.height, c * size.height + s * size.width};
}

// The inverse. Near a diagonal the bounds say nothing of the shape, which then comes from `ratio`, height to width.
inline RealExtents ExtentsUnrotate(double sine, double cosine, RealExtents bounds, double ratio) {
    constexpr double kNearDiagonal = 0.1;
    const double s = std::abs(sine);
    const double c = std::abs(cosine);
    if (std::abs(c - s) < kNearDiagonal) {
        const double width = bounds.width / (c + ratio * s);
        return {width, width * ratio};
    }
    const double width = (bounds.width * c - bounds.height * s) / (c * c - s * s);
    return {width, s > c ? (bounds.width - width * c) / s : (bounds.height - width * s) / c};
}

// Counter-clockwise where y runs down.
constexpr RealPoint RotatePoint(double sine, double cosine, RealPoint point) {
    return {point.x * cosine + point.y * sine, point.y * cosine - point.x * sine};
}

}  // namespace qv
