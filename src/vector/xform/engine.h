// The block and transform engine: carries drawings with real or 3-D coordinates, and with inserted blocks, through a
// chain of float matrices.

#pragma once

#include <map>
#include <memory>
#include <unordered_map>

#include "picture/device.h"
#include "picture/ops_3d.h"

namespace qv {

struct XlatState;

constexpr std::size_t kMaxInsertDepth = 9;

// Blocks that each insert the next many times would make a small file cost without bound. So inserts may read this
// many operators, some seconds of work, and more for each operator that the source itself holds.
constexpr std::int64_t kInsertWork = 64'000'000;

// Maps a point p to (p - from) * m + to.
struct XfMatrix {
    Matrix3F m = kIdentityMatrix;
    Point3F from;
    Point3F to;
    Point3F scale{1, 1, 1};  // What sizes are multiplied by.
    Angle rotation = 0;
};

// The attributes that a block can inherit. Outside any block, inheriting gives these first values.
struct XfAttributes {
    std::int16_t lineColour = 7;
    std::int16_t lineStyle = kSolidLine;
};

// An insert whose block is being drawn.
struct XfLevel {
    XfMatrix matrix;
    OpPosition returnTo = 0;
    bool isDimension = false;  // Its block inherits from further out.
    XfAttributes attributes;
};

struct XfBlock {
    Point3F base;
    OpPosition firstOp = 0;
};

// The operators that an insert of each block reads: the block's own and, for each of its inserts, what that one reads.
// They are counted before any is drawn, so that a drawing which would multiply past its bound ends at once. Blocks not
// defined yet, nested too deep or inserted in themselves count only as far as they are known; the work counted as it is
// done holds them to the same bound.
class XfInsertReads {
public:
    struct Insert {
        std::string name;
        std::int64_t copies = 1;
    };

    // Of two blocks with one name the first counts. `ops` holds those of its inserts.
    void Define(const std::string& name, std::int64_t ops, std::vector<Insert> inserts);

    // 0 for a block that is not defined.
    std::int64_t Of(const std::string& name);

private:
    struct Block {
        std::int64_t ops;
        std::vector<Insert> inserts;
        std::optional<std::int64_t> reads;
    };

    std::int64_t Of(Block& block, std::size_t depth);

    std::unordered_map<std::string, Block> blocks_;
};

struct XfState {
    bool is3D = false;
    std::optional<float> flipAxis;  // When the y axes run opposite ways: a y and its mirror image add up to this.
    XfMatrix base;                  // From the source picture to the destination's.
    std::optional<Matrix3F> view;
    std::optional<XfMatrix> object;
    std::array<std::optional<XfMatrix>, kMaxInsertDepth + 1> afterInsert;  // As `levels` is indexed.

    std::map<std::string, XfBlock> blocks;
    XfInsertReads insertReads;
    std::vector<XfLevel> levels;  // The outermost first.
    XfAttributes outerAttributes;
    std::int64_t workLeft = 0;  // Operators and points that inserts may still produce.

    std::array<std::optional<OpWord>, kGopCount> destWords;  // By code, as the destination declares them.

    Point3F sourcePoint;                  // The current point in source coordinates.
    Point3F pen;                          // The same in the destination's.
    std::optional<OpPosition> moveStart;  // Set while a move is the last thing drawn.
    OpPosition moveEnd = 0;
    std::optional<std::vector<std::vector<Point3F>>> figure;  // Its contours; each move starts one.
    Point3F charSize;                                         // In source units.

    PointRecord record;  // Of the operator in hand.
    GraphOp resolved;    // An attribute operator after inheritance.
};

std::unique_ptr<XfState> XfNew(const Device& source, const Device& dest);

// Sees every operator before its handler, and replaces `op` when its value is inherited.
Status XfTrackAttributes(XfState& engine, OpView& op);

// Takes over the rows of the geometric operators.
void InstallTransformHandlers(XlatState& state);

// Source to destination coordinates, not yet rounded.
Point3F XfTransformPoint(XfState& engine, Point3F point);

// Scales only. A character's size follows its direction through blocks that are scaled unevenly.
Point3F XfTransformSize(const XfState& engine, Point3F size);
Point3F XfTransformCharSize(const XfState& engine, Point3F size, Angle textAngle);

// The sum of the rotations of the open inserts.
Angle XfInsertRotation(const XfState& engine);

// The direction that the object transform in force gives to one in the plane of its object.
Angle XfObjectTurn(const XfState& engine, Angle angle);

// The direction that the open inserts give to one in the innermost block, each mirroring it along the axes that it
// scales by a negative factor, then turning it.
Angle XfInsertTurn(const XfState& engine, Angle angle);

// Whether the object transform and the open inserts together show what they draw mirrored: a plane seen from behind,
// or an odd number of inserts mirrored.
bool XfMirrors(const XfState& engine);

// Draws the inserts of a drawing from their definitions, which stay where they are in the source's OpStream.
Status StgBlockDefine(XlatState& state, OpView op);
Status StgBlockInsert(XlatState& state, OpView op);
Status StgBlockEnd(XlatState& state, OpView op);

}  // namespace qv
