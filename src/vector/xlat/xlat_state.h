// What the translator knows and remembers while it carries a picture from one Device to another.

#pragma once

#include <array>
#include <bitset>
#include <memory>
#include <optional>
#include <set>

#include "picture/device.h"
#include "picture/ops.h"
#include "raster/image_fit.h"
#include "vector/geometry/clip.h"
#include "vector/geometry/outline.h"
#include "vector/xform/xform.h"
#include "vector/xlat/colour_table.h"

namespace qv {

struct RasterPlan;
struct TextState;
struct XfState;
struct XlatState;

// Carries one source operator to the destination.
using XlatHandler = Status (*)(XlatState& state, OpView op);

class XlatHandlerTable {
public:
    XlatHandler& operator[](Gop code) { return rows_[static_cast<std::size_t>(code)]; }

private:
    std::array<XlatHandler, kGopCount> rows_{};
};

// As last given to the destination, in whichever form it takes.
struct IndexedColour {
    std::int16_t index = 0;
    Rgb rgb;
};

struct XlatState {
    XlatState(Device& from, Device& to);
    ~XlatState();

    // Whether the destination declares the operator with 16-bit points.
    bool DestHas(Gop code) const { return destOps[static_cast<std::size_t>(code)]; }

    // Whether the translator must clip because the destination cannot.
    bool OwnClipping() const { return clipping && !DestHas(Gop::ClipRect); }
    ClipRegion OwnClipRegion() const;

    // Whether own clipping would cut a shape with this bounding box.
    bool OwnClippingCuts(Rect box) const;

    // Whether the scan converter paints what is written, and cuts glyphs and images at the upright clip rectangle
    // that it is given; all else the translator cuts.
    bool ScanConverterCuts() const;

    Point Map(Point point) const { return XformPoint(xform, point); }
    void MapAll(std::span<Point> points) const;

    // A length times the ratio of the Devices' widths or heights, truncated.
    std::int64_t ScaleX(std::int64_t length) const;
    std::int64_t ScaleY(std::int64_t length) const;

    template <class Payload>
    Status Write(const Payload& payload) {
        return WriteOp(*dest.opStream, payload);
    }

    Status Pass(OpView op) { return dest.opStream->Write(op); }

    Device& source;
    Device& dest;
    const bool transformMode;  // Blocks and float points: geometry goes through the block and transform engine.
    std::bitset<kGopCount> destOps;
    XlatHandlerTable handlers;
    OpPosition sourcePosition = 0;  // After the last operator handled.

    Xform xform;    // From source to destination coordinates; its angle is the picture's rotation.
    Point current;  // In destination coordinates, like the clip rectangle and the figure.
    Rect clip{-INT16_MAX, -INT16_MAX, INT16_MAX, INT16_MAX};
    bool clipping = false;
    std::array<Point, 2> turnedClip;          // Opposite corners of the clip rectangle where the picture is turned.
    std::optional<Rect> deviceClip;           // A Device's own, which holds whatever the picture sets.
    std::size_t pointLimit = kMaxPolyPoints;  // Of a polygon or polyline.

    std::int16_t figureFlavour = 0;
    std::optional<std::vector<Outline>> figure;  // The contours so far, while a figure is being collected.
    bool inFigure = false;                       // The source's last PathBegin awaits its PathEnd.

    std::int16_t lineStyle = kSolidLine;
    int dashPosition = 0;  // In the period of the line style, carried from segment to segment.
    FillStyle fillStyle = FillStyle::Solid;
    Edges edges = Edges::Visible;
    std::int16_t markerSize = 0;  // In source units.
    Angle textAngle = 0;          // With the picture's rotation in it.

    IndexedColour lineColour;
    IndexedColour fillColour;
    IndexedColour backColour;
    std::optional<ColourTable> colourTable;  // Present while colours are collected for a raster destination.
    std::optional<Rgb> avoidedColour;        // The background, when drawing colours must stand out from it.

    std::unique_ptr<TextState> text;
    std::unique_ptr<XfState> engine;  // Only in transform mode.

    std::unique_ptr<RasterPlan> plan;
    op::PixelSize pixelSize;      // As the source gave it, or as it is resampled here.
    std::vector<Rgb> seeThrough;  // Colours that bands leave transparent, for a destination that is told by band,
    std::vector<std::int16_t> toldSeeThrough;  // and the indices that it was last told.
    std::optional<ImageFit> unitFit;  // Of an image that is resampled here to band pixels no larger than a unit.
};

namespace detail {

template <class Payload>
Status Decode(Status (*handle)(XlatState&, Payload), XlatState& state, OpView op) {
    std::remove_cvref_t<Payload> payload;
    QV_TRY(ReadOp(op, payload));
    return handle(state, std::move(payload));
}

}  // namespace detail

// The handler that decodes the operator for a function which takes a typed payload.
template <auto handle>
Status Typed(XlatState& state, OpView op) {
    return detail::Decode(handle, state, op);
}

}  // namespace qv
