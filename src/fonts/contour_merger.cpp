// Finds the contour around each hole by counting the crossings of a ray, and builds the bridges.

#include "fonts/contour_merger.h"

#include <algorithm>
#include <optional>

namespace qv {
namespace {

struct Bridge {
    std::size_t container = 0;
    std::size_t edge = 0;    // The container's point at which the crossed edge starts.
    Point landing;           // On that edge.
    std::size_t vertex = 0;  // Of the hole.
};

// The ray runs leftwards from half a unit beside a vertex, where it can meet no other vertex. It keeps to the side on
// which the hole has more room, so as not to slip past the container.
struct Ray {
    Point from;
    double lift = 0;

    double Y() const { return from.y + lift; }
};

double XAt(Point a, Point b, double y) {
    return a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y);
}

// The nearest crossing, when the contour is crossed an odd number of times.
std::optional<Bridge> EnclosingCrossing(Ray ray, const Contour& contour) {
    Bridge nearest{.landing = MakePoint(std::numeric_limits<int>::min(), ray.from.y)};
    bool odd = false;
    for (std::size_t i = 0; i < contour.size(); ++i) {
        const Point a = contour[i];
        const Point b = contour[(i + 1) % contour.size()];
        if ((a.y < ray.Y()) == (b.y < ray.Y()) || XAt(a, b, ray.from.y) > ray.from.x)
            continue;
        odd = !odd;
        if (const Point landing = MakePoint(XAt(a, b, ray.from.y), ray.from.y); landing.x >= nearest.landing.x)
            nearest = {.edge = i, .landing = landing};
    }
    return odd ? std::optional{nearest} : std::nullopt;
}

// A contour inside an odd number of others is a hole of the innermost.
std::optional<Bridge> FindBridge(std::span<const Contour> contours, const Contour& hole) {
    if (hole.empty())
        return std::nullopt;
    // A bridge from further right would cross the hole, and show there when edges are drawn.
    const auto leftmost = std::min_element(hole.begin(), hole.end(), [](Point a, Point b) { return a.x < b.x; });
    const Rect box = BoundsOf(hole);
    const Ray ray{*leftmost, box.bottom - leftmost->y >= leftmost->y - box.top ? 0.5 : -0.5};

    std::optional<Bridge> innermost;
    bool odd = false;
    for (std::size_t i = 0; i < contours.size(); ++i) {
        const std::optional<Bridge> crossing =
            &contours[i] != &hole ? EnclosingCrossing(ray, contours[i]) : std::nullopt;
        if (!crossing)
            continue;
        odd = !odd;
        if (!innermost || crossing->landing.x > innermost->landing.x)
            innermost = Bridge{i, crossing->edge, crossing->landing, static_cast<std::size_t>(leftmost - hole.begin())};
    }
    return odd ? innermost : std::nullopt;
}

void AppendHole(Contour& merged, const Contour& hole, const Bridge& bridge) {
    merged.push_back(bridge.landing);
    for (std::size_t i = 0; i <= hole.size(); ++i)
        merged.push_back(hole[(bridge.vertex + i) % hole.size()]);
    merged.push_back(bridge.landing);
}

Contour WithHoles(std::span<const Contour> contours, std::span<const std::optional<Bridge>> bridges,
                  std::size_t container) {
    Contour merged;
    for (std::size_t point = 0; point < contours[container].size(); ++point) {
        merged.push_back(contours[container][point]);
        for (std::size_t hole = 0; hole < contours.size(); ++hole) {
            if (bridges[hole] && bridges[hole]->container == container && bridges[hole]->edge == point)
                AppendHole(merged, contours[hole], *bridges[hole]);
        }
    }
    return merged;
}

}  // namespace

std::vector<Contour> TtMergeContours(std::span<const Contour> contours) {
    std::vector<std::optional<Bridge>> bridges;
    for (const Contour& contour : contours)
        bridges.push_back(FindBridge(contours, contour));

    // Only contours that cross each other can give a hole in a hole. It stands alone, so that none is lost.
    for (std::optional<Bridge>& bridge : bridges) {
        if (bridge && bridges[bridge->container])
            bridge.reset();
    }

    std::vector<Contour> polygons;
    for (std::size_t i = 0; i < contours.size(); ++i) {
        if (!bridges[i] && !contours[i].empty())
            polygons.push_back(WithHoles(contours, bridges, i));
    }
    return polygons;
}

}  // namespace qv
