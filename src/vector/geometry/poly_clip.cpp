// Clipping of one polygon by another: both boundaries are followed, changing sides wherever they cross.

#include "vector/geometry/poly_clip.h"

#include <algorithm>
#include <array>

#include "picture/device.h"
#include "picture/ops.h"
#include "vector/geometry/outline.h"

namespace qv {
namespace {

// The second outline is thought of as moved by this much: too little to change any decision that is not a tie,
// and in a direction that no edge can have, so that a vertex never lies on the other outline.
constexpr double kNudgeX = 1.0 / (1 << 18);
constexpr double kNudgeY = kNudgeX * 0.6180339887498949;

constexpr std::size_t kMaxCrossings = 1 << 18;

// Twice the signed area of the triangle that the point, moved by `nudge` times the nudge, makes with the edge.
double SideOf(Point from, Point to, Point point, double nudge) {
    const double dx = to.x - from.x;
    const double dy = to.y - from.y;
    return (dx * (point.y - from.y) - dy * (point.x - from.x)) + nudge * (dx * kNudgeY - dy * kNudgeX);
}

// A vertex of an outline or a crossing on one of its edges.
struct Node {
    static constexpr std::size_t kNoCrossing = SIZE_MAX;

    std::size_t edge;
    double along;  // 0 at the edge's first vertex, 1 at its last.
    Point point;
    std::size_t crossing = kNoCrossing;
    bool insideAfter = false;  // Whether the stretch to the next node lies in the other outline.
};

class Intersection {
public:
    Intersection(std::span<const Point> first, std::span<const Point> second)
        : outlines_{WithoutRepeats(first), WithoutRepeats(second)} {}

    Status FindPieces(Device& device, std::vector<Outline>& pieces) {
        if (outlines_[0].empty() || outlines_[1].empty())
            return Status::Ok;
        QV_TRY(FindCrossings(device));
        for (const std::size_t side : {1, 0}) {
            OrderRing(side);
            if (crossings_.empty() && rings_[side].front().insideAfter)
                pieces.push_back(outlines_[side]);
        }
        for (std::size_t start = 0; start < crossings_.size(); ++start) {
            if (!crossings_[start].visited)
                pieces.push_back(Walk(start));
        }
        return Status::Ok;
    }

private:
    struct Crossing {
        std::array<std::size_t, 2> node{};  // Its place in each ring.
        bool visited = false;
    };

    Status FindCrossings(Device& device) {
        for (std::size_t i = 0; i < outlines_[0].size(); ++i) {
            QV_TRY(CheckCancel(device));
            for (std::size_t j = 0; j < outlines_[1].size(); ++j)
                TestEdges(i, j);
            if (crossings_.size() > kMaxCrossings)
                return Status::NoWorkMemory;
        }
        return Status::Ok;
    }

    void TestEdges(std::size_t i, std::size_t j) {
        const Point a = outlines_[0][i];
        const Point b = outlines_[0][(i + 1) % outlines_[0].size()];
        const Point c = outlines_[1][j];
        const Point d = outlines_[1][(j + 1) % outlines_[1].size()];
        const double sideC = SideOf(a, b, c, +1);
        const double sideD = SideOf(a, b, d, +1);
        const double sideA = SideOf(c, d, a, -1);
        const double sideB = SideOf(c, d, b, -1);
        if ((sideA < 0) == (sideB < 0) || (sideC < 0) == (sideD < 0))
            return;
        const Point point = SegIntersect(a, b, c, d).value_or(a);
        rings_[0].push_back({i, sideA / (sideA - sideB), point, crossings_.size()});
        rings_[1].push_back({j, sideC / (sideC - sideD), point, crossings_.size()});
        crossings_.emplace_back();
    }

    // Puts an outline's vertices among its crossings and marks the stretches that lie in the other outline.
    void OrderRing(std::size_t side) {
        std::vector<Node>& ring = rings_[side];
        for (std::size_t i = 0; i < outlines_[side].size(); ++i)
            ring.push_back({i, -1, outlines_[side][i]});
        std::ranges::sort(ring, {}, [](const Node& node) { return std::pair{node.edge, node.along}; });

        const double nudge = side == 0 ? -1 : +1;
        const Point start = ring.front().point;
        bool inside = OutlineContains(outlines_[1 - side], start.x + nudge * kNudgeX, start.y + nudge * kNudgeY);
        for (std::size_t i = 0; i < ring.size(); ++i) {
            if (ring[i].crossing != Node::kNoCrossing) {
                crossings_[ring[i].crossing].node[side] = i;
                inside = !inside;
            }
            ring[i].insideAfter = inside;
        }
    }

    Outline Walk(std::size_t crossing) {
        Outline piece;
        for (std::size_t side = 1; !crossings_[crossing].visited; side = 1 - side) {
            crossings_[crossing].visited = true;
            const std::vector<Node>& ring = rings_[side];
            std::size_t at = crossings_[crossing].node[side];
            const std::size_t step = ring[at].insideAfter ? 1 : ring.size() - 1;
            do {
                piece.push_back(ring[at].point);
                at = (at + step) % ring.size();
            } while (ring[at].crossing == Node::kNoCrossing);
            crossing = ring[at].crossing;
        }
        return WithoutRepeats(piece);
    }

    std::array<Outline, 2> outlines_;
    std::array<std::vector<Node>, 2> rings_;
    std::vector<Crossing> crossings_;
};

// Outlines that only touch leave pieces that run along a line and back.
bool HasArea(const Outline& piece) {
    return piece.size() > 2 &&
           std::ranges::any_of(piece, [&](Point point) { return SideOf(piece[0], piece[1], point, 0) != 0; });
}

Status WriteFigure(OpStream& stream, const Outline& piece) {
    QV_TRY(WriteOp(stream, op::PathBegin{}));
    QV_TRY(WriteOp(stream, op::MoveTo{piece.front()}));
    for (const Point point : piece)
        QV_TRY(WriteOp(stream, op::LineTo{point}));
    return WriteOp(stream, op::PathEnd{});
}

}  // namespace

Status ClipPolygonByPolygon(Device& device, std::span<const Point> first, std::span<const Point> second,
                            PieceForm form) {
    std::vector<Outline> pieces;
    QV_TRY(Intersection{first, second}.FindPieces(device, pieces));
    for (const Outline& piece : pieces) {
        if (HasArea(piece))
            QV_TRY(form == PieceForm::Figure ? WriteFigure(*device.opStream, piece)
                                             : WritePoly(*device.opStream, Gop::Polygon, piece));
    }
    return CheckCancel(device);
}

}  // namespace qv
