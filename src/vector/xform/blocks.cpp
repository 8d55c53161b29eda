// Block definitions and inserts, and the attributes that a block inherits from its insert.

#include "vector/geometry/angles.h"
#include "vector/xform/engine.h"
#include "vector/xlat/xlat_state.h"

namespace qv {
namespace {

// Replays block definitions from the source stream wherever they are inserted. StgBlockDefine
// notes where a block starts and skips its body; StgBlockInsert pushes a level and seeks there,
// and StgBlockEnd pops it and seeks back. Levels hold the matrix and attributes in force inside an
// insert. A work budget, fed by operations outside inserts and spent inside them, limits how far
// nested inserts can multiply.
constexpr std::string_view kDimensionPrefix = "*D";
constexpr std::int64_t kWorkPerSourceOp = 2000;
constexpr std::int64_t kWorkCeiling = INT64_MAX / 4;

// Depth 0 is outside the inserts, so depth n belongs to levels[n - 1].
XfAttributes& AttributesAt(XfState& engine, std::size_t depth) {
    return depth == 0 ? engine.outerAttributes : engine.levels[depth - 1].attributes;
}

XfAttributes InheritedAttributes(XfState& engine) {
    if (engine.levels.empty())
        return {};
    // This depth is the surroundings of the innermost insert. A dimension block passes the
    // question outward: with levels A and *D1, the result is what held where A was inserted.
    std::size_t depth = engine.levels.size() - 1;
    while (depth > 0 && engine.levels[depth].isDimension)
        --depth;
    return AttributesAt(engine, depth);
}

Status Resolve(XfState& engine, OpView& op, std::int16_t XfAttributes::*attribute) {
    op::LineStyle payload;  // The colour indexes have the same layout.
    QV_TRY(ReadOp(op, payload));
    std::int16_t& current = AttributesAt(engine, engine.levels.size()).*attribute;
    // A fill always takes the colour of the lines.
    if (op.Code() != Gop::FillColorIndex)
        current = payload.value == kInherit ? InheritedAttributes(engine).*attribute : payload.value;
    QV_TRY(engine.resolved.Assign({op.word, EncodeOp(op::LineStyle{current})}));
    op = engine.resolved;
    return Status::Ok;
}

// Scales first and then turns: with a scale of 2 and a quarter turn, the x axis (1, 0) goes to (0,
// 2).
XfMatrix InsertMatrix(const op::BlockInsert& insert, Point3F base) {
    const float cos = CosAngle(insert.rotation);
    const float sin = SinAngle(insert.rotation);
    const auto [sx, sy, sz] = insert.scale;
    return {.m = {cos * sx, sin * sx, 0, -sin * sy, cos * sy, 0, 0, 0, sz},
            .from = base,
            .to = insert.position,
            .scale = insert.scale,
            .rotation = insert.rotation};
}

}  // namespace

void XfInsertReads::Define(const std::string& name, std::int64_t ops, std::vector<Insert> inserts) {
    // The first definition of a name stands, as it does in engine.blocks, so the count and the
    // position describe the same body.
    blocks_.try_emplace(name, Block{ops, std::move(inserts), std::nullopt});
}

std::int64_t XfInsertReads::Of(const std::string& name) {
    const auto block = blocks_.find(name);
    return block == blocks_.end() ? 0 : Of(block->second, 1);
}

std::int64_t XfInsertReads::Of(Block& block, std::size_t depth) {
    if (block.reads)
        return *block.reads;
    // Set before the recursion, so a block that inserts itself finds a figure here rather than
    // recursing again.
    block.reads = block.ops;
    std::int64_t total = block.ops;
    for (const Insert& insert : block.inserts) {
        const auto nested = blocks_.find(insert.name);
        if (nested == blocks_.end() || depth >= kMaxInsertDepth)
            continue;
        const std::int64_t each = Of(nested->second, depth + 1);
        // Tested by division, since the product could overflow. A block of 5 operations with 3
        // copies of one of 10 comes to 5 + 3 * 10 = 35.
        const std::int64_t added =
            each > 0 && insert.copies > kWorkCeiling / each ? kWorkCeiling : insert.copies * each;
        total = std::min(total + added, kWorkCeiling);
    }
    block.reads = total;
    return total;
}

Status XfTrackAttributes(XfState& engine, OpView& op) {
    // XfTransformPoint also takes one for a point inside an insert.
    engine.workLeft += engine.levels.empty() ? kWorkPerSourceOp : -1;
    switch (op.Code()) {
    case Gop::LineColorIndex:
    case Gop::FillColorIndex: return Resolve(engine, op, &XfAttributes::lineColour);
    case Gop::LineStyle: return Resolve(engine, op, &XfAttributes::lineStyle);
    default: return Status::Ok;
    }
}

Status StgBlockDefine(XlatState& state, OpView op) {
    op::BlockDef definition;
    QV_TRY(ReadOp(op, definition));
    XfState& engine = *state.engine;
    OpStream& source = *state.source.opStream;
    engine.blocks.try_emplace(definition.name, XfBlock{definition.base, source.Position()});

    std::int64_t ops = 0;
    std::vector<XfInsertReads::Insert> inserts;
    GraphOp skipped;
    while (source.Read(skipped)) {
        engine.workLeft += engine.levels.empty() ? kWorkPerSourceOp : -1;
        ++ops;
        if (skipped.Code() == Gop::BlockEnd)
            break;
        op::BlockInsert insert;
        if (skipped.Code() == Gop::BlockInsert && ReadOp(skipped, insert) == Status::Ok)
            inserts.push_back({std::move(insert.name)});
    }
    engine.insertReads.Define(definition.name, ops, std::move(inserts));
    return Status::Ok;
}

Status StgBlockInsert(XlatState& state, OpView op) {
    op::BlockInsert insert;
    QV_TRY(ReadOp(op, insert));
    XfState& engine = *state.engine;
    if (engine.levels.size() == kMaxInsertDepth)
        return Status::BlocksTooDeep;
    const auto block = engine.blocks.find(insert.name);
    if (block == engine.blocks.end())
        return Status::Ok;
    // An outermost insert must afford its whole expansion in advance; a nested one is refused once
    // the budget is below zero.
    if (engine.workLeft < (engine.levels.empty() ? engine.insertReads.Of(insert.name) : 0))
        return Status::TooManyInserts;

    OpStream& source = *state.source.opStream;
    // The attributes are copied before the vector grows, so the reference into it is still valid.
    engine.levels.push_back({.matrix = InsertMatrix(insert, block->second.base),
                             .returnTo = source.Position(),
                             .isDimension = insert.name.starts_with(kDimensionPrefix),
                             .attributes = AttributesAt(engine, engine.levels.size())});
    return source.Seek(block->second.firstOp);
}

Status StgBlockEnd(XlatState& state, OpView /*op*/) {
    std::vector<XfLevel>& levels = state.engine->levels;
    if (levels.empty())
        return Status::Ok;
    // Copied out first, because the pop destroys the level.
    const OpPosition returnTo = levels.back().returnTo;
    levels.pop_back();
    return state.source.opStream->Seek(returnTo);
}

}  // namespace qv
