// Angles, rounding and turning of vectors in floating point.

#pragma once

#include <cstdint>
#include <numbers>

#include "picture/primitives.h"

namespace qv {

// Radians in a turn. The short value shows in rounded coordinates, so it is not std::numbers::pi.
constexpr double kTwoPi = 6.2831853;

enum class YAxis { Up, Down };

struct Vec2 {
    float x = 0;
    float y = 0;
};

// The nearest whole degree, halves up.
constexpr float AngleToWholeDegrees(Angle angle) {
    return static_cast<float>((angle * 360 + kHalfTurn) / kFullTurn);
}

// The same in radians, as text is turned.
constexpr double AngleToWholeDegreeRadians(Angle angle) {
    return DegreesToRadians(AngleToWholeDegrees(angle));
}

constexpr int kTenthsPerTurn = 3600;

// The same in tenths of a degree.
constexpr int AngleToTenths(Angle angle) {
    return static_cast<int>(AngleToWholeDegrees(angle)) * 10;
}

constexpr bool IsQuarterTurnMultiple(Angle angle) {
    return angle % kQuarterTurn == 0;
}

float SinAngle(Angle angle);
float CosAngle(Angle angle);

// The direction of (x, y) in radians, from 0 up to a turn. The null vector points at three quarters.
float AngleOf(float x, float y);

bool IsNearZero(float value);

// Halves round away from zero; what does not fit is clamped.
std::int16_t RoundToInt(float value);
std::int32_t RoundToInt2(float value);

constexpr std::int16_t RoundToShort(double value) {
    return Saturate<std::int16_t>(value < 0 ? value - 0.5 : value + 0.5);
}

// The point at a distance along a line through `origin` at that angle, rounded. Characters placed by their advances
// are each placed from the start of the text, so that rounding does not add up along it.
Point AlongLine(Point origin, double radians, YAxis yAxis, double distance);

// Turns (x, y) by minus the angle that has this cosine and sine.
constexpr Vec2 VecRotate(float x, float y, float cos, float sin) {
    return {x * cos + y * sin, y * cos - x * sin};
}

// The same in double precision.
constexpr std::pair<double, double> RotateXY(double x, double y, double cos, double sin) {
    return {x * cos + y * sin, y * cos - x * sin};
}

// Turns (x, y) by plus that angle.
constexpr void VecRotateInPlace(float& x, float& y, float cos, float sin) {
    const Vec2 turned = VecRotate(x, y, cos, -sin);
    x = turned.x;
    y = turned.y;
}

}  // namespace qv
