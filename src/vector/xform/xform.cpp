// Building and applying the fixed-point affine transform.

#include "vector/xform/xform.h"

#include <cmath>
#include <tuple>

#include "vector/geometry/angles.h"

namespace qv {
namespace {

// An affine transform is kept here in two forms: elements of a mantissa and a shift, worth
// mantissa / 2^shift, and doubles in xform.real. Composing runs five steps in turn, and each
// updates both forms. When points and vectors are mapped, xform.precision picks the form: the real
// one rounds once to the nearest integer, the other rounds each product down.
constexpr std::int16_t kFractionShift = 14;  // For values below 1.
constexpr std::int16_t kMixedShift = 8;      // For values below kMixedLimit.
constexpr std::int32_t kMixedLimit = 128;
constexpr std::int32_t kMixedDecimals = 1000;
constexpr std::int32_t kMaxMantissa = 32767;

// Rounds toward minus infinity.
std::int64_t Times(std::int64_t value, XformElem elem) {
    const std::int64_t product = value * elem.mantissa;
    // A shift of 1 turns -3 into -2, not -1. Negative shifts belong to large elements and
    // multiply.
    return elem.shift >= 0 ? product >> elem.shift : product << -elem.shift;
}

// Storing loses precision, so an element that keeps its value keeps its form.
void Store(XformElem& elem, double value) {
    if (static_cast<float>(value) != XformElemToFloat(elem))
        elem = XformFloatToElem(static_cast<float>(value));
}

// Replaces every row (a, b) by (a * xx + b * yx, a * xy + b * yy).
void Multiply(Xform& xform, double xx, double yx, double xy, double yy) {
    for (XformRow* row : {&xform.fromX, &xform.fromY, &xform.translation}) {
        // Both values are read before either is stored, since the second result still needs the
        // old a.
        const double a = XformElemToFloat(row->x);
        const double b = XformElemToFloat(row->y);
        Store(row->x, a * xx + b * yx);
        Store(row->y, a * xy + b * yy);
    }
    XformReal& real = xform.real;
    // The pair on the right is complete before std::tie assigns, so *b is computed from the old
    // *a.
    for (auto [a, b] : {std::pair{&real.xx, &real.xy}, {&real.yx, &real.yy}, {&real.tx, &real.ty}})
        std::tie(*a, *b) = std::pair{*a * xx + *b * yx, *a * xy + *b * yy};
}

void Scale(Xform& xform, const XformSteps& steps) {
    Multiply(xform, steps.scaleX, 0, 0, steps.scaleY);
}

void ShearX(Xform& xform, const XformSteps& steps) {
    Multiply(xform, 1, steps.shearX, 0, 1);
}

void ShearY(Xform& xform, const XformSteps& steps) {
    Multiply(xform, 1, 0, steps.shearY, 1);
}

void Rotate(Xform& xform, const XformSteps& steps) {
    const double radians = steps.degrees * kTwoPi / 360;
    // A point turns to (x cos - y sin, x sin + y cos): 90 degrees take (1, 0) to (0, 1).
    Multiply(xform, std::cos(radians), -std::sin(radians), std::sin(radians), std::cos(radians));
}

void Translate(Xform& xform, const XformSteps& steps) {
    Store(xform.translation.x, XformElemToFloat(xform.translation.x) + steps.moveX);
    Store(xform.translation.y, XformElemToFloat(xform.translation.y) + steps.moveY);
    xform.real.tx += steps.moveX;
    xform.real.ty += steps.moveY;
}

std::int64_t Nearest(double value) {
    // Halves go up, also below zero: 2.5 gives 3 and -2.5 gives -2.
    return Saturate<std::int64_t>(std::floor(value + 0.5));
}

}  // namespace

Xform XformCreate(const XformSteps& steps) {
    Xform xform;
    xform.angle = AngleFromDegrees(steps.degrees);
    XformCompose(xform, steps);
    return xform;
}

void XformCompose(Xform& xform, const XformSteps& steps) {
    // The order matters: the move comes last, so it is neither scaled nor turned. xform.angle is
    // not updated here; XformCreate sets it.
    for (const auto step : {Scale, ShearX, ShearY, Rotate, Translate})
        step(xform, steps);
}

Xform XformCreateRev(const XformSteps& steps) {
    Xform xform;
    xform.angle = AngleFromDegrees(-steps.degrees);
    XformComposeRev(xform, steps);
    return xform;
}

void XformComposeRev(Xform& xform, const XformSteps& steps) {
    // With the steps in opposite order, a composition is undone by negated moves, shears and
    // degrees and inverted scales, but for rounding. The caller supplies those values; Rotate
    // turns by steps.degrees as given.
    for (const auto step : {Translate, Rotate, ShearY, ShearX, Scale})
        step(xform, steps);
}

XformElem XformFloatToElem(float value) {
    if (value == 0)
        return {};
    std::int32_t whole = Saturate<std::int32_t>(value);
    if (whole == 0)
        return {Saturate<std::int16_t>(value * (1 << kFractionShift)), kFractionShift};
    if (whole > -kMixedLimit && whole < kMixedLimit) {
        const auto decimals = static_cast<std::int32_t>(double{value} * kMixedDecimals);
        // Only three decimals count: 1.2345 becomes 1234, then 1234 * 256 / 1000 = 315, worth
        // about 1.2305. The largest case, 127.999, gives 32767 and just fits 16 bits.
        return {static_cast<std::int16_t>(decimals * (1 << kMixedShift) / kMixedDecimals), kMixedShift};
    }
    std::int16_t shift = 0;
    // From 128 up the fraction is dropped, and halving makes the rest fit: 100000 becomes 25000
    // with a shift of -2.
    for (; whole > kMaxMantissa || whole < -kMaxMantissa; whole >>= 1)
        --shift;
    return {static_cast<std::int16_t>(whole), shift};
}

float XformElemToFloat(XformElem elem) {
    return std::ldexp(static_cast<float>(elem.mantissa), -elem.shift);
}

WidePoint XformVector(const Xform& xform, WidePoint vector) {
    if (xform.precision == XformPrecision::Real) {
        const XformReal& real = xform.real;
        const auto x = static_cast<double>(vector.x);
        const auto y = static_cast<double>(vector.y);
        return {Nearest(x * real.xx + y * real.yx), Nearest(x * real.xy + y * real.yy)};
    }
    // The translation is left out. Each product is rounded down by itself, so (3, 3) with both
    // factors 0.5 gives 1 + 1 = 2, where the real form gives 3.
    return {Times(vector.x, xform.fromX.x) + Times(vector.y, xform.fromY.x),
            Times(vector.x, xform.fromX.y) + Times(vector.y, xform.fromY.y)};
}

std::pair<double, double> XformRealPoint(const Xform& xform, double x, double y) {
    const XformReal& real = xform.real;
    return {x * real.xx + y * real.yx + real.tx, x * real.xy + y * real.yy + real.ty};
}

WidePoint XformPointWide(const Xform& xform, Point point) {
    if (xform.precision == XformPrecision::Real) {
        const auto [x, y] = XformRealPoint(xform, point.x, point.y);
        return {Nearest(x), Nearest(y)};
    }
    // The translation is rounded down on its own, 2.75 to 2, before it is added.
    const WidePoint translation{Times(1, xform.translation.x), Times(1, xform.translation.y)};
    return XformVector(xform, Widen(point)) + translation;
}

Point XformPoint(const Xform& xform, Point point) {
    return Narrow(XformPointWide(xform, point));
}

}  // namespace qv
