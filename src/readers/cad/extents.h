// The box that holds what has been drawn so far.

#pragma once

#include <algorithm>
#include <array>
#include <limits>

#include "picture/primitives.h"

namespace qv {

// What one axis covers.
struct Reach {
    double low = std::numeric_limits<double>::infinity();
    double high = -std::numeric_limits<double>::infinity();

    bool IsEmpty() const { return low > high; }
    double Length() const { return IsEmpty() ? 0 : high - low; }

    void Add(double value) {
        low = std::min(low, value);
        high = std::max(high, value);
    }

    void Add(const Reach& other) {
        low = std::min(low, other.low);
        high = std::max(high, other.high);
    }
};

struct Extents {
    Reach x;
    Reach y;
    Reach z;  // Empty in a flat drawing.

    bool IsEmpty() const { return x.IsEmpty() || y.IsEmpty(); }

    void Add(double atX, double atY) {
        x.Add(atX);
        y.Add(atY);
    }

    void Add(const Extents& other) {
        x.Add(other.x);
        y.Add(other.y);
        z.Add(other.z);
    }

    // Counter-clockwise from `start` to `end`; a whole circle when they are equal.
    void AddArc(double centreX, double centreY, double radius, Angle start, Angle end) {
        AddArc(centreX, centreY, radius, radius, start, end);
    }
    // Of an upright ellipse, whose angles are those of its parameter.
    void AddArc(double centreX, double centreY, double rx, double ry, Angle start, Angle end);
};

// The box of a picture cropped to a drawing. The far edges of a picture map just outside its last pixels, so the box
// leaves half a percent of the drawing's longer side all round; a line alone then also has room across it.
Extents FramedDrawing(const Extents& drawn);

}  // namespace qv
