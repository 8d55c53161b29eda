// The lines, shapes and text of a picture as metafile records.

#pragma once

#include "writers/wmf/wmf_tools.h"

namespace qv {

class WmfDrawing {
public:
    WmfDrawing(WmfRecords& records, const Device& destination, WmfTarget target)
        : records_{records}, target_{target}, tools_{records, destination, target} {}

    // Comes before every operator: lines are collected until one of another kind comes.
    void Prepare(Gop next);

    // Ends the lines collected so far and selects the pen of lines, for a line that a view draws itself.
    void UseLinePen();

    void Draw(const auto& attribute) { tools_.Set(attribute); }
    void Draw(const op::Text& text) { tools_.TextOut(current_, text.text, text.Spacing()); }
    void Draw(op::MoveTo move);
    void Draw(op::LineTo line);
    void Draw(const op::Polyline& line);
    void Draw(op::Polygon polygon);
    void Draw(op::PathBegin) { figure_.emplace(); }
    void Draw(op::PathEnd);
    void Draw(op::Arc arc);
    void Draw(op::Pie pie);
    void Draw(op::ArcClosed ellipse);

    // Rectangles filled in a colour without an edge, whatever the pen and brush.
    void FillRects(Rgb colour, std::span<const Rect> rects);

    Point CurrentPoint() const { return current_; }
    Status Result() const { return records_.Result(); }

private:
    void GoTo(Point point);
    void UseFillTools();
    void EndLineRun();
    void PutPoly(WmfFunction function, std::span<const Point> points);
    void PutPolygon(std::span<const Point> points);
    void PutArc(WmfFunction function, op::Arc arc);
    void PutEllipse(op::Arc arc);

    WmfRecords& records_;
    WmfTarget target_;
    WmfTools tools_;
    Point current_;
    bool moveIsDue_ = false;
    std::vector<Point> lineRun_;
    std::optional<std::vector<std::vector<Point>>> figure_;
};

}  // namespace qv
