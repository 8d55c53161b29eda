// Block definitions and inserts, and the attributes that a block inherits from its insert.

#include "vector/geometry/angles.h"
#include "vector/xform/engine.h"
#include "vector/xlat/xlat_state.h"

namespace qv {
namespace {

constexpr std::string_view kDimensionPrefix = "*D";
constexpr std::int64_t kWorkPerSourceOp = 2000;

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
    engine.blocks.try_emplace(definition.name, XfBlock{definition.base, source.Position()});

    GraphOp skipped;
    while (source.Read(skipped) && skipped.Code() != Gop::BlockEnd)
        engine.workLeft += engine.levels.empty() ? kWorkPerSourceOp : -1;
    return Status::Ok;
}

Status StgBlockInsert(XlatState& state, OpView op) {
    op::BlockInsert insert;
    QV_TRY(ReadOp(op, insert));
    XfState& engine = *state.engine;
    if (engine.levels.size() == kMaxInsertDepth || engine.workLeft < 0)
        return Status::BlocksTooDeep;
    const auto block = engine.blocks.find(insert.name);
    if (block == engine.blocks.end())
        return Status::Ok;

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
