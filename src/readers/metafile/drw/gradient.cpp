// DRW gradient fills: bands of one colour each, cut to the figure's outline and painted over one another.

#include <cmath>

#include "readers/metafile/drw/state.h"

namespace qv {
namespace {

// How far bands reach beyond the figure's box, so that their edges do not coincide with its own.
constexpr int kOverhang = 5;

// For the same angle the negated sine turns the opposite way to DrwFrame::Map. Distances are
// rounded first because Moved truncates: 9.99 would otherwise become 9.
Points Turned(Points points, Point centre, Angle angle) {
    if (angle == 0)
        return points;
    const double cos = std::cos(AngleToRadians(angle));
    const double sin = std::sin(AngleToRadians(angle));
    for (Point& point : points) {
        const auto [dx, dy] = RotateXY(point.x - centre.x, point.y - centre.y, cos, -sin);
        point = Moved(centre, std::round(dx), std::round(dy));
    }
    return points;
}

// The gradient's angle on the page, after the frames of its object and groups.
Angle DirectionOnPage(const DrwState& drw, DrwFrame frame, int angle) {
    // A probe of 100 units at the gradient's angle is mapped like any point of the object, and the
    // direction of the result is measured, so rotation and uneven stretching both count. An angle
    // of 900 in a frame that only moves gives the probe (0, 100), which points straight down the
    // page.
    constexpr int kProbeLength = 100;
    const double radians = angle * kTwoPi / kTenthsPerTurn;
    // The frame was passed by value, so the caller's rotation is untouched.
    frame.rotation = -frame.rotation;
    const Point from = drw.Map(frame, {});
    const Point to = drw.Map(
        frame, MakePoint(std::round(kProbeLength * std::cos(radians)), std::round(kProbeLength * std::sin(radians))));
    return AngleFromRadians(std::atan2(from.y - to.y, to.x - from.x));
}

// The bands of one gradient, in coordinates in which it is upright.
class Bands {
public:
    // There is at most one band for each unit of height, and at least two, which keeps the `last`
    // in Colour above zero. A box 10 units high with 20 steps gets 10 bands.
    Bands(const DrwGradientShape& shape, Rect box, int steps)
        : shape_{shape},
          box_{box},
          count_{std::max(std::min(box.Height(), steps), 2)},
          centre_{Moved({box.left, box.top}, shape.xPercent * box.Width() / 100, shape.yPercent * box.Height() / 100)} {
    }

    int Count() const { return count_; }

    Points Outline(int band) const {
        switch (shape_.type) {
        case DrwGradientType::Circular: return Disc(band);
        case DrwGradientType::Square: return Square(band);
        default: return Strip(band);
        }
    }

    Rgb Colour(int band, Rgb from, Rgb to) const {
        const int last = count_ - 1;
        // Band 0 is the outermost and takes `to`; the innermost takes `from`.
        if (shape_.type == DrwGradientType::Circular || shape_.type == DrwGradientType::Square)
            return Blend(to, from, band, last);
        if (shape_.type != DrwGradientType::Balanced)
            return Blend(from, to, band, last);
        // The colour `from` lies at the peak, and `to` is reached at the end of the longer side.
        // With 20 bands and yPercent 25 the peak is 19 * 75 / 100 = 14 and the longer side 14, so
        // band 0 is fully `to` and band 19 is 5/14 of the way.
        const int peak = last * (100 - shape_.yPercent) / 100;
        const int longerSide = shape_.yPercent < 50 ? peak : last - peak;
        // With two bands and yPercent 25 the peak is 1 * 75 / 100 = 0 and so is the longer side;
        // `last` then stands in for a whole of zero.
        return Blend(from, to, std::abs(band - peak), longerSide == 0 ? last : longerSide);
    }

private:
    int ReachX() const { return std::max(box_.right - centre_.x, centre_.x - box_.left); }
    int ReachY() const { return std::max(box_.bottom - centre_.y, centre_.y - box_.top); }
    double Shrunk(double size, int band) const { return size * (count_ - band) / count_; }

    Points Disc(int band) const {
        // The radius reaches the farthest corner of the box, so band 0 covers all of it. At a
        // radius of 400 there are 40 corners, and the sides fall about 1.2 units inside the
        // circle, which the overhang makes up for.
        const double radius = std::hypot(ReachX(), ReachY()) + kOverhang;
        const int corners = 2 * static_cast<int>(std::sqrt(radius));
        Points disc;
        for (int corner = 0; corner < corners; ++corner) {
            const double angle = (corner + 0.75) * kTwoPi / corners;
            disc.push_back(
                Moved(centre_, Shrunk(radius, band) * std::cos(angle), Shrunk(radius, band) * std::sin(angle)));
        }
        return disc;
    }

    Points Square(int band) const {
        const double half = Shrunk(std::max(ReachX(), ReachY()) + kOverhang, band);
        return Box(Moved(centre_, -half, half), Moved(centre_, half, -half));
    }

    // From the bottom up. Each is two bands high, so that no gap can open between them.
    Points Strip(int band) const {
        // In a box from 100 to 200 with 20 bands, band 3 reaches from 185 up to 175, and band 4
        // then covers its upper half. The last band ends at 95, above the box, so only band 0
        // needs an added overhang.
        const auto level = [&](int bands) { return box_.bottom - std::int64_t{bands} * box_.Height() / count_; };
        return Box(MakePoint(box_.left - kOverhang, level(band) + (band == 0 ? kOverhang : 0)),
                   MakePoint(box_.right + kOverhang, level(band + 2)));
    }

    static Points Box(Point from, Point opposite) {
        const auto outline = RectangleOutline(from, opposite);
        return {outline.begin(), outline.end()};
    }

    DrwGradientShape shape_;
    Rect box_;
    int count_;
    Point centre_;
};

void PaintBands(DrwState& drw, const DrwGradient& gradient, const DrwFrame& frame) {
    const auto defined = drw.gradientShapes.find(gradient.shapeId);
    const DrwGradientShape shape = defined != drw.gradientShapes.end() ? defined->second : DrwGradientShape{};
    const Angle direction = DirectionOnPage(drw, frame, shape.angle);
    const Point centre = CentreOf(BoundsOf(gradient.outline));
    // The outline is turned back to measure an upright box, and each band is later turned forward
    // again. Both turns must use the same centre, or the bands would miss the figure.
    const Bands bands{shape, BoundsOf(Turned(gradient.outline, centre, static_cast<Angle>(-direction))),
                      GradientSteps(drw.source, "DRWGRADFILL")};
    for (int band = 0; band < bands.Count() && drw.out.Ok(); ++band) {
        const Rgb colour = bands.Colour(band, gradient.from, gradient.to);
        drw.out.Set(op::FillColor{colour});
        drw.out.Set(op::LineColor{colour});
        DrawClipped(drw.out, drw.source, gradient.outline, Turned(bands.Outline(band), centre, direction));
    }
}

}  // namespace

void DrwFinishGradient(DrwState& drw, const DrwFrame& frame) {
    // Taking the gradient out of the state keeps it from being painted twice and sends later
    // tracing back to the pen.
    const std::optional<DrwGradient> gradient = std::exchange(drw.gradient, std::nullopt);
    if (!gradient || gradient->outline.empty())
        return;
    // With visible edges each band would show its own border. The object's setting is restored
    // before its outline is drawn.
    drw.out.Set(op::EdgeVisible{Edges::Hidden});
    PaintBands(drw, *gradient, frame);
    drw.out.Set(op::EdgeVisible{drw.edges});
    if (gradient->outlineColour) {
        drw.out.Set(op::LineColor{*gradient->outlineColour});
        drw.pen.Polyline(gradient->outline);
    }
}

}  // namespace qv
