// Matrices and boxes of DXF drawings.

#include "readers/cad/dxf/space.h"

#include <cmath>

#include "readers/cad/dxf/groups.h"

namespace qv::dxf {
namespace {

// Works out how the parts of a DXF drawing are turned and how much room they take. The view and
// extrusion matrices are absent where no turn is needed. Boxes are mapped by their corners, and an
// empty box stays empty. Blocks must be given to Define before an Include that needs them; Include
// first merges a block's nested inserts into its contents, then adds the placed result to the
// contents it was handed.
constexpr double kSmallestTilt = 1e-5;
constexpr double kNearPole = 1.0 / 64;
// The outermost insert has depth 0, so ten levels are followed.
constexpr int kMaxInsertDepth = 9;

struct Vector3D {
    double x = 0;
    double y = 0;
    double z = 0;
};

// Not for the null vector.
Vector3D Normalize3D(Vector3D v) {
    const double length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return {v.x / length, v.y / length, v.z / length};
}

Vector3D Cross3D(Vector3D a, Vector3D b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

Matrix3F MatrixOfRows(Vector3D a, Vector3D b, Vector3D c) {
    Matrix3F matrix;
    std::ranges::transform(std::array{a.x, a.y, a.z, b.x, b.y, b.z, c.x, c.y, c.z}, matrix.begin(), DoubleToFloat);
    return matrix;
}

// An axis that nothing has reached stays at 0.
Extents Shifted(const Extents& box, Point3F by) {
    const auto shifted = [](Reach reach, double distance) {
        return reach.IsEmpty() ? Reach{distance, distance} : Reach{reach.low + distance, reach.high + distance};
    };
    return box.IsEmpty() ? box : Extents{shifted(box.x, by.x), shifted(box.y, by.y), shifted(box.z, by.z)};
}

Matrix3F MatrixOf(const op::BlockInsert& insert) {
    const double cos = std::cos(AngleToRadians(insert.rotation));
    const double sin = std::sin(AngleToRadians(insert.rotation));
    const auto [x, y, z] = insert.scale;
    // Each row is where one axis goes, scaled before it is turned: at 90 degrees with scales 2 and
    // 3, x goes to (0, 2, 0) and y to (-3, 0, 0).
    return MatrixOfRows({cos * x, sin * x, 0}, {-sin * y, cos * y, 0}, {0, 0, z});
}

}  // namespace

std::optional<Matrix3F> DxfViewMatrix(Point3F direction) {
    if (direction.x == 0 && direction.y == 0)
        return std::nullopt;
    const Vector3D v = Normalize3D({direction.x, direction.y, direction.z});
    // The sine of the angle between the direction and the z axis. The matrix divides by it, so a
    // value near 0 has to count as a plan view.
    const double s = std::hypot(v.x, v.y);
    if (s <= kSmallestTilt)
        return std::nullopt;
    // The columns point right, up and away from the viewer: seen from (1, 0, 0), the drawing's y
    // runs right and its z up.
    return MatrixOfRows({-v.y / s, -v.x * v.z / s, -v.x}, {v.x / s, -v.y * v.z / s, -v.y}, {0, s, -v.z});
}

std::optional<Matrix3F> DxfExtrusionMatrix(Point3F normal) {
    // This also stops the null vector, which cannot be normalised. A normal of (0, 0, -1) goes on
    // and gives x = (-1, 0, 0) and y = (0, 1, 0).
    if (normal.x == 0 && normal.y == 0 && normal.z >= 0)
        return std::nullopt;
    const Vector3D z = Normalize3D({normal.x, normal.y, normal.z});
    // Close to the z axis a cross product with that axis shrinks towards the null vector, so the y
    // axis is used there.
    const bool nearPole = std::abs(z.x) < kNearPole && std::abs(z.y) < kNearPole;
    const Vector3D x = Normalize3D(Cross3D(nearPole ? Vector3D{0, 1, 0} : Vector3D{0, 0, 1}, z));
    return MatrixOfRows(x, Normalize3D(Cross3D(z, x)), z);
}

Point3F MatApply3F(const Matrix3F& m, Point3F point) {
    // This passes the transposed matrix, which is the inverse only of a pure turn, not of one that
    // scales.
    return Multiply(point, {m[0], m[3], m[6], m[1], m[4], m[7], m[2], m[5], m[8]});
}

Extents MapExtents(const Extents& box, const Matrix3F& matrix) {
    if (box.IsEmpty())
        return box;
    const Reach depth = box.z.IsEmpty() ? Reach{0, 0} : box.z;
    Extents image;
    for (const double x : {box.x.low, box.x.high}) {
        for (const double y : {box.y.low, box.y.high}) {
            for (const double z : {depth.low, depth.high}) {
                const Point3F corner = Multiply({DoubleToFloat(x), DoubleToFloat(y), DoubleToFloat(z)}, matrix);
                image.Add(DoubleToFloat(corner.x), DoubleToFloat(corner.y));
                image.z.Add(DoubleToFloat(corner.z));
            }
        }
    }
    return image;
}

Extents MapExtents(const Extents& box, const op::Transform& transform) {
    const auto [x, y, z] = transform.from;
    return Shifted(MapExtents(Shifted(box, {-x, -y, -z}), transform.matrix), transform.to);
}

std::size_t DxfBlocks::DxfBlockNameIndex(const std::string& name) {
    // The size is taken before the insertion, so the first name gets 0. Include uses the index as
    // a place in blocks_, so names must get theirs in the order in which the blocks are stored.
    return indexByName_.try_emplace(name, indexByName_.size()).first->second;
}

void DxfBlocks::Define(const std::string& name, Block block) {
    if (DxfBlockNameIndex(name) == blocks_.size())
        blocks_.push_back(std::move(block));
}

// Each nested insert is followed once only, so a block that inserts itself ends the search too.
void DxfBlocks::Include(DxfContents& contents, const DxfInsert& insert, int depth) {
    const auto found = indexByName_.find(insert.insert.name);
    if (found == indexByName_.end() || depth > kMaxInsertDepth)
        return;
    Block& block = blocks_[found->second];
    for (const DxfInsert& nested : std::exchange(block.inserts, {}))
        Include(block.contents, nested, depth + 1);

    // The base goes to the origin before scaling and turning, and the position is added after.
    // With base 1, scale 2 and position 10, an x range of 1 to 3 becomes 0 to 2, then 0 to 4, then
    // 10 to 14.
    const Extents aboutBase = Shifted(block.contents.box, {-block.base.x, -block.base.y, -block.base.z});
    const Extents placed = Shifted(MapExtents(aboutBase, MatrixOf(insert.insert)), insert.insert.position);
    contents.box.Add(insert.plane ? MapExtents(placed, *insert.plane) : placed);
    contents.draws = contents.draws || block.contents.draws;
}

}  // namespace qv::dxf
