// Angles, rounding and turning of vectors in floating point.

#include "vector/geometry/angles.h"

#include <cmath>
#include <numbers>

#include "base/numeric.h"

namespace qv {
namespace {

// Bridges Angle values, radians and floating-point vectors, and brings results back to integer
// coordinates with rounding and clamping.
constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kZeroTolerance = 0.0001f;

}  // namespace

float SinAngle(Angle angle) {
    return static_cast<float>(std::sin(AngleToRadians(angle)));
}

float CosAngle(Angle angle) {
    return static_cast<float>(std::cos(AngleToRadians(angle)));
}

float AngleOf(float x, float y) {
    // Vectors within the tolerance of an axis get the exact quarter turn, tested on x first.
    if (IsNearZero(x))
        return y > 0 ? kPi / 2 : 3 * kPi / 2;
    if (IsNearZero(y))
        return x > 0 ? 0 : kPi;
    const double angle = std::atan2(double{y}, double{x});
    // atan2 answers from minus half a turn to half a turn, so negative results move up by a turn:
    // (1, -1) gives -pi/4 and becomes 7pi/4.
    return static_cast<float>(angle < 0 ? angle + 2 * kPi : angle);
}

bool IsNearZero(float value) {
    return std::abs(value) < kZeroTolerance;
}

std::int16_t RoundToInt(float value) {
    return Saturate<std::int16_t>(std::round(value));
}

std::int32_t RoundToInt2(float value) {
    return Saturate<std::int32_t>(std::round(value));
}

Point AlongLine(Point origin, double radians, YAxis yAxis, double distance) {
    const double up = distance * std::sin(radians);
    // Where y grows downward, a positive angle still leads up: distance 10 at pi/2 from (0, 0)
    // gives (0, -10).
    return MakePoint(std::round(origin.x + distance * std::cos(radians)),
                     std::round(origin.y + (yAxis == YAxis::Down ? -up : up)));
}

}  // namespace qv
