// The output of the DRW reader. The members of a compound figure are stored as separate objects; this joins their ends
// into one outline and keeps their own colours out of it.

#pragma once

#include "readers/metafile/drawing.h"

namespace qv {

// The kind of path whose points are due.
enum class DrwPathKind { None, Polygon, Polyline, ClosedCurve, Curve, Bezier, ClosedBezier };

// Where in the compound figures the present record stands.
struct DrwPlace {
    bool nested = false;
    bool pastStart = false;
    bool moreToCome = false;  // Past the start, and not at the last member.
};

class DrwPen {
public:
    explicit DrwPen(Emitter& out) : out_{out} {}

    void SetLineColour(Rgb colour);
    void SetFillColour(Rgb colour);

    void MoveTo(Point point);
    void LineTo(Point point);
    void Polygon(std::span<const Point> points);
    void Polyline(std::span<const Point> points);
    void Curve(const op::Bezier& curve);
    void Curve(const op::BezierTo& curve);

    void BeginFigure(std::int16_t members = 0);

    // Does nothing outside a figure.
    void EndFigure();
    bool InFigure() const { return inFigure_; }

    // Whatever comes next is not joined to the last open path.
    void LiftOff() { lineDue_ = false; }

    // The next line only moves the pen.
    void SetMoveDue(bool due) { moveDue_ = due; }

    DrwPlace place;
    DrwPathKind pathKind = DrwPathKind::None;

private:
    void DrawDueLine(Point to);
    void Approach(Point first, Point last, DrwPathKind joinedKind);

    Emitter& out_;
    std::optional<Point> current_;
    bool lineDue_ = false;
    bool moveDue_ = false;
    bool inFigure_ = false;
};

}  // namespace qv
