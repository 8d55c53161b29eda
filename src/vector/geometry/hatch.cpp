// Hatch lines across an outline, found by where each crosses the outline's edges.

#include "vector/geometry/hatch.h"

#include <algorithm>
#include <cmath>
#include <ranges>

#include "vector/geometry/angles.h"

namespace qv {

// Measures every outline point across and along the hatch direction, then steps through the
// offsets between the lowest and the highest. At each offset the edges' crossings are collected,
// sorted and joined in pairs.
std::vector<HatchLine> HatchLines(std::span<const Point> outline, int degrees, double spacing) {
    std::vector<HatchLine> lines;
    if (outline.empty())
        return lines;
    const double radians = DegreesToRadians(degrees);
    const double cos = std::cos(radians);
    const double sin = std::sin(radians);
    const auto across = [&](Point p) { return p.y * cos - p.x * sin; };
    const auto along = [&](Point p) { return p.x * cos + p.y * sin; };
    const auto [low, high] = std::ranges::minmax(outline | std::views::transform(across));
    std::vector<double> crossings;
    // The first multiple of the spacing at or above the lowest point: low 7 and spacing 5 start at
    // 10.
    for (double offset = std::ceil(low / spacing) * spacing; offset <= high; offset += spacing) {
        crossings.clear();
        for (std::size_t i = 0; i + 1 < outline.size(); ++i) {
            const double a = across(outline[i]);
            const double b = across(outline[i + 1]);
            // A vertex exactly on the line counts as below it, so an outline passing through there
            // is counted once, not twice. Edges parallel to the line drop out, which also keeps b
            // - a from being 0.
            if ((a <= offset) != (b <= offset))
                crossings.push_back(along(outline[i]) +
                                    (offset - a) / (b - a) * (along(outline[i + 1]) - along(outline[i])));
        }
        std::ranges::sort(crossings);
        // Turns a distance and the offset back into x and y, the inverse of `along` and `across`.
        const auto at = [&](double distance) {
            return MakePoint(std::round(distance * cos - offset * sin), std::round(distance * sin + offset * cos));
        };
        // A closed outline crosses a line an even number of times, so each pair bounds a stretch
        // inside.
        for (std::size_t i = 0; i + 1 < crossings.size(); i += 2)
            lines.emplace_back(at(crossings[i]), at(crossings[i + 1]));
    }
    return lines;
}

}  // namespace qv
