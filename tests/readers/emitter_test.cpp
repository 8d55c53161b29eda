// The emitter that the readers of drawings share.

#include "readers/emitter.h"

#include "support/device.h"

namespace qv {
namespace {

// Six calls give five operators, as only the second black is dropped. The index takes the colour's
// place, so black is sent anew after it. What Emit sends counts too: after white, black has to go
// out again.
TEST(Emitter, SendsAnAttributeOnlyWhenItChanges) {
    TestDevice source{"WMF"};
    Emitter out{source};
    out.Set(op::LineColor{kBlack});
    out.Set(op::LineColor{kBlack});
    out.Set(op::LineColorIndex{2});
    out.Set(op::LineColor{kBlack});
    out.Emit(op::LineColor{kWhite});
    out.Set(op::LineColor{kBlack});
    ASSERT_OK(out.Finish());
    EXPECT_THAT(CodesOf(AllOps(source.ops)), testing::ElementsAre(Gop::LineColor, Gop::LineColorIndex, Gop::LineColor,
                                                                  Gop::LineColor, Gop::LineColor));
}

TEST(Emitter, SplitsALongPolylineAndTracesALongPolygon) {
    std::vector<Point> points;
    for (std::int16_t x = 0; x < 20'000; ++x)
        points.push_back({x, 0});
    TestDevice source{"WMF"};
    Emitter out{source};
    out.Polyline(points);
    const auto runs = OpsOfKind<op::Polyline>(AllOps(source.ops));
    ASSERT_EQ(runs.size(), 2U);
    // The first run's last point is repeated as the next one's first, or the line would have a
    // gap.
    EXPECT_EQ(runs[0].points.back(), runs[1].points.front());
    EXPECT_EQ(runs[1].points.back(), points.back());

    // As a figure of its own, then as a ring of a figure that holds a short one too.
    out.Polygon(points);
    out.Emit(op::PathBegin{});
    out.Polygon(points);
    out.Polygon(std::span{points}.first(3));
    out.Emit(op::PathEnd{});
    ASSERT_OK(out.Finish());
    const std::vector<StoredOp> ops = AllOps(source.ops);
    // One path is the caller's; the other is put around the first long polygon, which stands
    // alone. The short ring stays a Polygon. Each long ring becomes one move and as many lines as
    // it has points, the last one back to its start.
    EXPECT_EQ(OpsOfKind<op::PathBegin>(ops).size(), 2U);
    EXPECT_EQ(OpsOfKind<op::PathEnd>(ops).size(), 2U);
    EXPECT_EQ(OpsOfKind<op::Polygon>(ops).size(), 1U);
    EXPECT_EQ(OpsOfKind<op::MoveTo>(ops).size(), 2U);
    const auto lines = OpsOfKind<op::LineTo>(ops);
    ASSERT_EQ(lines.size(), 2 * points.size());
    EXPECT_EQ(lines.back().to, points.front());
}

}  // namespace
}  // namespace qv
