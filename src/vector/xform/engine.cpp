// The engine's chain of matrices.

#include "vector/xform/engine.h"

#include <cmath>
#include <numbers>

#include "vector/geometry/angles.h"

namespace qv {
namespace {

// Builds the matrices that carry source coordinates to the destination and applies them to points,
// sizes and angles. XfNew sets up the base matrix, the vertical flip and the destination's
// operations; block inserts later stack levels in front of the base. A point passes through the
// object's matrix, the levels from the innermost out, the view, the base and the flip. Sizes and
// angles take shorter routes of their own.
Point3F operator*(Point3F a, Point3F b) {
    return {a.x * b.x, a.y * b.y, a.z * b.z};
}

Point3F Flattened(const XfState& engine, Point3F point) {
    return {point.x, point.y, engine.is3D ? point.z : 0};
}

// Subtracts `from`, turns and scales, then adds `to`, so that `from` lands on `to`. Without 3D, z
// is cleared on both sides of the product.
Point3F XfApplyMatrix(const XfState& engine, const XfMatrix& matrix, Point3F point) {
    const Point3F offset{point.x - matrix.from.x, point.y - matrix.from.y, point.z - matrix.from.z};
    const Point3F turned = Multiply(Flattened(engine, offset), matrix.m);
    return Flattened(engine, {turned.x + matrix.to.x, turned.y + matrix.to.y, turned.z + matrix.to.z});
}

Point3F OriginOf(const Device& device) {
    if (device.flags.Has(DeviceFlag::FloatExtents))
        return device.extentOrigin;
    return {static_cast<float>(device.x), static_cast<float>(device.y), 0};
}

Point3F SizeOf(const Device& device) {
    if (device.flags.Has(DeviceFlag::FloatExtents))
        return device.extentSize;
    return {static_cast<float>(device.width), static_cast<float>(device.height), 0};
}

Point3F CentreOf(const Device& source) {
    if (source.flags.Has(DeviceFlag::FloatExtents))
        return {source.centreF.x, source.centreF.y, source.extentOrigin.z};
    return {static_cast<float>(source.centreX), static_cast<float>(source.centreY), 0};
}

// A picture without width or height is not stretched that way.
float Ratio(float to, float from) {
    return std::isnormal(from) ? to / from : 1;
}

XfMatrix BaseMatrix(const Device& source, const Device& dest) {
    const Point3F size = SizeOf(dest);
    const float sx = Ratio(size.x, SizeOf(source).x);
    const float sy = Ratio(size.y, SizeOf(source).y);
    const float sz = source.flags.Has(DeviceFlag::View3D) ? sx : 0;
    const Angle rotation = AngleFromDegrees(TagGetDouble(*dest.tags, dest.key + "ROT"));
    const float cos = CosAngle(rotation);
    const float sin = SinAngle(rotation);

    // Unlike an insert's matrix, this one turns before it scales, so the sine in m[1] goes with sy
    // and not sx.
    XfMatrix base{.m = {cos * sx, sin * sy, 0, -sin * sx, cos * sy, 0, 0, 0, sz},
                  .from = OriginOf(source),
                  .to = {OriginOf(dest).x, OriginOf(dest).y, 0},
                  .scale = {sx, sy, sz},
                  .rotation = rotation};
    // A turn pivots on the middle: the source's centre goes to the centre of the destination,
    // instead of origin to origin.
    if (rotation != 0) {
        base.from = CentreOf(source);
        base.to.x += size.x / 2;
        base.to.y += size.y / 2;
    }
    return base;
}

// The scale that follows that of the inserts.
Point3F FinalScale(const XfState& engine) {
    if (!engine.object)
        return engine.base.scale;
    const Matrix3F& m = engine.object->m;
    return Point3F{m[0], m[4], m[8]} * engine.base.scale;
}

}  // namespace

std::unique_ptr<XfState> XfNew(const Device& source, const Device& dest) {
    auto engine = std::make_unique<XfState>();
    engine->is3D = source.flags.Has(DeviceFlag::View3D);
    engine->base = BaseMatrix(source, dest);
    engine->workLeft = kInsertWork;
    const auto differs = [&](DeviceFlag flag) { return source.flags.Has(flag) != dest.flags.Has(flag); };
    // Subtracting y from this value mirrors it within the destination: with an origin of 10 and a
    // height of 100 it is 120, and y = 10 becomes 110.
    if (differs(DeviceFlag::YDown) || differs(DeviceFlag::YUp))
        engine->flipAxis = 2 * OriginOf(dest).y + SizeOf(dest).y;
    for (const Cap& cap : dest.capList) {
        const auto code = static_cast<std::size_t>(cap.op.Code());
        if (code < kGopCount && !engine->destWords[code])
            engine->destWords[code] = cap.op;
    }
    return engine;
}

Point3F XfTransformPoint(XfState& engine, Point3F point) {
    if (engine.object)
        point = XfApplyMatrix(engine, *engine.object, point);
    // Innermost first, because a level's result is in the units of the level around it.
    // afterInsert is indexed in step with the levels.
    for (std::size_t level = engine.levels.size(); level-- > 0;) {
        point = XfApplyMatrix(engine, engine.levels[level].matrix, point);
        if (engine.afterInsert[level])
            point = XfApplyMatrix(engine, *engine.afterInsert[level], point);
    }
    if (engine.view)
        point = Multiply(Flattened(engine, point), *engine.view);
    point = XfApplyMatrix(engine, engine.base, point);
    if (engine.flipAxis)
        point.y = *engine.flipAxis - point.y;
    // Charges the point to the budget that StgBlockInsert tests.
    if (!engine.levels.empty())
        --engine.workLeft;
    return point;
}

Point3F XfTransformSize(const XfState& engine, Point3F size) {
    // Signs are kept, and the arc handlers read mirroring from them.
    for (std::size_t level = engine.levels.size(); level-- > 0;)
        size = size * engine.levels[level].matrix.scale;
    return Flattened(engine, size * FinalScale(engine));
}

Point3F XfTransformCharSize(const XfState& engine, Point3F size, Angle textAngle) {
    if (engine.levels.size() <= 1)
        return XfTransformSize(engine, size);
    // The text's own angle counts for the innermost level alone. Scales are measured along the
    // turned text: a scale of (2, 1) at a quarter turn multiplies the width by hypot(0, 1) = 1 and
    // the height by 2.
    for (std::size_t level = engine.levels.size(); level-- > 0; textAngle = 0) {
        const XfMatrix& insert = engine.levels[level].matrix;
        const auto angle = static_cast<Angle>(insert.rotation + textAngle + engine.base.rotation);
        size.x *= std::hypot(insert.scale.x * CosAngle(angle), insert.scale.y * SinAngle(angle));
        size.y *= std::hypot(insert.scale.x * SinAngle(angle), insert.scale.y * CosAngle(angle));
    }
    return Flattened(engine, size * FinalScale(engine));
}

Angle XfInsertRotation(const XfState& engine) {
    Angle sum = 0;
    for (const XfLevel& level : engine.levels)
        sum += level.matrix.rotation;
    return sum;
}

Angle XfObjectTurn(const XfState& engine, Angle angle) {
    if (!engine.object)
        return angle;
    const Matrix3F& m = engine.object->m;
    const float cos = CosAngle(angle);
    const float sin = SinAngle(angle);
    // Sends the direction (cos, sin) through the matrix. One that shrinks to zero has no angle, so
    // the old angle is returned.
    const float x = m[0] * cos + m[3] * sin;
    const float y = m[1] * cos + m[4] * sin;
    // Rounded, so that a transform which keeps directions gives back the very angle.
    return x == 0 && y == 0 ? angle : static_cast<Angle>(std::lround(std::atan2(y, x) * kHalfTurn / std::numbers::pi));
}

Angle XfInsertTurn(const XfState& engine, Angle angle) {
    // Mirrors before turning, as InsertMatrix does: 30 degrees with a negative x scale and a
    // quarter turn becomes 180 - 30 + 90 = 240.
    for (auto level = engine.levels.rbegin(); level != engine.levels.rend(); ++level) {
        const XfMatrix& insert = level->matrix;
        if (insert.scale.x < 0)
            angle = static_cast<Angle>(kHalfTurn - angle);
        if (insert.scale.y < 0)
            angle = static_cast<Angle>(-angle);
        angle += insert.rotation;
    }
    return angle;
}

// A negative determinant means that the object's matrix mirrors. A level with exactly one negative
// scale flips the answer, so two mirrors cancel.
bool XfMirrors(const XfState& engine) {
    bool mirrors = false;
    if (engine.object) {
        const Matrix3F& m = engine.object->m;
        mirrors = m[0] * m[4] - m[3] * m[1] < 0;
    }
    for (const XfLevel& level : engine.levels)
        mirrors = mirrors != ((level.matrix.scale.x < 0) != (level.matrix.scale.y < 0));
    return mirrors;
}

}  // namespace qv
