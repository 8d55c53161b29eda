// Geometry, Device set-up and image output for the readers of metafiles.

#include "readers/metafile/drawing.h"

#include <cmath>
#include <ranges>

#include "raster/band_access.h"
#include "vector/geometry/poly_clip.h"
#include "vector/text/text_state.h"

namespace qv {

Point ReadPoint(FieldReader& in) {
    return {in.I16(), in.I16()};
}

Points ReadPoints(FieldReader& in, std::size_t count) {
    Points points(std::min(count, in.Remaining() / sizeof(Point)));
    for (Point& point : points)
        point = ReadPoint(in);
    return points;
}

Rgb ReadRgb(FieldReader& in) {
    return {in.U8(), in.U8(), in.U8()};
}

std::string_view TakeText(FieldReader& in, std::size_t length) {
    return AsText(in.Take(std::min(length, in.Remaining())));
}

std::array<Point, 5> RectangleOutline(Point from, Point opposite) {
    return {from, Point{opposite.x, from.y}, opposite, Point{from.x, opposite.y}, from};
}

Point PointOnArc(const op::Arc& arc, Point centre, Angle angle, YAxis axis) {
    const double shear = IsQuarterTurnMultiple(arc.skew) ? 0 : 1 / std::tan(AngleToRadians(arc.skew));
    const double y = arc.ry * std::sin(AngleToRadians(angle));
    const double x = arc.rx * std::cos(AngleToRadians(angle)) + shear * y;
    const double turn = AngleToRadians(arc.rotation);
    const auto [run, rise] = RotateXY(x, y, std::cos(turn), -std::sin(turn));
    return Moved(centre, std::round(run), std::round(axis == YAxis::Up ? rise : -rise));
}

Points FlattenArc(const op::Arc& arc, Point centre, ArcSense sense, YAxis axis, int segments) {
    if (arc.rx == 0 || arc.ry == 0 || segments <= 0)
        return {};
    const int sign = sense == ArcSense::CounterClockwise ? 1 : -1;
    const int sweep = arc.start == arc.end ? kFullTurn : static_cast<Angle>(sign * (arc.end - arc.start));
    Points points;
    for (int i = 0; i <= segments; ++i)
        points.push_back(PointOnArc(arc, centre, static_cast<Angle>(arc.start + sign * sweep * i / segments), axis));
    return points;
}

std::optional<Circle> CircleThrough(Point first, Point second, Point third) {
    const double ax = second.x - first.x;
    const double ay = second.y - first.y;
    const double bx = third.x - first.x;
    const double by = third.y - first.y;
    const double cross = ax * by - ay * bx;
    if (cross == 0)
        return std::nullopt;
    const double aSquared = ax * ax + ay * ay;
    const double bSquared = bx * bx + by * by;
    const double dx = (by * aSquared - ay * bSquared) / (2 * cross);
    const double dy = (ax * bSquared - bx * aSquared) / (2 * cross);
    return Circle{first.x + dx, first.y + dy, std::hypot(dx, dy), cross > 0};
}

void Extent::Add(Point point) {
    const Rect box = box_.value_or(Rect{point.x, point.y, point.x, point.y});
    box_ = Rect{std::min(box.left, point.x), std::min(box.top, point.y), std::max(box.right, point.x),
                std::max(box.bottom, point.y)};
}

TpfFont MeasuringTypeface(const Device& source, std::int16_t fontId) {
    const FontEntry* font = FontFindById(source, fontId);
    const std::string name =
        (font ? TypefaceNameFor(source, *font) : std::nullopt).value_or(DefaultTypefaceName(source));
    TpfFont typeface;
    static_cast<void>(FontOpenOrDefault(name, typeface, font ? FontStyleOf(*font) : FaceStyles{}));
    return typeface;
}

int TextAdvance(const TpfFont& typeface, op::CharSize size, std::string_view text) {
    if (!typeface.IsOpen() || typeface.Header().width <= 0)
        return Saturate<int>(std::ssize(text) * EstimatedCharWidth(size));
    const double perDesignUnit = FontCellSize(typeface, size.width, size.height).width / typeface.Header().width;
    return Saturate<int>(std::round(FontTextAdvance(text, typeface) * perDesignUnit));
}

void DescribeDrawing(Device& source, CapList caps, YAxis axis, std::uint16_t pitch) {
    source.capList = caps;
    source.flags = {DeviceFlag::Vector, axis == YAxis::Up ? DeviceFlag::YUp : DeviceFlag::YDown};
    source.pitchX = source.pitchY = pitch;
}

void SetDrawingPalette(Device& source, std::span<const Rgb> palette, std::uint16_t blackIndex,
                       std::uint16_t whiteIndex) {
    source.bits = PaletteDepth(palette.size());
    source.palette.assign(palette.begin(), palette.end());
    source.palette.resize(std::size_t{1} << source.bits);
    source.paletteInfo = {.componentBits = 8,
                          .flags = PaletteFlag::Custom,
                          .blackIndex = blackIndex,
                          .whiteIndex = whiteIndex,
                          .highestIndex = static_cast<std::uint16_t>(source.palette.size() - 1)};
}

Status SetDrawingArea(Device& source, int x, int y, int width, int height) {
    source.x = x;
    source.y = y;
    source.width = width;
    source.height = height;
    return width > 0 && height > 0 ? Status::Ok : Status::Corrupt;
}

Rgb Blend(Rgb from, Rgb to, int part, int whole) {
    const auto mix = [&](int a, int b) { return Saturate<std::uint8_t>(a + (b - a) * part / std::max(whole, 1)); };
    return {mix(from.red, to.red), mix(from.green, to.green), mix(from.blue, to.blue)};
}

int GradientSteps(const Device& source, std::string_view tag) {
    constexpr int kDefaultSteps = 20;
    const int steps = Saturate<std::int16_t>(TagGetInt(*source.tags, tag));
    return steps > 0 ? steps : kDefaultSteps;
}

void DrawClipped(Emitter& out, Device& source, std::span<const Point> outline, std::span<const Point> shape) {
    if (out.Ok())
        out.Keep(ClipPolygonByPolygon(source, outline, shape, PieceForm::Figure));
}

namespace {

// How many band pixels an image may have beyond four times its own pixels.
constexpr std::int64_t kStretchAllowance = 1 << 20;

// A band's place has 16 bits, which bounds the size.
std::int64_t FittingPixelSize(const ImageSpan& span, std::int64_t pitch) {
    const std::int64_t reach = std::max({std::abs(span.start), std::abs(span.start + span.length), 1});
    const std::int64_t largest = std::clamp<std::int64_t>((INT16_MAX - 1) * pitch / reach, 1, UINT16_MAX);
    const std::int64_t natural = (2 * pitch * span.pixels + span.length) / (2 * span.length);
    return std::clamp(std::max(natural, pitch), std::int64_t{1}, largest);
}

double BandPixelsOf(const ImageSpan& span, std::int64_t pitch, std::int64_t size) {
    return std::max(double(span.length) * double(size) / double(pitch), 1.0);
}

ImageAxis FitAxis(const ImageSpan& span, std::int64_t pitch, std::int64_t size) {
    const auto place = [&](std::int64_t units) {
        return static_cast<int>(std::lround(double(units) * double(size) / double(pitch)));
    };
    ImageAxis axis{static_cast<std::uint16_t>(size), place(span.start), {}};
    const std::int64_t count = std::max(place(std::int64_t{span.start} + span.length) - axis.first, 1);
    for (std::int64_t i = 0; i < count; ++i)
        axis.sources.push_back(span.firstPixel + static_cast<int>((2 * i + 1) * span.pixels / (2 * count)));
    if (span.mirrored)
        std::ranges::reverse(axis.sources);
    return axis;
}

// One row of the image, as the filler gives it, and the columns of it that band pixels show.
class ImageRow {
public:
    ImageRow(BandShape part, std::span<const int> columns)
        : storage_(part.RowBytes() * static_cast<std::size_t>(part.Planes())),
          columns_{columns},
          isWhole_{std::ssize(columns) == part.width && std::ranges::equal(columns, std::views::iota(0, part.width))},
          stored_(static_cast<std::size_t>(part.width)),
          shown_(columns.size()) {
        part.rows = 1;
        row_ = {part, part.RowBytes(), storage_};
    }

    Status Fill(const RowFiller& fillRow) {
        std::ranges::fill(storage_, 0);
        return fillRow(row_, 0);
    }

    // Into a row of a band, plane by plane.
    void Resample(const MutableBand& band, int row) {
        const int cellBits = row_.form == BandForm::Planar ? 1 : CellBits(row_.bits);
        for (int plane = 0; plane < row_.Planes(); ++plane) {
            if (isWhole_) {
                CopyBytes(row_.Row(0, plane), band.Row(row, plane));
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

Status EmitBand(Emitter& out, BandShape shape, GraphOp& op, const RowFiller& fillRow) {
    MutableBand band;
    QV_TRY(BandAlloc(shape, op, band));
    Status status = Status::Ok;
    for (shape.rows = 0; shape.rows < band.rows; ++shape.rows) {
        status = fillRow(band, shape.rows);
        if (status != Status::Ok)
            break;
    }
    if (status == Status::Ok) {
        out.Emit(op);
    } else if (shape.rows > 0 && shape.form == BandForm::Packed) {
        QV_TRY(BandSetHeader(op, shape));
        out.Emit(OpView{op.word, op.Data().first(kBandHeaderSize + shape.PixelBytes())});
    }
    return status;
}

}  // namespace

Status FitImage(const Device& source, const ImageSpan& x, const ImageSpan& y, ImageFit& fit) {
    if (std::min({x.pixels, x.length, y.pixels, y.length}) <= 0)
        return Status::OutOfBounds;
    std::int64_t sizeX = FittingPixelSize(x, source.pitchX);
    std::int64_t sizeY = FittingPixelSize(y, source.pitchY);
    const double allowed = 4.0 * x.pixels * y.pixels + kStretchAllowance;
    const double wanted = BandPixelsOf(x, source.pitchX, sizeX) * BandPixelsOf(y, source.pitchY, sizeY);
    if (wanted > allowed) {
        const double coarser = std::sqrt(allowed / wanted);
        sizeX = std::max<std::int64_t>(static_cast<std::int64_t>(double(sizeX) * coarser), 1);
        sizeY = std::max<std::int64_t>(static_cast<std::int64_t>(double(sizeY) * coarser), 1);
    }
    fit = {FitAxis(x, source.pitchX, sizeX), FitAxis(y, source.pitchY, sizeY)};
    const double placed = double(fit.across.sources.size()) * double(fit.down.sources.size());
    return placed <= 2 * allowed ? Status::Ok : Status::OutOfBounds;
}

ImageFit PlaceImage(Emitter& out, const Device& source, const BandShape& image, Point corner, int width, int height) {
    ImageFit fit;
    if (std::min({image.width, image.rows, width, height}) <= 0)
        return fit;  // Nothing to cover, or nothing to cover it with
    const Status status = FitImage(source, {0, image.width, corner.x, width}, {0, image.rows, corner.y, height}, fit);
    if (status != Status::Ok) {
        out.Keep(status);
        return {};
    }
    out.Emit(op::PixelSize{fit.across.pixelSize, fit.down.pixelSize});
    return fit;
}

void EmitImage(Emitter& out, const Device& source, const BandShape& part, const ImageFit& fit,
               const RowFiller& fillRow) {
    const std::vector<int>& rows = fit.down.sources;
    const auto first = std::ranges::lower_bound(rows, part.firstRow);
    const auto end = std::ranges::lower_bound(rows, part.EndRow());
    if (first == end || fit.across.sources.empty())
        return;
    BandShape image = part;
    image.x = fit.across.first;
    image.width = static_cast<int>(fit.across.sources.size());
    image.firstRow = fit.down.first + static_cast<int>(first - rows.begin());
    image.rows = static_cast<int>(end - first);
    out.Keep(CheckRasterSize(image.width, image.rows, image.bits, image.form));

    ImageRow stored{part, fit.across.sources};
    int storedRow = part.firstRow - 1;
    auto next = first;
    const RowFiller resample = [&](const MutableBand& band, int row) {
        for (; storedRow < *next; ++storedRow)
            QV_TRY(stored.Fill(fillRow));
        stored.Resample(band, row);
        ++next;
        return Status::Ok;
    };
    GraphOp op;
    BandShape band = image;
    for (int left = image.rows; left > 0 && out.Ok(); left -= band.rows) {
        band.rows = std::min(left, image.RowsPerBand(source.bandBudget));
        out.Keep(EmitBand(out, band, op, resample));
        out.Keep(out.Checkpoint());
        band.firstRow += band.rows;
    }
}

void CopyBytes(Bytes from, MutableBytes to) {
    std::copy_n(from.begin(), std::min(from.size(), to.size()), to.begin());
}

}  // namespace qv
