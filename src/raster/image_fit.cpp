// Images that a drawing stretches over a rectangle, resampled to band pixels or kept as they are.

#include "raster/image_fit.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <ranges>

namespace qv {
namespace {

// How many band pixels an image may have beyond four times its own pixels.
constexpr std::int64_t kStretchAllowance = 1 << 20;

// The pixel size at which the span's pixels cover its length, as near as a whole number gets.
std::int64_t NaturalPixelSize(const ImageSpan& span, std::int64_t pitch) {
    // Half the divisor is added so that the division rounds to nearest: 100 pixels over 700 units
    // at a pitch of 600 give (120000 + 700) / 1400 = 86, for an exact 85.7. The length must be
    // positive, which FitImage and FitOwnPixels check first.
    return (2 * pitch * span.pixels + span.length) / (2 * span.length);
}

// A band's place has 16 bits, which bounds the size.
std::int64_t FittingPixelSize(const ImageSpan& span, std::int64_t pitch) {
    const std::int64_t reach = std::max({std::abs(span.start), std::abs(span.start + span.length), 1});
    // The end farther from the origin sets the limit: at a pitch of 600 and a reach of 60000,
    // 32766 * 600 / 60000 gives at most 327. The 1 in the reach keeps the divisor above zero.
    const std::int64_t largest = std::clamp<std::int64_t>((INT16_MAX - 1) * pitch / reach, 1, UINT16_MAX);
    // Raising the size to the pitch keeps a band pixel within one unit, but the 16-bit limit is
    // applied last and wins.
    return std::clamp(std::max(NaturalPixelSize(span, pitch), pitch), std::int64_t{1}, largest);
}

double BandPixelsOf(const ImageSpan& span, std::int64_t pitch, std::int64_t size) {
    return std::max(double(span.length) * double(size) / double(pitch), 1.0);
}

ImageAxis FitAxis(const ImageSpan& span, std::int64_t pitch, std::int64_t size) {
    const auto place = [&](std::int64_t units) {
        return static_cast<int>(std::lround(double(units) * double(size) / double(pitch)));
    };
    // Both ends are rounded on their own and the count is their difference, so images that share
    // an edge, pitch and size meet without a gap or overlap, unless a count had to be raised to 1.
    ImageAxis axis{static_cast<std::uint16_t>(size), place(span.start), {}};
    const std::int64_t count = std::max(place(std::int64_t{span.start} + span.length) - axis.first, 1);
    // Each band pixel takes the image pixel under its centre: 4 pixels shown by 2 give (1 * 4) / 4
    // = 1 and (3 * 4) / 4 = 3. The result stays below `pixels`, as 2 * i + 1 is below 2 * count.
    for (std::int64_t i = 0; i < count; ++i)
        axis.sources.push_back(span.firstPixel + static_cast<int>((2 * i + 1) * span.pixels / (2 * count)));
    if (span.mirrored)
        std::ranges::reverse(axis.sources);
    return axis;
}

ImageAxis OwnAxis(const ImageSpan& span, std::int64_t pitch) {
    ImageAxis axis{static_cast<std::uint16_t>(std::clamp<std::int64_t>(NaturalPixelSize(span, pitch), 1, UINT16_MAX)),
                   0, std::vector<int>(static_cast<std::size_t>(span.pixels))};
    std::iota(axis.sources.begin(), axis.sources.end(), span.firstPixel);
    if (span.mirrored)
        std::ranges::reverse(axis.sources);
    return axis;
}

// One row of the image, as the filler gives it, and the columns of it that band pixels show.
class ImageRow {
public:
    // `columns` is only viewed, so the vector behind it must outlive this object; EmitImage passes
    // the one in its fit.
    ImageRow(BandShape part, std::span<const int> columns)
        : storage_(part.RowBytes() * static_cast<std::size_t>(part.Planes())),
          columns_{columns},
          isWhole_{std::ssize(columns) == part.width && std::ranges::equal(columns, std::views::iota(0, part.width))},
          stored_(static_cast<std::size_t>(part.width)),
          shown_(columns.size()) {
        part.rows = 1;
        row_ = {part, part.RowBytes(), storage_};
    }

    // The filler is given row 0 each time, so it must itself keep track of which image row comes
    // next.
    Status Fill(const RowFiller& fillRow) {
        std::ranges::fill(storage_, 0);
        return fillRow(row_, 0);
    }

    // Into a row of a band, plane by plane.
    void Resample(const MutableBand& band, int row) {
        const int cellBits = row_.form == BandForm::Planar ? 1 : CellBits(row_.bits);
        for (int plane = 0; plane < row_.Planes(); ++plane) {
            if (isWhole_) {
                const Bytes from = row_.Row(0, plane);
                const MutableBytes to = band.Row(row, plane);
                std::copy_n(from.begin(), std::min(from.size(), to.size()), to.begin());
                continue;
            }
            UnpackRow(row_.Row(0, plane).data(), cellBits, stored_);
            std::ranges::transform(columns_, shown_.begin(),
                                   [&](int column) { return stored_[static_cast<std::size_t>(column)]; });
            PackRow(shown_, cellBits, band.Row(row, plane).data());
        }
    }

private:
    ByteVector storage_;
    MutableBand row_;
    std::span<const int> columns_;
    bool isWhole_;  // Each column once, in order: the bytes are copied.
    std::vector<Pixel> stored_;
    std::vector<Pixel> shown_;
};

Status EmitBand(BandShape shape, GraphOp& op, const RowFiller& fillRow, const BandSink& deliver) {
    MutableBand band;
    QV_TRY(BandAlloc(shape, op, band));
    Status status = Status::Ok;
    for (shape.rows = 0; shape.rows < band.rows; ++shape.rows) {
        status = fillRow(band, shape.rows);
        if (status != Status::Ok)
            break;
    }
    if (status == Status::Ok)
        return deliver(op);
    // `shape.rows` now holds the number of finished rows, and the header is rewritten for them
    // before the data is cut to match. The filler's failure is still what the caller gets, unless
    // the delivery fails too.
    if (shape.rows > 0 && shape.form == BandForm::Packed) {
        QV_TRY(BandSetHeader(op, shape));
        GraphOp cut;
        QV_TRY(cut.Assign(OpView{op.word, op.Data().first(kBandHeaderSize + shape.PixelBytes())}));
        QV_TRY(deliver(cut));
    }
    return status;
}

}  // namespace

Status FitOwnPixels(const Device& source, const ImageSpan& x, const ImageSpan& y, ImageFit& fit,
                    std::optional<op::ImageArea>& area) {
    // Cleared first, so that the failure and the fallback below both leave no area.
    area.reset();
    if (std::min({x.pixels, x.length, y.pixels, y.length}) <= 0)
        return Status::OutOfBounds;
    const std::int64_t right = std::int64_t{x.start} + x.length;
    const std::int64_t bottom = std::int64_t{y.start} + y.length;
    // A start of 30000 with a length of 4000 ends at 34000, above 32767, and goes to FitImage. The
    // ends are summed in 64 bits so that the test itself cannot overflow.
    const bool held = std::max(x.pixels, y.pixels) <= INT16_MAX &&
                      std::min<std::int64_t>(x.start, y.start) >= INT16_MIN && std::max(right, bottom) <= INT16_MAX;
    if (!held)
        return FitImage(source, x, y, fit);
    fit = {OwnAxis(x, source.pitchX), OwnAxis(y, source.pitchY)};
    area = {{static_cast<std::int16_t>(x.start), static_cast<std::int16_t>(y.start), static_cast<std::int16_t>(right),
             static_cast<std::int16_t>(bottom)},
            static_cast<std::int16_t>(x.pixels),
            static_cast<std::int16_t>(y.pixels)};
    return Status::Ok;
}

Status FitImage(const Device& source, const ImageSpan& x, const ImageSpan& y, ImageFit& fit) {
    if (std::min({x.pixels, x.length, y.pixels, y.length}) <= 0)
        return Status::OutOfBounds;
    std::int64_t sizeX = FittingPixelSize(x, source.pitchX);
    std::int64_t sizeY = FittingPixelSize(y, source.pitchY);
    const double allowed = 4.0 * x.pixels * y.pixels + kStretchAllowance;
    const double wanted = BandPixelsOf(x, source.pitchX, sizeX) * BandPixelsOf(y, source.pitchY, sizeY);
    if (wanted > allowed) {
        // The root spreads the cut over both axes: with four times as many band pixels as allowed,
        // each size is halved.
        const double coarser = std::sqrt(allowed / wanted);
        sizeX = std::max<std::int64_t>(static_cast<std::int64_t>(double(sizeX) * coarser), 1);
        sizeY = std::max<std::int64_t>(static_cast<std::int64_t>(double(sizeY) * coarser), 1);
    }
    fit = {FitAxis(x, source.pitchX, sizeX), FitAxis(y, source.pitchY, sizeY)};
    // Rounding and the floor of 1 can leave more pixels than planned, so the real count is tested,
    // with twice the allowance as the limit.
    const double placed = double(fit.across.sources.size()) * double(fit.down.sources.size());
    return placed <= 2 * allowed ? Status::Ok : Status::OutOfBounds;
}

Status FitImage(const Device& source, const op::ImageArea& area, ImageFit& fit) {
    const Rect& box = area.box;
    return FitImage(source, {0, area.columns, box.left, box.Width()}, {0, area.rows, box.top, box.Height()}, fit);
}

Status EmitImage(const BandShape& part, const ImageFit& fit, std::size_t budget, const RowFiller& fillRow,
                 const BandSink& deliver) {
    const std::vector<int>& rows = fit.down.sources;
    // Binary search needs the rows in ascending order, as an axis that is not mirrored has them.
    // With rows 0, 0, 1, 1, 2, 2 a part that holds only row 1 takes the entries 2 and 3, and parts
    // that follow each other join without a gap.
    const auto first = std::ranges::lower_bound(rows, part.firstRow);
    const auto end = std::ranges::lower_bound(rows, part.EndRow());
    if (first == end || fit.across.sources.empty())
        return Status::Ok;
    BandShape image = part;
    image.x = fit.across.first;
    image.width = static_cast<int>(fit.across.sources.size());
    image.firstRow = fit.down.first + static_cast<int>(first - rows.begin());
    image.rows = static_cast<int>(end - first);
    QV_TRY(CheckRasterSize(image.width, image.rows, image.bits, image.form));

    ImageRow stored{part, fit.across.sources};
    int storedRow = part.firstRow - 1;
    auto next = first;
    const RowFiller resample = [&](const MutableBand& band, int row) {
        // For rows 0, 0, 1, 3 the second call fills nothing and the last fills 2 and then 3:
        // skipped rows are still drawn from the filler to keep it in step.
        for (; storedRow < *next; ++storedRow)
            QV_TRY(stored.Fill(fillRow));
        stored.Resample(band, row);
        ++next;
        return Status::Ok;
    };
    GraphOp op;
    BandShape band = image;
    for (int left = image.rows; left > 0; left -= band.rows) {
        band.rows = std::min(left, image.RowsPerBand(budget));
        QV_TRY(EmitBand(band, op, resample, deliver));
        band.firstRow += band.rows;
    }
    return Status::Ok;
}

}  // namespace qv
