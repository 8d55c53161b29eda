// A drawing put together operator by operator, to be rasterised or translated.

#pragma once

#include "picture/ops_3d.h"
#include "support/device.h"

namespace qv {

// Its y axis runs down, its line and fill colours start black, and its palette is white, black, red, green, blue.
struct DrawingRig {
    static constexpr std::int16_t kRed = 2;
    static constexpr std::int16_t kGreen = 3;
    static constexpr std::int16_t kBlue = 4;

    DrawingRig(int width, int height, std::string_view settings = {});

    // With real coordinates whose y axis runs up.
    void UseRealCoordinates();

    template <class... Payloads>
    DrawingRig& Add(const Payloads&... payloads) {
        const auto add = [this](const auto& payload) { EXPECT_OK(WriteOp(source.ops, payload)); };
        (add(payloads), ...);
        return *this;
    }

    DrawingRig& Line(Point from, Point to) { return Add(op::MoveTo{from}, op::LineTo{to}); }
    DrawingRig& Polygon(std::vector<Point> points) { return Add(op::Polygon{BoundsOf(points), points}); }
    DrawingRig& Box(Rect box);

    // The pages at the destination's size, which is the source's unless changed.
    RasterResult Rasterise();
    std::vector<std::string> Rows();

    // For a destination that declares these operators; the result is in dest.ops.
    Status Translate(std::vector<Cap> accepted);

    TestDevice source;
    TestDevice dest;
    std::vector<Cap> sourceCaps;
};

}  // namespace qv
