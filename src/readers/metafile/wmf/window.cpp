// The windows of a metafile, and the one coordinate space that stands for them all.

#include "readers/metafile/wmf/window.h"

#include <algorithm>
#include <cstdlib>

#include "vector/geometry/angles.h"

namespace qv {
namespace {

// Condenses the windows that a metafile sets along the way into one fixed space, and maps logical
// coordinates into it. WmfSurveyWindows hands the records one by one to Survey, which gathers the
// origins, the first extent and the largest extents, and Result combines them into a WmfSpace.
// Map, MapWidth and MapHeight then convert by the ratio of the fixed window to the current one.
constexpr int kPlainExtent = 5000;
constexpr int kMaxExtent = 0xFFFF;  // The whole range of coordinates.

int Rescale(int value, int from, int to) {
    return from == 0 ? value : RoundToInt2(static_cast<float>(double(value) / from * to));
}

// A zero denominator, or a result that comes to 0, keeps the old extent, so scaling cannot make a
// window vanish. An extent out of range is refused before it is stored.
Status ScaleExtent(int& extent, int numerator, int denominator) {
    const int scaled = denominator == 0 ? 0 : Saturate<std::int32_t>(double(extent) * numerator / denominator + 0.5);
    if (std::abs(scaled) > kMaxExtent)
        return Status::OutOfBounds;
    extent = scaled == 0 ? extent : scaled;
    return Status::Ok;
}

// Coordinates are mapped into the window, so its far sides must lie within their range too.
bool HoldsCoordinates(const WmfWindow& window) {
    // The sums are 64-bit, so they cannot overflow: an origin of 30000 and a width of 5000 give
    // 35000, which is refused. The height may be negative, so the far y is tested at both ends.
    const std::int64_t right = std::int64_t{window.origin.x} + window.width;
    const std::int64_t farY = std::int64_t{window.origin.y} + window.height;
    return right <= INT16_MAX && farY >= INT16_MIN && farY <= INT16_MAX;
}

WmfWindow WindowOf(const WmfHeader& header) {
    if (!header.box)
        return {{}, kPlainExtent, kPlainExtent};
    return {{header.box->left, header.box->top}, header.box->Width(), header.box->Height()};
}

// Finds the first window, and one that holds the outermost origin and the largest extents.
class Survey {
public:
    explicit Survey(const WmfHeader& header)
        : first_{WindowOf(header)}, latest_{first_}, largest_{first_}, hasBox_{header.box.has_value()} {}

    void Note(WmfFunction function, FieldReader& in) {
        if (function == WmfFunction::SetWindowOrg && in.Remaining() >= sizeof(Point)) {
            origins_.push_back(WmfReadYX(in));
        } else if (function == WmfFunction::SetWindowExt) {
            latest_.SetExtent(in);
            // The first extent record replaces the header's window even when it is smaller.
            if (++extentCount_ == 1)
                first_ = largest_ = latest_;
            Grow();
        } else if (function == WmfFunction::ScaleWindowExt && extentCount_ > 0 && in.Remaining() >= 4 * 2) {
            const WmfWindow unscaled = latest_;
            result_ = FirstError(result_, latest_.Scale(in));
            rescaled_ |= latest_.width != unscaled.width || latest_.height != unscaled.height;
            Grow();
        }
    }

    // A window that runs from right to left is mirrored into one that does not.
    Status Result(WmfSpace& space) const {
        space = {largest_, first_, origins_.size() > 1 || extentCount_ > 1 || rescaled_ || largest_.width < 0};
        space.framed = hasBox_ || extentCount_ > 0 || !origins_.empty();
        // With a current width of -100 and a fixed width of 100, an offset of -30 maps to 30.
        space.fixed.width = std::abs(space.fixed.width);
        if (!origins_.empty()) {
            const Rect all = BoundsOf(origins_);
            // A window with a negative height reaches towards smaller y, so its origin belongs at
            // the largest y.
            space.fixed.origin = {all.left, space.YUp() ? all.bottom : all.top};
            space.current.origin = origins_.front();
        }
        const bool holdsMapped = !space.mapped || HoldsCoordinates(space.fixed);
        return result_ == Status::Ok && holdsMapped ? Status::Ok : Status::Corrupt;
    }

private:
    // Width and height grow separately, so the result may be a window that no record set.
    // Magnitudes are compared, but the sign is kept, since it gives the direction of the axis.
    void Grow() {
        if (std::abs(latest_.width) > std::abs(largest_.width))
            largest_.width = latest_.width;
        if (std::abs(latest_.height) > std::abs(largest_.height))
            largest_.height = latest_.height;
    }

    WmfWindow first_;
    WmfWindow latest_;
    WmfWindow largest_;
    std::vector<Point> origins_;
    std::size_t extentCount_ = 0;
    bool rescaled_ = false;
    bool hasBox_;
    Status result_ = Status::Ok;
};

}  // namespace

void WmfWindow::SetExtent(FieldReader& in) {
    if (const Point extent = WmfReadYX(in); extent.x != 0 && extent.y != 0) {
        width = extent.x;
        height = extent.y;
    }
}

Status WmfWindow::Scale(FieldReader& in) {
    Status status = Status::Ok;
    // The record holds the height's pair before the width's, and each denominator before its
    // numerator. A failure in the first pair does not stop the second from being scaled.
    for (int* extent : {&height, &width}) {
        const int denominator = in.I16();
        status = FirstError(status, ScaleExtent(*extent, in.I16(), denominator));
    }
    return status;
}

// With a current origin of 10 and width of 100, and a fixed origin of 0 and width of 400, x = 60
// gives 50 / 100 * 400 + 0 = 200.
Point WmfSpace::Map(int x, int y) const {
    if (!mapped)
        return MakePoint(x, y);
    return MakePoint(std::int64_t{Rescale(x - current.origin.x, current.width, fixed.width)} + fixed.origin.x,
                     std::int64_t{Rescale(y - current.origin.y, current.height, fixed.height)} + fixed.origin.y);
}

int WmfSpace::MapWidth(int width) const {
    return std::abs(Saturate<std::int16_t>(mapped ? Rescale(width, current.width, fixed.width) : width));
}

int WmfSpace::MapHeight(int height) const {
    return std::abs(Saturate<std::int16_t>(mapped ? Rescale(height, current.height, fixed.height) : height));
}

Status WmfSurveyWindows(Stream& stream, const WmfHeader& header, WmfSpace& space) {
    Survey survey{header};
    for (WmfRecord record; WmfScanRecord(stream, record);) {
        FieldReader in{Bytes{record.parameters}};
        survey.Note(record.function, in);
    }
    return survey.Result(space);
}

}  // namespace qv
