// Setting up a translator, and running operators through it.

#include "vector/xlat/translator.h"

#include <cmath>

#include "raster/plan.h"
#include "vector/geometry/angles.h"
#include "vector/text/text_state.h"
#include "vector/xform/engine.h"
#include "vector/xlat/handlers.h"

namespace qv {
namespace {

// A picture without width or height counts as one unit across.
template <class T>
T Divisor(T extent) {
    // This keeps the scale factors finite: a destination width of 500 over a source width of 0
    // gives a scale of 500.
    return extent == 0 ? 1 : extent;
}

XformSteps Move(double x, double y) {
    return {.moveX = static_cast<float>(x), .moveY = static_cast<float>(y)};
}

// Maps y to twiceTheAxis - y. With 200, the axis at 100 stays put and 30 becomes 170.
XformSteps MirrorAbout(double twiceTheAxis) {
    return {.scaleY = -1, .moveY = static_cast<float>(twiceTheAxis)};
}

XformSteps FitExtents(const XlatState& state) {
    const Device& source = state.source;
    const Device& dest = state.dest;
    const double scaleX = dest.width / Divisor<double>(state.transformMode ? source.extentSize.x : source.width);
    const double scaleY = dest.height / Divisor<double>(state.transformMode ? source.extentSize.y : source.height);
    // The move applies after the scaling, so the source's origin lands on the destination's. With
    // source.x 10, a scale of 2 and dest.x 100, the move is 80, and 10 * 2 + 80 gives 100.
    XformSteps steps = Move(dest.x - source.x * scaleX, dest.y - source.y * scaleY);
    steps.scaleX = static_cast<float>(scaleX);
    steps.scaleY = static_cast<float>(scaleY);
    return steps;
}

// The picture is scaled and turned with its y axis up.
Xform PictureXform(const XlatState& state) {
    const Device& source = state.source;
    const Device& dest = state.dest;
    // Whole turns drop out and the sign is kept: 360 gives 0 and takes the unturned path, 450
    // gives 90, and -90 stays.
    const double degrees = std::fmod(TagGetDouble(*dest.tags, Concat(dest.key, "ROT")), 360);
    Xform xform;
    xform.precision = XformPrecision::Real;
    // A turned picture is mirrored about its centre, the point it later turns around. An unturned
    // one is mirrored within its box: with y 100 and height 50, the edges 100 and 150 change
    // places.
    if (source.flags.Has(DeviceFlag::YDown))
        XformCompose(xform, MirrorAbout(degrees != 0 ? 2.0 * source.centreY : 2.0 * source.y + source.height));
    XformCompose(xform, FitExtents(state));
    if (degrees != 0) {
        // The centre is taken through the steps composed so far, since the turn happens in scaled
        // coordinates. It is moved to the origin, turned there, then put in the middle of the
        // destination; in another order the picture would swing away from its place.
        const WidePoint centre = XformPointWide(xform, MakePoint(source.centreX, source.centreY));
        XformCompose(xform, Move(static_cast<double>(-centre.x), static_cast<double>(-centre.y)));
        XformCompose(xform, {.degrees = static_cast<float>(degrees)});
        XformCompose(xform, Move(double(dest.x) + dest.width / 2, double(dest.y) + dest.height / 2));
        xform.angle = AngleFromDegrees(degrees);
    }
    // This comes last because the steps above work with the y axis up; it mirrors the result
    // within the destination's own box.
    if (dest.flags.Has(DeviceFlag::YDown))
        XformCompose(xform, MirrorAbout(2.0 * dest.y + dest.height));
    return xform;
}

void ReadCapLists(XlatState& state) {
    for (const Cap& cap : state.dest.capList) {
        // Codes beyond the table are skipped, as bitset::set throws on a position out of range.
        if (cap.op.ToBits() < kGopCount)
            state.destOps.set(cap.op.ToBits());
    }
    // A source value other than zero wins; the destination's is the fallback.
    const std::uint16_t sourceFlavour = CapOpValue(state.source, Gop::PathBegin);
    state.figureFlavour =
        static_cast<std::int16_t>(sourceFlavour ? sourceFlavour : CapOpValue(state.dest, Gop::PathBegin));
}

void TakeClipRectangle(XlatState& state) {
    // The destination comes second, so its rectangle is the one kept when both Devices are
    // clipped.
    for (const Device* device : {&state.source, &state.dest}) {
        if (device->paletteState.Has(PaletteState::Clipped)) {
            const Point corners[] = {{device->clip.left, device->clip.top}, {device->clip.right, device->clip.bottom}};
            state.clip = BoundsOf(corners);
            state.clipping = true;
            state.deviceClip = state.clip;
            state.turnedClip = {corners[0], corners[1]};
        }
    }
}

// Text turns with the picture even when the source never states an angle.
Status StartTextAngle(XlatState& state) {
    if (state.xform.angle == 0)
        return Status::Ok;
    // A default angle is sent as though the source had stated it, so the handler can bring in the
    // picture's rotation.
    const ByteVector level = EncodeOp(op::TextAngle{});
    return (state.DestHas(Gop::TextAngle) ? XlatPassAttr : XlatEmulAttr)(state, {Gop::TextAngle, level});
}

// The codes that a stream read as a whole may hold.
bool IsRunnable(Gop code) {
    constexpr Gop kReserved[] = {Gop{13}, Gop{39}, Gop{46}, Gop::Ignored57, Gop::Ignored58};
    return code <= Gop::LineOption60 && std::ranges::find(kReserved, code) == std::end(kReserved);
}

// Codes 59 and 60 share the row of the line style.
Gop RowOf(Gop code) {
    return code == Gop::LineOption59 || code == Gop::LineOption60 ? Gop::LineStyle : code;
}

// The engine sees the operator before its handler runs, and a failure there ends the call. The
// position is read only afterwards, because a handler may itself read further into the source's
// stream. An error of the destination's stream is reported even when the handler succeeds.
Status Dispatch(XlatState& state, Gop row, OpView op) {
    if (state.engine)
        QV_TRY(XfTrackAttributes(*state.engine, op));
    if (row == Gop::PathBegin || row == Gop::PathEnd)
        state.inFigure = row == Gop::PathBegin;
    const Status status = state.handlers[row](state, op);
    state.sourcePosition = state.source.opStream->Position();
    return TempSpaceError(FirstError(status, state.dest.opStream->Error()));
}

}  // namespace

XlatState::XlatState(Device& from, Device& to)
    : source{from},
      dest{to},
      transformMode{from.flags.Has(DeviceFlag::FloatExtents) || to.flags.Has(DeviceFlag::FloatExtents)},
      plan{std::make_unique<RasterPlan>()},
      pixelSize{from.pitchX, from.pitchY} {}

XlatState::~XlatState() = default;

// The box of a rectangle that the picture turns by a quarter or a half is the rectangle. Where the destination's y
// axis runs down, the picture turns the other way in its coordinates.
ClipRegion XlatState::OwnClipRegion() const {
    if (IsQuarterTurnMultiple(xform.angle))
        return {{clip.left, clip.top}, {clip.right, clip.bottom}};
    const Angle angle = dest.flags.Has(DeviceFlag::YDown) ? static_cast<Angle>(-xform.angle) : xform.angle;
    return {turnedClip[0], turnedClip[1], angle, MakePoint(dest.x, dest.y)};
}

// Any shape may reach beyond a turned rectangle.
bool XlatState::OwnClippingCuts(Rect box) const {
    // At a turn other than a quarter or a half, the answer is yes without looking at the box.
    // Otherwise touching the edge is no cut: a box ending at 100 fits a clip rectangle ending at
    // 100.
    return OwnClipping() && (!IsQuarterTurnMultiple(xform.angle) || box.left < clip.left || box.top < clip.top ||
                             box.right > clip.right || box.bottom > clip.bottom);
}

bool XlatState::ScanConverterCuts() const {
    return dest.runFlags.Has(RunFlag::RenderingVectors) && !DestHas(Gop::ClipRect) && xform.angle == 0;
}

void XlatState::MapAll(std::span<Point> points) const {
    for (Point& point : points)
        point = Map(point);
}

// Multiplying before dividing keeps small lengths: 3 at 500 over 1000 gives 1, where a truncated
// ratio would give 0.
std::int64_t XlatState::ScaleX(std::int64_t length) const {
    return length * dest.width / Divisor(source.width);
}

std::int64_t XlatState::ScaleY(std::int64_t length) const {
    return length * dest.height / Divisor(source.height);
}

// The order matters: the transform and the destination's operators must be known before
// StartTextAngle, which consults both and may already write to the destination. The caller's
// pointer is set only at the end, so a failure leaves it as it was.
Status XlatNew(Device& source, Device& dest, std::unique_ptr<XlatState>& state) {
    auto made = std::make_unique<XlatState>(source, dest);
    made->xform = PictureXform(*made);
    ReadCapLists(*made);
    TakeClipRectangle(*made);
    InstallHandlers(*made);
    if (made->transformMode) {
        made->engine = XfNew(source, dest);
        InstallTransformHandlers(*made);
    }
    QV_TRY(TextNew(*made));
    QV_TRY(PlanCreate(source, dest, *made->plan));
    XlatStartColours(*made);
    QV_TRY(StartTextAngle(*made));
    state = std::move(made);
    return Status::Ok;
}

Status XlatOperator(XlatState& state, OpView op) {
    // The bound keeps the code within the handler table, which is indexed without a check.
    return op.Code() < Gop{kGopCount} ? Dispatch(state, RowOf(op.Code()), op) : Status::BadOperator;
}

Status XlatFinish(XlatState& state) {
    // Dispatch clears inFigure on PathEnd, so a second call finds nothing left to end.
    if (!state.inFigure || !CapFindCode(state.source, Gop::PathEnd))
        return Status::Ok;
    return Dispatch(state, Gop::PathEnd, {Gop::PathEnd, {}});
}

Status XlatRun(XlatState& state) {
    CancelPacer pacer;
    QV_TRY(TempSpaceError(ForEachOp(*state.source.opStream, [&](const GraphOp& op) {
        QV_TRY(pacer.Check(state.source));
        if (!IsRunnable(op.Code()))
            return Status::BadOperator;
        return Dispatch(state, RowOf(op.Code()), op);
    })));
    // The open figure is drawn before the palette is built, while its colours can still enter the
    // table.
    QV_TRY(XlatFinish(state));
    if (state.dest.IsRaster() && state.colourTable) {
        // The count must be taken first, since XlatBuildPalette empties colourTable. The spare
        // entries then get the source's colours from 0 on: with 5 used of 16, entries 5 to 15 take
        // colours 0 to 10.
        const std::size_t used = state.colourTable->colours.size();
        XlatBuildPalette(state);
        for (std::size_t i = used; i < state.dest.palette.size(); ++i)
            state.dest.palette[i] = XlatSourceColour(state, static_cast<int>(i - used));
    }
    return Status::Ok;
}

void XlatBuildPalette(XlatState& state) {
    Device& dest = state.dest;
    // Taking the table out also ends the collecting of colours; without one, the palette starts
    // from an empty ColourTable.
    dest.palette = std::exchange(state.colourTable, std::nullopt).value_or(ColourTable{}).colours;
    dest.bits = PaletteDepth(dest.palette.size());
    // The palette is filled up to the full range of its depth, so 4 bits give 16 entries.
    dest.palette.resize(std::size_t{1} << dest.bits);
    dest.paletteInfo.whiteIndex = 0;
    // The comparison serves as the index: 1 when the source tells black from white, 0 when both
    // share an entry.
    dest.paletteInfo.blackIndex = state.source.paletteInfo.blackIndex != state.source.paletteInfo.whiteIndex;
}

void XlatApplyYFlip(Xform& xform, const Device& device) {
    // Mirroring about 0 negates y, so 40 becomes -40; the caller adds whatever move brings it back
    // into range.
    if (device.flags.Has(DeviceFlag::YDown))
        XformCompose(xform, MirrorAbout(0));
}

}  // namespace qv
