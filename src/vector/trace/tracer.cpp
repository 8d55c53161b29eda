// The tracer: turns a raster picture into one filled polygon for each region of equal pixels.

#include "vector/trace/tracer.h"

#include "picture/ops.h"
#include "picture/step.h"
#include "raster/colour_rows.h"
#include "raster/despeckle.h"
#include "vector/geometry/clip.h"
#include "vector/trace/contours.h"
#include "vector/trace/generalise.h"

namespace qv {
namespace {

// Turns a raster into drawing operations for the next step. TraceRun checks the size, despeckles,
// loads the rows and announces the drawing; Tracer then pulls contours from the finder one at a
// time and sends the colours when they change, followed by the polygon. A hole is painted over the
// region around it, so the finder's order must be kept.
constexpr Cap kTracedCaps[] = {{Gop::Polygon},   {Gop::Polyline}, {Gop::LineColor}, {Gop::FillColor}, {Gop::FillStyle},
                               {Gop::PathBegin}, {Gop::BezierTo}, {Gop::Bezier},    {Gop::PathEnd}};

// Level and upright edges make four corners or at least six, and a lone pixel gives five points
// with its repeated corner, so shorter outlines are rectangles.
constexpr std::size_t kFewestPointsToSimplify = 6;
constexpr int kProgressWeight = 20;

// Outlines run down the rows as they are stored, top row first, whichever way the reader found them in its file.
void DescribeTraced(const Device& image, Device& traced) {
    traced = DeviceClone(image);
    traced.flags.Clear({DeviceFlag::Raster, DeviceFlag::YUp});
    traced.flags.Set({DeviceFlag::Vector, DeviceFlag::YDown});
    traced.capList = kTracedCaps;
}

// The translator works as fast as it is fed, so the tracer's progress takes the place of its own.
std::shared_ptr<int> ReportProgress(JobStatus* job) {
    // The callback holds a share of this counter, so it can still be read after the tracer has
    // finished.
    const auto percent = std::make_shared<int>(0);
    if (!job)
        return percent;
    if (const ProgressSource* translation = JobFindProgress(*job, ProgressId::Translate))
        JobRemoveProgress(*job, *translation);
    JobAddProgress(*job, ProgressId::Trace, kProgressWeight, [percent] { return *percent; });
    return percent;
}

class Tracer {
public:
    Tracer(const Device& image, const StoredPicture& picture, Step& next)
        : image_{image},
          picture_{picture},
          next_{next},
          tolerance_{Saturate<std::int16_t>(TagGetInt(*image.tags, image.key + image.key + "GENTOL"))} {
        // A tolerance of zero leaves the junctions unset, and EmitOutline then passes outlines on
        // as traced.
        if (tolerance_ != 0)
            junctions_.emplace(picture);
    }

    Status Run() {
        const std::shared_ptr<int> percent = ReportProgress(image_.jobStatus);
        ContourFinder finder{picture_};
        for (Contour contour; finder.Next(contour);) {
            *percent = contour.outline.front().y * 100 / picture_.height;
            QV_TRY(CheckCancel(image_));
            QV_TRY(EmitColour(contour.value));
            QV_TRY(EmitOutline(std::move(contour.outline)));
        }
        *percent = 100;
        return Status::Ok;
    }

private:
    template <class Payload>
    Status Emit(const Payload& payload) {
        QV_TRY(op_.Assign({Payload::kWord, EncodeOp(payload)}));
        return next_.Put(op_);
    }

    Status EmitColour(Pixel value) {
        // Compares stored pixel values, before the conversion below overwrites `value` with a
        // colour. Nothing equals the empty start, so the first region sends its colours.
        if (std::exchange(lastValue_, value) == value)
            return Status::Ok;
        ValuesToColours({picture_.bits <= kMaxPaletteDepth, image_.palette}, BandForm::Packed, {&value, 1});
        QV_TRY(Emit(op::LineColor{RgbOf(value)}));
        return Emit(op::FillColor{RgbOf(value)});
    }

    Status EmitOutline(std::vector<Point> points) {
        // Simplifying comes before the shift, since junctions are looked up by picture
        // coordinates.
        if (junctions_ && points.size() >= kFewestPointsToSimplify)
            points = PolygonSplitAndReduce(points, tolerance_, *junctions_);
        for (Point& point : points)
            point = MakePoint(point.x + image_.x, point.y + image_.y);
        // Braces evaluate left to right, so the bounds are taken before the points are moved away.
        if (points.size() <= kMaxPolyPoints)
            return Emit(op::Polygon{BoundsOf(points), std::move(points)});
        for (const std::vector<Point>& piece : PolySplit(points, kMaxPolyPoints))
            QV_TRY(Emit(op::Polygon{BoundsOf(piece), piece}));
        return Status::Ok;
    }

    const Device& image_;
    const StoredPicture& picture_;
    Step& next_;
    int tolerance_;
    std::optional<Junctions> junctions_;
    std::optional<Pixel> lastValue_;
    GraphOp op_;
};

}  // namespace

Status TraceRun(const Device& image, Device& traced, Step& next) {
    // Corners must fit a Point both in the picture, counted from 0, and after the shift by x and
    // y. With x = -100 and a width of 32800 the shifted edge is 32700, but the unshifted one is
    // too large.
    if (!std::in_range<std::int16_t>(std::max(image.x, 0) + image.width) ||
        !std::in_range<std::int16_t>(std::max(image.y, 0) + image.height))
        return Status::OutOfBounds;
    QV_TRY(RasDespeckle(image));
    StoredPicture picture;
    QV_TRY(WithStoredRows(image, [&](StoredRows& rows) { return rows.Load(picture); }));
    DescribeTraced(image, traced);
    QV_TRY(next.Begin(traced));
    return picture.rows.empty() ? Status::Ok : Tracer{image, picture, next}.Run();
}

}  // namespace qv
