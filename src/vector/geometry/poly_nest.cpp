// Figures with holes: which outline lies inside which, and how such a group becomes polygons without holes.

#include "vector/geometry/poly_nest.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <utility>

namespace qv {
namespace {

// Outlines with more edges than this side by side, on average, are bridged: cutting them would take quadratic time.
constexpr std::size_t kMaxEdgesAbreast = 256;

struct Shape {
    const Outline* original;
    Outline points;  // Without repeats.
    Rect box;
};

using Group = std::vector<const Shape*>;

bool BoxesOverlap(const Rect& a, const Rect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

bool Contains(const Shape& outer, const Shape& inner) {
    return outer.box.left <= inner.box.left && inner.box.right <= outer.box.right &&
           inner.box.bottom <= outer.box.bottom &&
           OutlineContains(outer.points, inner.points.front().x, inner.points.front().y);
}

// Splits shapes, sorted by their tops, into the groups that `linked` holds together. It is asked only about shapes
// whose boxes overlap, the higher one first.
template <class Linked>
std::vector<Group> Partition(const Group& shapes, Linked linked) {
    std::vector<std::size_t> leaders(shapes.size());
    std::iota(leaders.begin(), leaders.end(), 0);
    const auto leaderOf = [&](std::size_t i) {
        while (leaders[i] != i)
            i = leaders[i] = leaders[leaders[i]];
        return i;
    };
    for (std::size_t i = 0; i < shapes.size(); ++i) {
        for (std::size_t j = i + 1; j < shapes.size() && shapes[j]->box.top < shapes[i]->box.bottom; ++j) {
            if (BoxesOverlap(shapes[i]->box, shapes[j]->box) && leaderOf(i) != leaderOf(j) &&
                linked(*shapes[i], *shapes[j]))
                leaders[leaderOf(j)] = leaderOf(i);
        }
    }
    std::vector<Group> groups(shapes.size());
    for (std::size_t i = 0; i < shapes.size(); ++i)
        groups[leaderOf(i)].push_back(shapes[i]);
    std::erase(groups, Group{});
    return groups;
}

// An edge, named by its two vertices in a shape's points.
struct Edge {
    const Point* from;
    const Point* to;

    int Top() const { return std::min(from->y, to->y); }
    int Bottom() const { return std::max(from->y, to->y); }

    bool Touches(const Edge& other) const {
        const bool neighbours = from == other.to || to == other.from;
        return !neighbours && SegIntersect(*from, *to, *other.from, *other.to);
    }
};

std::vector<Edge> EdgesOf(const Group& group) {
    std::vector<Edge> edges;
    for (const Shape* shape : group) {
        const Point* previous = &shape->points.back();
        for (const Point& point : shape->points)
            edges.push_back({std::exchange(previous, &point), &point});
    }
    return edges;
}

// Whether any two edges touch or cross, or there are too many side by side to find out.
bool IsTangled(const Group& group) {
    std::vector<Edge> edges = EdgesOf(group);
    std::ranges::sort(edges, {}, &Edge::Top);
    std::size_t budget = edges.size() * kMaxEdgesAbreast;
    for (auto edge = edges.begin(); edge != edges.end(); ++edge) {
        for (auto other = edge + 1; other != edges.end() && other->Top() <= edge->Bottom(); ++other) {
            if (budget-- == 0 || edge->Touches(*other))
                return true;
        }
    }
    return false;
}

// One polygon that visits every outline and returns the way it came. The bridges run along the axes, so that
// whoever fills it finds exactly the same crossings in both directions.
Outline Bridge(const Group& group) {
    Outline polygon;
    Outline route;
    for (const Shape* shape : group) {
        const Point start = shape->points.front();
        if (!route.empty()) {
            route.push_back({route.back().x, start.y});
            polygon.push_back(route.back());
        }
        route.push_back(start);
        polygon.insert(polygon.end(), shape->points.begin(), shape->points.end());
        polygon.push_back(start);
    }
    polygon.insert(polygon.end(), route.rbegin() + 1, route.rend());
    return polygon;
}

// Cuts outlines that do not touch into bands. A line runs just above the bottom of each inner outline, so every hole
// is opened. The outlines fall into chains between lines, and along each line the chains' ends join up in pairs.
class BandCutter {
public:
    explicit BandCutter(const Group& group) {
        for (const Shape* inner : std::span{group}.subspan(1))
            lines_.push_back(inner->box.bottom);
        std::ranges::sort(lines_);
        lines_.erase(std::unique(lines_.begin(), lines_.end()), lines_.end());
        crossings_.resize(lines_.size());
        for (const Shape* shape : group)
            CutIntoChains(shape->points);
        for (std::vector<Crossing>& line : crossings_)
            JoinAlongLine(line);
    }

    void AppendPolygons(std::vector<Outline>& polygons) {
        for (std::size_t first = 0; first < chains_.size(); ++first) {
            Outline polygon;
            for (End end = HeadOf(first); !chains_[end / 2].empty(); end = partners_[end ^ 1]) {
                Outline chain = std::exchange(chains_[end / 2], {});
                if (end != HeadOf(end / 2))
                    std::ranges::reverse(chain);
                polygon.insert(polygon.end(), chain.begin(), chain.end());
            }
            if (polygon = WithoutRepeats(polygon); polygon.size() > 2)
                polygons.push_back(std::move(polygon));
        }
    }

private:
    using End = std::size_t;  // Twice a chain's number for its head, one more for its tail.

    struct Crossing {
        double x;
        double lean;  // How x changes upward; it orders the edges that meet on the line.
        End above;
        End below;
    };

    static End HeadOf(std::size_t chain) { return 2 * chain; }
    static End TailOf(std::size_t chain) { return 2 * chain + 1; }

    std::size_t BandOf(Point point) const {
        return static_cast<std::size_t>(std::ranges::upper_bound(lines_, point.y) - lines_.begin());
    }

    void CutIntoChains(const Outline& points) {
        const std::size_t first = chains_.size();
        chains_.emplace_back();
        Point from = points.back();
        for (const Point to : points) {
            chains_.back().push_back(from);
            for (std::size_t band = BandOf(from), last = BandOf(to); band != last;)
                Cross(from, to, band < last ? band++ : --band);
            from = to;
        }
        chains_.back().push_back(from);
        partners_.resize(2 * chains_.size());
        Join(TailOf(chains_.size() - 1), HeadOf(first));
    }

    // Ends the current chain where the edge meets the line, and begins the next one there.
    void Cross(Point from, Point to, std::size_t line) {
        const double dx = to.x - from.x;
        const double dy = to.y - from.y;
        const double x = from.x + (lines_[line] - from.y) * dx / dy;
        const Point point = MakePoint(std::lround(x), lines_[line]);
        const End before = TailOf(chains_.size() - 1);
        const End after = HeadOf(chains_.size());
        crossings_[line].push_back({x, -dx / dy, dy > 0 ? before : after, dy > 0 ? after : before});
        chains_.back().push_back(point);
        chains_.push_back({point});
    }

    void JoinAlongLine(std::vector<Crossing>& line) {
        std::ranges::sort(line, {}, [](const Crossing& crossing) { return std::pair{crossing.x, crossing.lean}; });
        for (std::size_t i = 0; i < line.size(); i += 2) {
            Join(line[i].above, line[i + 1].above);
            Join(line[i].below, line[i + 1].below);
        }
    }

    void Join(End a, End b) {
        partners_[a] = b;
        partners_[b] = a;
    }

    std::vector<std::int16_t> lines_;
    std::vector<std::vector<Crossing>> crossings_;  // For each line.
    std::vector<Outline> chains_;
    std::vector<End> partners_;  // For each end.
};

void AppendCluster(const Group& cluster, std::vector<Outline>& polygons) {
    if (cluster.size() > 1 && IsTangled(cluster)) {
        polygons.push_back(Bridge(cluster));
        return;
    }
    for (const Group& group : Partition(cluster, Contains)) {
        if (group.size() == 1)
            polygons.push_back(*group.front()->original);
        else
            BandCutter{group}.AppendPolygons(polygons);
    }
}

}  // namespace

std::vector<Outline> PolyNest(std::span<const Outline> outlines) {
    std::vector<Shape> shapes;
    for (const Outline& outline : outlines) {
        if (!outline.empty())
            shapes.push_back({&outline, WithoutRepeats(outline), BoundsOf(outline)});
    }
    Group all;
    for (const Shape& shape : shapes)
        all.push_back(&shape);
    std::ranges::stable_sort(all, {}, [](const Shape* shape) { return shape->box.top; });

    std::vector<Outline> polygons;
    for (const Group& cluster : Partition(all, [](const Shape&, const Shape&) { return true; }))
        AppendCluster(cluster, polygons);
    return polygons;
}

}  // namespace qv
