// The lines, polygons and ellipses of a device context.

#include <cmath>
#include <numbers>

#include "platform/gdi/stylus.h"

namespace qv::gdi {
namespace {

// Turns shapes into traces of device pixels and hands them to a Stylus made for that one call.
// Plain points pass through ToDevice, while round shapes go through an Oval, which replaces the
// curve by chords. Polyline and Arc are only outlined and stay open; the other shapes are filled
// as well, and their outline is closed.
constexpr double kTurn = 2 * std::numbers::pi;

// So many chords for each square root of the radius stay within a tenth of a pixel of the curve.
constexpr double kChordsPerTurn = 8;

Trace ToDevice(const Dc& dc, std::span<const Point> points) {
    Trace trace;
    trace.reserve(points.size());
    for (const Point point : points) {
        const Point device = dc.LPtoDP(point);
        trace.push_back({static_cast<double>(device.x), static_cast<double>(device.y)});
    }
    return trace;
}

// In device pixels. Angles run counter-clockwise as seen, on the circle from which the ellipse is stretched.
class Oval {
public:
    explicit Oval(Rect box)
        : centre_{(box.left + box.right) / 2.0, (box.top + box.bottom) / 2.0},
          radius_{std::abs(box.Width()) / 2.0, std::abs(box.Height()) / 2.0} {}

    Position Centre() const { return centre_; }

    // Multiplying each offset by the other axis's radius undoes the stretch without a division, so
    // a radius of zero needs no special case. The point need not lie on the ellipse.
    double AngleOf(Point device) const {
        return std::atan2((centre_.y - device.y) * radius_.x, (device.x - centre_.x) * radius_.y);
    }

    // Equal angles give a whole turn. From pi/2 to -pi/2 the sweep is -pi + 2 pi = pi; a radius of
    // 30 gives 43.8 chords a turn, hence 1 + 21 = 22 chords and 23 points.
    Trace Curve(double start, double end) const {
        const double sweep = end > start ? end - start : end - start + kTurn;
        const double chordsPerTurn = kChordsPerTurn * std::sqrt(std::max({radius_.x, radius_.y, 1.0}));
        const int chords = 1 + static_cast<int>(chordsPerTurn * sweep / kTurn);
        Trace trace;
        for (int i = 0; i <= chords; ++i) {
            const double angle = start + sweep * i / chords;
            trace.push_back({centre_.x + radius_.x * std::cos(angle), centre_.y - radius_.y * std::sin(angle)});
        }
        return trace;
    }

private:
    Position centre_;
    Position radius_;
};

Trace ArcOf(const Dc& dc, const Oval& oval, Point start, Point end) {
    return oval.Curve(oval.AngleOf(dc.LPtoDP(start)), oval.AngleOf(dc.LPtoDP(end)));
}

}  // namespace

void Dc::Polyline(std::span<const Point> points) {
    Stylus{*this}.Outline({ToDevice(*this, points)}, Closure::Open);
}

void Dc::Polygon(std::span<const Point> points) {
    Stylus{*this}.Shape({ToDevice(*this, points)});
}

void Dc::PolyPolygon(std::span<const std::vector<Point>> rings) {
    // One figure holds all rings, so they are filled in a single call.
    Figure figure;
    for (const std::vector<Point>& ring : rings)
        figure.push_back(ToDevice(*this, ring));
    Stylus{*this}.Shape(figure);
}

void Dc::Ellipse(Rect box) {
    Stylus{*this}.Shape({Oval{RectToDevice(box)}.Curve(0, kTurn)});
}

void Dc::Arc(Rect box, Point start, Point end) {
    Stylus{*this}.Outline({ArcOf(*this, Oval{RectToDevice(box)}, start, end)}, Closure::Open);
}

void Dc::Pie(Rect box, Point start, Point end) {
    const Oval oval{RectToDevice(box)};
    Trace outline = ArcOf(*this, oval, start, end);
    // The centre joins both ends of the arc when Shape closes the outline, which makes the two
    // straight sides.
    outline.push_back(oval.Centre());
    Stylus{*this}.Shape({outline});
}

}  // namespace qv::gdi
