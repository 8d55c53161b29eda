// The fixed-point affine transform: built once from reals, then applied to points with integers only.

#pragma once

#include <cstdint>
#include <utility>

#include "picture/primitives.h"

namespace qv {

// One coefficient, worth mantissa / 2^shift.
struct XformElem {
    std::int16_t mantissa = 0;
    std::int16_t shift = 0;

    bool operator==(const XformElem&) const = default;
};

// What one input contributes to the output's x and y.
struct XformRow {
    XformElem x;
    XformElem y;
};

// The coefficients as composed, which the elements approximate: x' = xx x + yx y + tx, y' = xy x + yy y + ty.
struct XformReal {
    double xx = 1;
    double xy = 0;
    double yx = 0;
    double yy = 1;
    double tx = 0;
    double ty = 0;
};

// How a transform maps points. Fixed: with its elements, each term rounded toward minus infinity. Real: with the
// coefficients as composed, the sum rounded to the nearest unit, so that the ends of a range map onto the ends of the
// range it is scaled to.
enum class XformPrecision { Fixed, Real };

// The identity by default.
struct Xform {
    XformRow fromX{.x = {1, 0}, .y = {}};
    XformRow fromY{.x = {}, .y = {1, 0}};
    XformRow translation;
    Angle angle = 0;  // The rotation asked for at creation, for those who need it as a number.
    XformReal real;
    XformPrecision precision = XformPrecision::Fixed;
};

// Operations on a point, in the order in which XformCompose applies them.
struct XformSteps {
    float scaleX = 1;
    float scaleY = 1;
    float shearX = 0;  // x += shearX * y
    float shearY = 0;  // y += shearY * x
    float degrees = 0;
    float moveX = 0;
    float moveY = 0;
};

Xform XformCreate(const XformSteps& steps);

// Appends the steps to what the transform already does. Its angle stays.
void XformCompose(Xform& xform, const XformSteps& steps);

// The same with the steps in reverse order. XformCreateRev records the negated angle.
Xform XformCreateRev(const XformSteps& steps);
void XformComposeRev(Xform& xform, const XformSteps& steps);

XformElem XformFloatToElem(float value);
float XformElemToFloat(XformElem elem);

// A point between two steps of a calculation, not yet confined to 16 bits.
struct WidePoint {
    std::int64_t x = 0;
    std::int64_t y = 0;

    friend constexpr WidePoint operator+(WidePoint a, WidePoint b) { return {a.x + b.x, a.y + b.y}; }
    friend constexpr WidePoint operator-(WidePoint a, WidePoint b) { return {a.x - b.x, a.y - b.y}; }
};

constexpr WidePoint Widen(Point point) {
    return {point.x, point.y};
}

constexpr Point Narrow(WidePoint point) {
    return MakePoint(point.x, point.y);
}

// The image of a displacement: the translation is left out. Rounded as the transform's precision says.
WidePoint XformVector(const Xform& xform, WidePoint vector);

// The image of a point with the real coefficients, unrounded, whatever the precision.
std::pair<double, double> XformRealPoint(const Xform& xform, double x, double y);

WidePoint XformPointWide(const Xform& xform, Point point);

// The image of a point, clamped to the coordinate range.
Point XformPoint(const Xform& xform, Point point);

}  // namespace qv
