// The operators of drawings in real coordinates: the float forms of the 2-D operators, solids, blocks and matrices.

#pragma once

#include "picture/ops.h"

namespace qv {

// The word of an operator whose points are Point3F.
constexpr OpWord Float3D(Gop code) {
    return {code, PointFormat::Float, Dimensions::Three};
}

// The word of an operator whose sizes are floats.
constexpr OpWord Float2D(Gop code) {
    return {code, PointFormat::Float};
}

struct Box3F {
    Point3F min;
    Point3F max;

    static void Fields(auto& box, auto& io) { io(box.min, box.max); }
};

// All zeros for no points.
Box3F BoundsOf(std::span<const Point3F> points);

// Three rows of three. A point is a row vector: row 0 is the image of the x axis.
using Matrix3F = std::array<float, 9>;

constexpr Matrix3F kIdentityMatrix{1, 0, 0, 0, 1, 0, 0, 0, 1};

constexpr Point3F Multiply(Point3F p, const Matrix3F& m) {
    return {m[0] * p.x + m[3] * p.y + m[6] * p.z, m[1] * p.x + m[4] * p.y + m[7] * p.z,
            m[2] * p.x + m[5] * p.y + m[8] * p.z};
}

namespace op {

template <Gop code>
struct Point3FOp {
    Point3F to;

    static constexpr OpWord kWord = Float3D(code);
    static void Fields(auto& op, auto& io) { io(op.to); }
};

using MoveTo3F = Point3FOp<Gop::MoveTo>;
using LineTo3F = Point3FOp<Gop::LineTo>;

template <Gop code>
struct Poly3F {
    Box3F bounds;
    std::vector<Point3F> points;

    static constexpr OpWord kWord = Float3D(code);
    static void Fields(auto& op, auto& io) {
        const std::size_t count = io.Count(op.points);
        io(op.bounds);
        io.Items(op.points, count);
    }
};

using Polygon3F = Poly3F<Gop::Polygon>;
using Polyline3F = Poly3F<Gop::Polyline>;

// As Arc.
struct ArcF {
    Angle rotation = 0;
    Angle skew = kQuarterTurn;
    Angle start = 0;
    Angle end = 0;
    float rx = 0;
    float ry = 0;

    static constexpr OpWord kWord = Float2D(Gop::Arc);
    static void Fields(auto& op, auto& io) { io(op.rotation, op.skew, op.start, op.end, op.rx, op.ry); }
};

struct CharSizeF {
    float width = 0;
    float height = 0;

    static constexpr OpWord kWord = Float2D(Gop::CharSize);
    static void Fields(auto& op, auto& io) { io(op.width, op.height); }
};

struct LineWidthF {
    float value = 0;

    static constexpr OpWord kWord = Float2D(Gop::LineWidth);
    static void Fields(auto& op, auto& io) { io(op.value); }
};

// A quadrilateral drawn at the elevation and again `thickness` above it. The corners' own z is not used.
struct ExtrudedQuad {
    float elevation = 0;
    float thickness = 0;
    std::array<Point3F, 4> corners;

    static constexpr OpWord kWord = Float3D(Gop::ExtrudedQuad);
    static void Fields(auto& op, auto& io) { io(op.elevation, op.thickness, op.corners); }
};

// An arc drawn at the height of the base and again at that of the top; all of the ellipse when start equals end.
struct Cylinder {
    Angle start = 0;
    Angle end = 0;
    float rx = 0;
    float ry = 0;
    Point3F base;
    Point3F top;

    static constexpr OpWord kWord = Float3D(Gop::Cylinder);
    static void Fields(auto& op, auto& io) { io(op.start, op.end, op.rx, op.ry, op.base, op.top); }
};

// A polyline with a width and a thickness.
struct ExtrudedPoly {
    float elevation = 0;  // 0 stands for the smallest z of the bounds.
    float thickness = 0;
    float startWidth = 0;  // At the first vertex.
    float endWidth = 0;    // At every other.
    std::int16_t closed = 0;
    Polyline3F line;

    static constexpr OpWord kWord = Float3D(Gop::ExtrudedPoly);
    static void Fields(auto& op, auto& io) {
        io(op.elevation, op.thickness, op.startWidth, op.endWidth, op.closed, op.line);
    }
};

// A grid of points, joined along its rows and its columns.
struct Mesh {
    static constexpr std::uint16_t kClosedColumns = 1;
    static constexpr std::uint16_t kClosedRows = 2;

    std::uint16_t rows = 0;
    std::uint16_t columns = 0;
    std::uint16_t flags = 0;
    std::vector<Point3F> points;  // Row after row.

    static constexpr OpWord kWord = Float3D(Gop::Mesh);
    static void Fields(auto& op, auto& io) {
        io(op.rows, op.columns, op.flags);
        io.Items(op.points, std::size_t{op.rows} * op.columns);
    }
};

// The operators up to the next BlockEnd are drawn only where the block is inserted.
struct BlockDef {
    Point3F base;
    std::string name;

    static constexpr OpWord kWord = Gop::BlockDef;
    static void Fields(auto& op, auto& io) {
        io(op.base);
        io.Text(op.name);
    }
};

using BlockEnd = Bare<Gop::BlockEnd>;

struct BlockInsert {
    Point3F position;  // Where the block's base point goes.
    Point3F scale{1, 1, 1};
    Angle rotation = 0;
    std::string name;

    static constexpr OpWord kWord = Gop::BlockInsert;
    static void Fields(auto& op, auto& io) {
        io(op.position, op.scale, op.rotation);
        io.Text(op.name);
    }
};

// Sets or withdraws a matrix that maps a point p to (p - from) * matrix + to.
struct Transform {
    static constexpr float kView = 0;          // Applies to everything that follows, after the inserts.
    static constexpr float kBeginObject = 10;  // Applies before the inserts.
    static constexpr float kEndObject = -10;
    static constexpr float kBeginInsert = 11;  // Applies right after the next insert's own matrix.
    static constexpr float kEndInsert = -11;

    Matrix3F matrix = kIdentityMatrix;
    Point3F from;
    Point3F to;
    float kind = kView;
    std::array<std::uint8_t, 10> padding{};

    static constexpr OpWord kWord = Gop::Transform;
    static void Fields(auto& op, auto& io) { io(op.matrix, op.from, op.to, op.kind, op.padding); }
};

}  // namespace op

// The geometry of a move, line, polygon, polyline, arc, pie, closed arc, curve or character size in any point format.
struct PointRecord {
    std::array<std::uint16_t, 4> words{};  // The angles in front of an arc's points.
    std::vector<Point3F> points;           // Radii and sizes count as points; a polygon's bounding box does not.
};

// BadOperator for another operator or an invalid point format, Corrupt when the data is too short.
Status ReadPointRecord(OpView op, PointRecord& record);

// Integer formats take the coordinates truncated and clamped. OutOfBounds when one operator cannot hold the points.
Status WritePointRecord(OpStream& stream, OpWord word, std::span<const Point3F> points,
                        std::span<const std::uint16_t> words = {});

// The most points that one Polygon or Polyline of this word holds.
std::size_t MaxPolyPoints(OpWord word);

// As CheckOp, for an operator of this file or one with a point format; Ok for any other.
Status CheckOp3D(OpView op);

}  // namespace qv
