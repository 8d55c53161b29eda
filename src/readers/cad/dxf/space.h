// The geometry of a DXF drawing's space: views, the planes of entities, and the boxes of blocks.

#pragma once

#include <unordered_map>

#include "picture/ops_3d.h"
#include "readers/cad/extents.h"

namespace qv::dxf {

// The matrix that looks at the drawing from that direction; nothing for a plan view.
std::optional<Matrix3F> DxfViewMatrix(Point3F direction);

// From the plane with that normal to the drawing, by the arbitrary-axis rule; nothing for the drawing's own plane.
std::optional<Matrix3F> DxfExtrusionMatrix(Point3F normal);

// The matrix times the point as a column, which undoes a turn that Multiply makes.
Point3F MatApply3F(const Matrix3F& matrix, Point3F point);

// The box of the corners' images.
Extents MapExtents(const Extents& box, const Matrix3F& matrix);

// The same where the transform moves the points from one place to another as well.
Extents MapExtents(const Extents& box, const op::Transform& transform);

struct DxfInsert {
    op::BlockInsert insert;
    std::optional<Matrix3F> plane;
};

// What the drawing, or one of its blocks, holds.
struct DxfContents {
    Extents box;
    bool draws = false;
};

// Follows inserts into their blocks, which may be defined in any order.
class DxfBlocks {
public:
    struct Block {
        Point3F base;
        DxfContents contents;
        std::vector<DxfInsert> inserts;  // Those that are not part of `contents` yet.
    };

    // The index of the first block of that name; a new name gets the next.
    std::size_t DxfBlockNameIndex(const std::string& name);

    // Of two blocks with one name the first counts.
    void Define(const std::string& name, Block block);

    // Adds the inserted block's contents, scaled, turned and moved.
    void Include(DxfContents& contents, const DxfInsert& insert, int depth = 0);

private:
    std::unordered_map<std::string, std::size_t> indexByName_;
    std::vector<Block> blocks_;
};

}  // namespace qv::dxf
