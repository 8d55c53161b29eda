// The GEM extensions for gradient fills and clip outlines.

#include "readers/metafile/gem/state.h"

namespace qv {
namespace {

// More steps than a component has levels would only cost time.
constexpr int kMaxStepsInFile = 255;

// A single zero integer turns the gradient off. A record that has other than two vertices and nine
// integers changes nothing more, so the earlier shape stays in force.
void ReadShape(GemState& gem, const GemRecord& record) {
    constexpr std::size_t kIntegers = 9;
    GemGradient& gradient = gem.gradient;
    if (record.IntegerCount() == 1 && record.Integer(0) == 0)
        gradient.enabled = false;
    if (record.vertices.size() != 2 || record.IntegerCount() != kIntegers)
        return;
    // The integers after the step count are pairs of numerator and denominator: 1 and 2 for
    // xFromX, up to 7 and 8 for yFromY.
    const auto ratio = [&](std::size_t index) { return GemRatio{record.Integer(index), record.Integer(index + 1)}; };
    const int steps = record.Integer(0);
    gradient.enabled = true;
    gradient.centre = record.vertices[0];
    gradient.offset = record.vertices[1];
    // A negative count leaves the number to GradientSteps. Zero is kept and gives one copy,
    // because DrawGradient counts up to and including `steps`.
    gradient.steps = steps < 0 ? GradientSteps(gem.source, "GEMGRADFILL") : std::min(steps, kMaxStepsInFile);
    gradient.xFromX = ratio(1);
    gradient.xFromY = ratio(3);
    gradient.yFromX = ratio(5);
    gradient.yFromY = ratio(7);
}

// The long form holds the flags and then four colours of three integers each, 1 + 4 * 3 = 13. A
// lone integer replaces the flags and keeps the colours. The flags are stored first because they
// decide which colours are taken from the same record.
void ReadColours(GemGradient& gradient, const GemRecord& record) {
    constexpr std::size_t kIntegers = 13;
    const bool hasColours = record.vertices.empty() && record.IntegerCount() == kIntegers;
    if (hasColours || record.IntegerCount() == 1)
        gradient.flags = Flags<GemGradientFlag>::FromBits(record.Integer(0));
    if (hasColours && gradient.flags.Has(GemGradientFlag::ShadesFill)) {
        gradient.fillFrom = record.Colour(1);
        gradient.fillTo = record.Colour(4);
    }
    if (hasColours && gradient.flags.Has(GemGradientFlag::ShadesLine)) {
        gradient.lineFrom = record.Colour(7);
        gradient.lineTo = record.Colour(10);
    }
}

// A sliding figure is as large as one of its steps, and the last copy stops a step short of the offset.
void PrepareToSlide(GemGradient& gradient) {
    // The longer axis counts the distinct positions, so more steps than that would repeat a
    // position. With an offset of 300 and 9 steps there are 10 copies, the offset becomes 270, and
    // the copies land at 0, 30 and so on to 270.
    const int distance = std::max(std::abs(gradient.offset.x), std::abs(gradient.offset.y));
    if (distance > 1)
        gradient.steps = std::min(gradient.steps, distance);
    const int copies = gradient.steps + 1;
    // Both ratios that multiply the x distance are divided by the number of copies, so the figure
    // narrows along its own x axis.
    gradient.xFromX.over *= copies;
    gradient.yFromX.over *= copies;
    gradient.offset = Moved(gradient.offset, -gradient.offset.x / copies, -gradient.offset.y / copies);
}

// Both parameters are copies: the ratios are altered for this one step, and the polygon is moved
// in place and returned. The share of a whole at a step is whole * step / steps, worked in 64 bits
// and with a divisor of at least 1.
Points CopyAtStep(GemGradient gradient, Points polygon, int step) {
    const auto share = [&](std::int64_t whole) { return static_cast<int>(whole * step / std::max(gradient.steps, 1)); };
    if (!gradient.flags.Has(GemGradientFlag::Sliding)) {
        // The growth is what the ratio has beyond 1, so step 0 has the original size. With xFromX
        // at 1500/1000 and 5 steps, step 2 has a growth of 200 and a ratio of 1200/1000.
        const int growth = share(gradient.xFromX.times - gradient.xFromX.over);
        gradient.xFromX.times = gradient.xFromX.over + growth;
        gradient.yFromY.times = gradient.yFromY.over + growth;
        gradient.xFromY.times = share(gradient.xFromY.times);
        gradient.yFromX.times = share(gradient.yFromX.times);
    }
    // A ratio with a zero denominator adds nothing, which also avoids a division by zero.
    const auto scale = [](std::int64_t value, GemRatio ratio) {
        return ratio.over == 0 ? 0 : value * ratio.times / ratio.over;
    };
    for (Point& point : polygon) {
        const int dx = point.x - gradient.centre.x;
        const int dy = point.y - gradient.centre.y;
        point =
            Moved(gradient.centre, scale(dx, gradient.xFromX) + scale(dy, gradient.xFromY) + share(gradient.offset.x),
                  scale(dx, gradient.yFromX) + scale(dy, gradient.yFromY) + share(gradient.offset.y));
    }
    return polygon;
}

void DrawPolygon(GemState& gem, const Points& polygon) {
    gem.clipOutline.empty() ? gem.out.Polygon(polygon) : DrawClipped(gem.out, gem.source, gem.clipOutline, polygon);
}

// Takes the gradient by value because PrepareToSlide alters it, and the stored one must serve the
// next figure unchanged. Copies are drawn from first to last, so later ones cover earlier ones.
void DrawGradient(GemState& gem, GemGradient gradient, const Points& polygon) {
    using enum GemGradientFlag;
    if (gradient.flags.Has(Sliding))
        PrepareToSlide(gradient);
    Rgb fill = gradient.fillFrom;
    Rgb line = gradient.lineFrom;
    for (int step = 0; step <= gradient.steps && gem.out.Ok(); ++step) {
        // Fading starts from the colour of the copy before, which is why `fill` and `line` outlive
        // the loop body. A component going from 0 to 100 passes through 0, 10 and 19; without
        // fading the steps are even.
        const auto shade = [&](Rgb last, Rgb from, Rgb to) {
            return gradient.flags.Has(Fading) && step > 0 ? Blend(last, to, 1, 10)
                                                          : Blend(from, to, step, gradient.steps);
        };
        line = shade(line, gradient.lineFrom, gradient.lineTo);
        if (gradient.flags.Has(ShadesFill)) {
            fill = shade(fill, gradient.fillFrom, gradient.fillTo);
            gem.out.Emit(op::FillColor{fill});
        }
        // Without a line gradient the outline follows the fill, so the borders between copies do
        // not show.
        gem.out.Set(op::LineColor{gradient.flags.Has(ShadesLine) ? line : fill});
        DrawPolygon(gem, CopyAtStep(gradient, polygon, step));
    }
    // The copies have changed the fill colour, so the fill of the attributes is put back for the
    // next record.
    GemEmitFill(gem);
}

}  // namespace

void GemSetGradient(GemState& gem, const GemRecord& record) {
    switch (record.opcode) {
    // A record without vertices leaves the outline empty, which switches clipping off in
    // DrawPolygon.
    case GemOpcode::ClipOutline: gem.clipOutline = GemCollectPoints(gem, record); break;
    case GemOpcode::GradientShape: ReadShape(gem, record); break;
    case GemOpcode::GradientColours: ReadColours(gem.gradient, record); break;
    default: break;
    }
}

// Clipping is applied inside DrawPolygon, so with a gradient in force it is done anew for each
// copy.
void GemDrawShaded(GemState& gem, const Points& polygon) {
    gem.gradient.enabled ? DrawGradient(gem, gem.gradient, polygon) : DrawPolygon(gem, polygon);
}

}  // namespace qv
