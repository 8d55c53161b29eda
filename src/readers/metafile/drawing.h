// What the readers of metafiles share: points and shapes, the description of a drawing, images and gradients.

#pragma once

#include <functional>
#include <vector>

#include "base/fields.h"
#include "fonts/text_measure.h"
#include "fonts/typeface.h"
#include "raster/image_fit.h"
#include "readers/emitter.h"
#include "readers/styles.h"
#include "vector/geometry/angles.h"

namespace qv {

using Points = std::vector<Point>;

// x, then y.
Point ReadPoint(FieldReader& in);

// No more than the data holds.
Points ReadPoints(FieldReader& in, std::size_t count);

Rgb ReadRgb(FieldReader& in);

// No more than the data holds; for a reader on bytes.
std::string_view TakeText(FieldReader& in, std::size_t length);

// Data that just stops is the end of a picture, not a failure.
constexpr Status ForgiveEnd(Status status) {
    return status == Status::UnexpectedEnd || IsEndOfData(status) ? Status::Ok : status;
}

// For data that stops before the end that its format states: the picture drawn from what was read is kept, and the
// run is told that the file is cut short. Of a picture with nothing drawn, nothing is kept and `nothingDrawn` is the
// result.
Status KeepCutDrawing(const Device& source, bool drawn, Status nothingDrawn = Status::UnexpectedEnd);

constexpr Edges EdgesIf(bool visible) {
    return visible ? Edges::Visible : Edges::Hidden;
}

// Real distances are truncated before they are added.
constexpr Point Moved(Point point, auto dx, auto dy) {
    return MakePoint(std::int64_t{point.x} + Saturate<std::int32_t>(dx),
                     std::int64_t{point.y} + Saturate<std::int32_t>(dy));
}

constexpr Point Midpoint(Point a, Point b) {
    return MakePoint((a.x + b.x) / 2, (a.y + b.y) / 2);
}

constexpr Point CentreOf(Rect box) {
    return Midpoint({box.left, box.top}, {box.right, box.bottom});
}

// From `from` along x first, and back to it.
std::array<Point, 5> RectangleOutline(Point from, Point opposite);

// The point that an arc about `centre` has at one of its own angles.
Point PointOnArc(const op::Arc& arc, Point centre, Angle angle, YAxis axis);

enum class ArcSense { CounterClockwise, Clockwise };

// From the arc's start to its end in that many segments, or once around when they meet; none without both radii.
Points FlattenArc(const op::Arc& arc, Point centre, ArcSense sense, YAxis axis, int segments);

struct Circle {
    double x = 0;
    double y = 0;
    double radius = 0;
    bool counterClockwise = false;  // The way in which the three points follow one another, with y upwards.
};

// Nothing for points on one line.
std::optional<Circle> CircleThrough(Point first, Point second, Point third);

// A bounding box that grows.
class Extent {
public:
    void Add(Point point);

    // All zeros before the first point.
    Rect Box() const { return box_.value_or(Rect{}); }
    bool IsEmpty() const { return !box_; }

private:
    std::optional<Rect> box_;
};

// For text whose width a format leaves open: the face keeps its own proportions.
constexpr op::CharSize CharSizeOfHeight(std::int16_t height) {
    return {0, height};
}

// The typeface that the translator draws the text of a font in, for a reader that sizes or places text itself.
// Closed when none opens, since there is then nothing to draw the text in either.
TpfFont MeasuringTypeface(const Device& source, std::int16_t fontId);

void DescribeDrawing(Device& source, CapList caps, YAxis axis, std::uint16_t pitch);

// The colours that a drawing's index operators name; its RGB operators may name any others.
void SetDrawingPalette(Device& source, std::span<const Rgb> palette, std::uint16_t blackIndex,
                       std::uint16_t whiteIndex);

// Corrupt when there is no area.
Status SetDrawingArea(Device& source, int x, int y, int width, int height);

constexpr Rgb Complement(Rgb colour) {
    const auto invert = [](std::uint8_t level) { return static_cast<std::uint8_t>(~level); };
    return {invert(colour.red), invert(colour.green), invert(colour.blue)};
}

// `part` of the `whole` way from one colour to the other.
Rgb Blend(Rgb from, Rgb to, int part, int whole);

// How many bands a gradient gets: the tag's value, or 20.
int GradientSteps(const Device& source, std::string_view tag);

// Draws the part of the shape that lies inside the outline.
void DrawClipped(Emitter& out, Device& source, std::span<const Point> outline, std::span<const Point> shape);

// Emits the pixel size and the area of an image stretched over `width` x `height` units from the corner, and says
// where its pixels go: it keeps its own. An empty image or rectangle places nothing.
ImageFit PlaceImage(Emitter& out, const Device& source, const BandShape& image, Point corner, int width, int height);

// Emits the rows `part.firstRow` to `part.EndRow()` of a placed image in bands, from the top down; each is filled once,
// in turn, before the band pixels that show it. When a packed image fails, the rows before are still emitted.
void EmitImage(Emitter& out, const Device& source, const BandShape& part, const ImageFit& fit,
               const RowFiller& fillRow);

// As EmitImage, for rows read from the file as they are emitted: where the data ends within them, the rest of the image
// is left out and the end is returned rather than kept as the emitter's failure, so that the picture may be kept as
// cut short.
[[nodiscard]] Status EmitImageRead(Emitter& out, const Device& source, const BandShape& part, const ImageFit& fit,
                                   const RowFiller& fillRow);

// Copies as much as both have room for.
void CopyBytes(Bytes from, MutableBytes to);

}  // namespace qv
