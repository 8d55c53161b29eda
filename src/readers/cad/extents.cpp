// The box of a circular arc.

#include "readers/cad/extents.h"

#include <cmath>

namespace qv {

void Extents::AddArc(double centreX, double centreY, double radius, Angle start, Angle end) {
    const auto addRim = [&](Angle angle) {
        const double radians = AngleToRadians(angle);
        Add(centreX + radius * std::cos(radians), centreY + radius * std::sin(radians));
    };
    addRim(start);
    addRim(end);
    for (int axis = 0; axis < kFullTurn; axis += kQuarterTurn) {
        if (start == end || static_cast<Angle>(axis - start) < static_cast<Angle>(end - start))
            addRim(static_cast<Angle>(axis));
    }
}

}  // namespace qv
