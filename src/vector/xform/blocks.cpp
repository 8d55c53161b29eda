// Block definitions and inserts, and the attributes that a block inherits from its insert.

#include "vector/geometry/angles.h"
#include "vector/xform/engine.h"
#include "vector/xlat/xlat_state.h"

namespace qv {
namespace {

constexpr std::string_view kDimensionPrefix = "*D";
constexpr std::int64_t kWorkPerSourceOp = 2000;
constexpr std::int64_t kWorkCeiling = INT64_MAX / 4;

XfAttributes& AttributesAt(XfState& engine, std::size_t depth) {
    return depth == 0 ? engine.outerAttributes : engine.levels[depth - 1].attributes;
}

XfAttributes InheritedAttributes(XfState& engine) {
    if (engine.levels.empty())
        return {};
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

// The operators that an insert of the block reads, counted once for each block before any is drawn, so that a drawing
// which would multiply past its bound ends at once. Blocks defined after it, nested too deep, or inserted in
// themselves count only as far as they are known; the work counted as it is done holds them to the same bound.
std::int64_t DrawnOps(XfState& engine, XfBlock& block, std::size_t depth) {
    if (block.drawn)
        return *block.drawn;
    block.drawn = block.ops;
    std::int64_t total = block.ops;
    for (const std::string& name : block.inserts) {
        const auto nested = engine.blocks.find(name);
        if (nested != engine.blocks.end() && depth < kMaxInsertDepth)
            total = std::min(total + DrawnOps(engine, nested->second, depth + 1), kWorkCeiling);
    }
    block.drawn = total;
    return total;
}

}  // namespace

Status XfTrackAttributes(XfState& engine, OpView& op) {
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
    XfBlock block{definition.base, source.Position()};

    GraphOp skipped;
    while (source.Read(skipped)) {
        engine.workLeft += engine.levels.empty() ? kWorkPerSourceOp : -1;
        ++block.ops;
        if (skipped.Code() == Gop::BlockEnd)
            break;
        op::BlockInsert insert;
        if (skipped.Code() == Gop::BlockInsert && ReadOp(skipped, insert) == Status::Ok)
            block.inserts.push_back(std::move(insert.name));
    }
    engine.blocks.try_emplace(definition.name, std::move(block));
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
    if (engine.workLeft < (engine.levels.empty() ? DrawnOps(engine, block->second, 1) : 0))
        return Status::TooManyInserts;

    OpStream& source = *state.source.opStream;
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
    const OpPosition returnTo = levels.back().returnTo;
    levels.pop_back();
    return state.source.opStream->Seek(returnTo);
}

}  // namespace qv
