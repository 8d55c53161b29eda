// Lines of any width and dash pattern, by Bresenham's rule.

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "vector/scan/primitives.h"

namespace qv {
namespace {

// One coordinate of a line.
struct Axis {
    int start;
    int length;
    int direction;

    Axis(int from, int to) : start{from}, length{std::abs(to - from)}, direction{to > from ? 1 : -1} {}

    int At(int offset) const { return start + direction * offset; }

    // The offsets, first and last, at which the coordinate lies between `low` and `high`.
    std::pair<int, int> Between(int low, int high) const {
        return direction > 0 ? std::pair{low - start, high - start} : std::pair{start - high, start - low};
    }
};

// The cross-section lies along the minor axis, so a slanting line needs a longer one to look as wide.
int CrossSection(int width, const Axis& major, const Axis& minor) {
    if (width <= 1 || major.length == 0)
        return std::max(width, 1);
    return static_cast<int>(std::lround(width * std::hypot(major.length, minor.length) / major.length));
}

// The steps outside which the minor offset cannot lie between `first` and `last`.
std::pair<int, int> StepsFor(const Axis& major, const Axis& minor, std::pair<int, int> offsets) {
    const auto [first, last] = offsets;
    if (last < 0 || first > minor.length)
        return {0, -1};
    if (minor.length == 0)
        return {0, major.length};
    return {Saturate<int>(std::int64_t{first - 1} * major.length / minor.length),
            Saturate<int>(std::int64_t{last + 1} * major.length / minor.length)};
}

// Calls plot(first step, last step, minor coordinate) for each run of steps from `first` to `last` along which the pen
// is down and the minor coordinate stays the same, so that a run of pixels is filled at once.
template <class Plot>
void Walk(const Axis& major, const Axis& minor, int first, int last, const DashPattern* dashes, Plot plot) {
    const int period = 2 * std::max(major.length, 1);
    const std::int64_t reached = std::int64_t{2} * minor.length * first + period / 2 - 1;
    auto offset = static_cast<int>(reached / period);
    auto error = static_cast<int>(reached % period);
    const bool solid = !dashes || dashes->empty();
    std::optional<int> run;  // Its first step.
    for (int step = first; step <= last; ++step) {
        const bool down = solid || (*dashes)[step % dashes->size()];
        if (down && !run)
            run = step;
        if (!down && run)
            plot(*std::exchange(run, std::nullopt), step - 1, minor.At(offset));
        error += 2 * minor.length;
        if (error >= period) {
            if (run)
                plot(*std::exchange(run, std::nullopt), step, minor.At(offset));
            error -= period;
            ++offset;
        }
    }
    if (run)
        plot(*run, last, minor.At(offset));
}

// The frame of a picture of w x h pixels runs from 0 to w and from 0 to h, and a point names the pixel whose centre
// it is; so the far edges, which name no pixel, belong to the last column and row, and a line along any edge shows.
Point OnThePicture(const Canvas& canvas, Point point) {
    if (point.x == canvas.Width())
        point.x = static_cast<std::int16_t>(point.x - 1);
    if (point.y == canvas.Height())
        point.y = static_cast<std::int16_t>(point.y - 1);
    return point;
}

}  // namespace

void ScanDrawLine(Canvas& canvas, const Pen& pen, Point from, Point to) {
    from = OnThePicture(canvas, from);
    to = OnThePicture(canvas, to);
    const int margin = std::max(pen.width, 1);
    if (std::max(from.y, to.y) + margin < canvas.FirstRow() || std::min(from.y, to.y) - margin >= canvas.EndRow())
        return;
    const Axis x{from.x, to.x};
    const Axis y{from.y, to.y};
    const bool steep = y.length >= x.length;
    const int across = steep ? CrossSection(pen.width, y, x) : CrossSection(pen.width, x, y);
    const int before = (across - 1) / 2;  // An even width has its extra pixel on the far side.
    const int after = across / 2;

    if (steep) {
        const auto [first, last] = y.Between(canvas.FirstRow(), canvas.EndRow() - 1);
        Walk(y, x, std::max(first, 0), std::min(last, y.length), pen.dashes,
             [&](int firstStep, int lastStep, int column) {
                 for (int step = firstStep; step <= lastStep; ++step)
                     canvas.Fill(column - before, column + after + 1, y.At(step), pen.colour);
             });
        return;
    }
    const auto [left, right] = x.Between(0, canvas.Width() - 1);
    const auto [first, last] = StepsFor(x, y, y.Between(canvas.FirstRow() - after, canvas.EndRow() + before));
    Walk(x, y, std::max({first, left, 0}), std::min({last, right, x.length}), pen.dashes,
         [&](int firstStep, int lastStep, int row) {
             const auto [runLeft, runRight] = std::minmax({x.At(firstStep), x.At(lastStep)});
             const int end = std::min(row + after + 1, canvas.EndRow());
             for (int at = std::max(row - before, canvas.FirstRow()); at < end; ++at)
                 canvas.Fill(runLeft, runRight + 1, at, pen.colour);
         });
}

void ScanDrawPolyline(Canvas& canvas, const Pen& pen, std::span<const Point> points) {
    for (std::size_t i = 1; i < points.size(); ++i)
        ScanDrawLine(canvas, pen, points[i - 1], points[i]);
}

void ScanDrawOutline(Canvas& canvas, const Pen& pen, std::span<const Point> polygon) {
    ScanDrawPolyline(canvas, pen, polygon);
    if (!polygon.empty() && polygon.front() != polygon.back())
        ScanDrawLine(canvas, pen, polygon.front(), polygon.back());
}

}  // namespace qv
