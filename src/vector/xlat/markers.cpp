// The handlers of markers, and the strokes that stand in for them.

#include "vector/xlat/drawing.h"
#include "vector/xlat/handlers.h"

namespace qv {
namespace {

// In units of 1 / 2^kUnitShift of half the marker size.
constexpr int kUnitShift = 8;
constexpr Point kUpright[] = {{0, 256}, {0, -256}};
constexpr Point kLevel[] = {{256, 0}, {-256, 0}};
constexpr Point kSteepRise[] = {{128, 224}, {-128, -224}};
constexpr Point kSteepFall[] = {{-128, 224}, {128, -224}};
constexpr Point kRise[] = {{256, 256}, {-256, -256}};
constexpr Point kFall[] = {{256, -256}, {-256, 256}};
constexpr Point kSquare[] = {{256, 256}, {256, -256}, {-256, -256}, {-256, 256}, {256, 256}};
constexpr Point kDiamond[] = {{0, 256}, {256, 0}, {0, -256}, {-256, 0}, {0, 256}};
constexpr Point kCircle[] = {{256, 0},     {224, 128},   {128, 224}, {0, 256},    {-128, 224}, {-224, 128}, {-256, 0},
                             {-224, -128}, {-128, -224}, {0, -256},  {128, -224}, {224, -128}, {256, 0}};

// The strokes of the types from 1 on. Each marker also has a dot at its centre, which is all of the first.
constexpr std::array<std::span<const Point>, 3> kMarkerShapes[] = {
    {}, {kUpright, kLevel}, {kLevel, kSteepRise, kSteepFall}, {kSquare}, {kRise, kFall}, {kDiamond}, {kCircle},
};

// An unknown type draws nothing.
Status XlatDrawMarker(XlatState& state, Point centre, int type) {
    if (type < 1 || type > std::ssize(kMarkerShapes))
        return Status::Ok;
    const int half = state.markerSize >> 1;
    for (const std::span<const Point> stroke : kMarkerShapes[type - 1]) {
        std::vector<Point> points;
        for (const Point point : stroke) {
            const WidePoint offset{half * point.x >> kUnitShift, half * point.y >> kUnitShift};
            points.push_back(Narrow(Widen(centre) + XformVector(state.xform, offset)));
        }
        QV_TRY(XlatSegmentsOut(state, points));
    }
    QV_TRY(XlatLineOut(state, centre, centre));
    return XlatMoveOut(state, centre);
}

}  // namespace

// The point that some sources repeat goes where the current point went.
Status XlatPassMarker(XlatState& state, op::Marker marker) {
    if (marker.place)
        marker.place = state.Map(*marker.place);
    return state.Write(marker);
}

Status XlatEmulMarker(XlatState& state, op::Marker marker) {
    return XlatDrawMarker(state, state.current, marker.type);
}

Status XlatEmulPolymarker(XlatState& state, op::PolyMarker markers) {
    for (const Point point : markers.points) {
        QV_TRY(XlatMoveOut(state, state.Map(point)));
        QV_TRY(XlatDrawMarker(state, state.current, markers.type));
    }
    return Status::Ok;
}

Status XlatPassPolymarker(XlatState& state, op::PolyMarker markers) {
    if (state.OwnClipping())
        return XlatEmulPolymarker(state, std::move(markers));
    const Point first = state.Map({markers.bounds.left, markers.bounds.top});
    const Point second = state.Map({markers.bounds.right, markers.bounds.bottom});
    markers.bounds = {first.x, first.y, second.x, second.y};
    state.MapAll(markers.points);
    state.current = markers.points.empty() ? second : markers.points.back();
    return state.Write(markers);
}

Status XlatPassMarkerSize(XlatState& state, op::MarkerSize size) {
    state.markerSize = size.value;
    return state.Write(op::MarkerSize{Saturate<std::int16_t>(state.ScaleX(size.value))});
}

Status XlatKeepMarkerSize(XlatState& state, op::MarkerSize size) {
    state.markerSize = size.value;
    return Status::Ok;
}

}  // namespace qv
