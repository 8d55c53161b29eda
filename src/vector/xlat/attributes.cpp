// The handlers of operators that set state: attributes, the clip rectangle and pages.

#include "picture/pipeline.h"
#include "vector/xform/engine.h"
#include "vector/xlat/handlers.h"

namespace qv {
namespace {

// An angle of the source's text as the destination sees it. Text in a 3-D view is drawn through every matrix, that
// of its object too, and needs only the turns that it undoes.
Angle TurnedWithPicture(const XlatState& state, Angle angle) {
    if (!state.engine)
        return angle + state.xform.angle;
    if (state.source.flags.Has(DeviceFlag::View3D))
        return angle + state.xform.angle + XfInsertRotation(*state.engine);
    return XfInsertTurn(*state.engine, XfObjectTurn(*state.engine, angle)) + state.xform.angle;
}

// Every attribute is one word. Remembers it, and changes it to the word that the destination is to get.
void Remember(XlatState& state, Gop code, std::int16_t& value) {
    if (code == Gop::TextAngle || code == Gop::CharAngle)
        value = static_cast<std::int16_t>(TurnedWithPicture(state, static_cast<Angle>(value)));
    switch (code) {
    case Gop::TextAngle: state.textAngle = static_cast<Angle>(value); break;
    case Gop::LineStyle: state.lineStyle = value; break;
    case Gop::FillStyle: state.fillStyle = FillStyle{value}; break;
    case Gop::EdgeVisible: state.edges = Edges{value}; break;
    default: break;
    }
}

struct Word {
    std::int16_t value = 0;

    static void Fields(auto& word, auto& io) { io(word.value); }
};

Rect MappedBox(const XlatState& state, const op::ClipRect& rect) {
    const Point corners[] = {state.Map(rect.corner1), state.Map(rect.corner2)};
    return BoundsOf(corners);
}

// The part of the box inside the other; a side of the other where they do not meet.
Rect Within(Rect box, Rect outer) {
    const auto inside = [](std::int16_t value, std::int16_t low, std::int16_t high) {
        return std::clamp(value, low, high);
    };
    return {inside(box.left, outer.left, outer.right), inside(box.top, outer.top, outer.bottom),
            inside(box.right, outer.left, outer.right), inside(box.bottom, outer.top, outer.bottom)};
}

// Whether the operator stays in force for what is drawn after it.
bool IsSetting(Gop code) {
    constexpr Gop kSettings[] = {
        Gop::MoveTo,     Gop::ClipRect,  Gop::CharSize,  Gop::SelectFont,     Gop::TextAngle,      Gop::CharUpAngle,
        Gop::CharAngle,  Gop::TextAlign, Gop::LineWidth, Gop::LineStyle,      Gop::FillStyle,      Gop::FillPattern,
        Gop::LineColor,  Gop::FillColor, Gop::BkColor,   Gop::LineColorIndex, Gop::FillColorIndex, Gop::BkColorIndex,
        Gop::MarkerSize, Gop::BkMode,    Gop::Palette,   Gop::EdgeVisible,    Gop::PixelSize,      Gop::ColorMap,
    };
    return std::ranges::find(kSettings, code) != std::end(kSettings);
}

// The last operator of each setting in the stream, in the order in which they came.
Status SettingsInForce(OpStream& stream, std::vector<GraphOp>& settings) {
    QV_TRY(stream.Rewind());
    return ForEachOp(stream, [&](GraphOp& op) {
        if (IsSetting(op.Code())) {
            std::erase_if(settings, [&](const GraphOp& earlier) { return earlier.Code() == op.Code(); });
            settings.push_back(std::exchange(op, {}));
        }
        return Status::Ok;
    });
}

}  // namespace

// An attribute with a point format is passed as it is, and not remembered.
Status XlatPassAttr(XlatState& state, OpView op) {
    if (!op.word.IsPlain())
        return state.Pass(op);
    Word word;
    QV_TRY(ReadOp(op, word));
    Remember(state, op.Code(), word.value);
    return state.Pass({op.word, EncodeOp(word)});
}

Status XlatEmulAttr(XlatState& state, OpView op) {
    Word word;
    QV_TRY(ReadOp(op, word));
    if (op.word.IsPlain())
        Remember(state, op.Code(), word.value);
    return Status::Ok;
}

Status XlatPassLineWidth(XlatState& state, op::LineWidth width) {
    return state.Write(
        op::LineWidth{Saturate<std::int16_t>(std::max<std::int64_t>(std::abs(state.ScaleX(width.value)), 1))});
}

Status XlatPassClipRect(XlatState& state, op::ClipRect rect) {
    state.clip = MappedBox(state, rect);
    return state.Write(op::ClipRect{{state.clip.left, state.clip.top}, {state.clip.right, state.clip.bottom}});
}

Status XlatKeepClipRect(XlatState& state, op::ClipRect rect) {
    state.turnedClip = {state.Map(rect.corner1), state.Map(rect.corner2)};
    state.clip = MappedBox(state, rect);
    state.clipping = rect.enabled != 0;
    if (const std::optional<Rect>& outer = state.deviceClip) {
        state.clip = state.clipping ? Within(state.clip, *outer) : *outer;
        state.clipping = true;
        state.turnedClip = {Point{state.clip.left, state.clip.top}, Point{state.clip.right, state.clip.bottom}};
    }
    if (!state.ScanConverterCuts())
        return Status::Ok;
    const Rect& clip = state.clip;
    return state.Write(op::ClipRect{{clip.left, clip.top}, {clip.right, clip.bottom}, std::int16_t{state.clipping}});
}

// The first break also records the page before it.
Status XlatPassPage(XlatState& state, op::Page page) {
    Device& source = state.source;
    PageEntry entry{source.width, source.height, source.x, source.y};
    if (const auto& given = page.geometry)
        entry = {given->width, given->height, given->origin.x, given->origin.y};
    if (!source.bandList) {
        source.bandList = std::make_shared<PageList>(1, entry);
        source.flags.Set(DeviceFlag::HasPageList);
    }
    source.bandList->push_back(entry);
    return state.Write(page);
}

// The next page goes to the next file, which knows nothing of the attributes in force.
Status XlatEmulPage(XlatState& state, OpView) {
    const JobStatus* job = state.dest.jobStatus;
    if (!job || !job->pipeline)
        return Status::Internal;
    std::vector<GraphOp> settings;
    QV_TRY(SettingsInForce(*state.dest.opStream, settings));
    QV_TRY(PipeNextPage(*job->pipeline, state.source));
    for (const GraphOp& setting : settings)
        QV_TRY(state.Pass(setting));
    return Status::Ok;
}

}  // namespace qv
