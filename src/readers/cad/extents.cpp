// The box of a circular arc, and the room around a drawing.

#include "readers/cad/extents.h"

#include <cmath>

namespace qv {
namespace {

// Boxes an arc by its two ends plus the axis crossings that lie between them, and widens a
// finished box by a share of its longer side, leaving z as it was.
constexpr double kFrameShare = 0.005;

Reach Widened(const Reach& reach, double margin) {
    return {reach.low - margin, reach.high + margin};
}

}  // namespace

void Extents::AddArc(double centreX, double centreY, double rx, double ry, Angle start, Angle end) {
    const auto addRim = [&](Angle angle) {
        const double radians = AngleToRadians(angle);
        Add(centreX + rx * std::cos(radians), centreY + ry * std::sin(radians));
    };
    addRim(start);
    addRim(end);
    for (int axis = 0; axis < kFullTurn; axis += kQuarterTurn) {
        // Both sides count from `start`, so each crossing is judged by how far along the arc it
        // comes; equal ends take all four.
        if (start == end || static_cast<Angle>(axis - start) < static_cast<Angle>(end - start))
            addRim(static_cast<Angle>(axis));
    }
}

Extents FramedDrawing(const Extents& drawn) {
    const double margin = std::max(drawn.x.Length(), drawn.y.Length()) * kFrameShare;
    return {Widened(drawn.x, margin), Widened(drawn.y, margin), drawn.z};
}

}  // namespace qv
