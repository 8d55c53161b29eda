// Windows metafiles: a placeable header, a fixed block of set-up records, then the drawing.

#include "writers/wmf/wmf.h"

#include <cmath>
#include <set>

#include "picture/geometry.h"
#include "raster/palette.h"
#include "readers/metafile/wmf/wmf.h"
#include "vector/geometry/angles.h"
#include "writers/bitmap_parts.h"
#include "writers/dib.h"
#include "writers/drawing_writer.h"
#include "writers/wmf/wmf_tools.h"

namespace qv {
namespace {

constexpr std::uint16_t kWmfPitch = 419;
constexpr int kUnitsPerInch = 606;
constexpr std::size_t kLongestLineRun = 60;  // In points.
constexpr std::uint32_t kSourceAnd = 0x008800C6;
constexpr std::uint32_t kSourcePaint = 0x00EE0086;

constexpr Cap kWmfCaps[] = {
    {Gop::MoveTo},       {Gop::LineTo},         {Gop::Polygon},           {Gop::Polyline},
    {Gop::Text},         {Gop::SelectFont},     {Gop::TextAlign, 0x1707}, {Gop::CharSize},
    {Gop::LineWidth},    {Gop::Arc, 2},         {Gop::ArcClosed, 2},      {Gop::Nop},
    {Gop::TextAngle, 3}, {Gop::CharAngle, 2},   {Gop::PathBegin, 1},      {Gop::PathEnd},
    {Gop::LineStyle},    {Gop::LineColor},      {Gop::FillColor},         {Gop::FillStyle},
    {Gop::FillPattern},  {Gop::EdgeVisible},    {Gop::BkColor},           {Gop::BkMode},
    {Gop::PixelSize},    {Gop::PixmapBand, 31}, {Gop::Pie, 11},           {Gop::ColorMap},
};

void PutPoints(FieldWriter& out, std::span<const Point> points) {
    for (const Point point : points)
        out.I16(point.x).I16(point.y);
}

// An arc as a metafile has it: a box with upright sides, and two points on the rim.
struct BoxedArc {
    Rect box;
    Point start;
    Point end;

    BoxedArc(Point centre, op::Arc arc) {
        if (arc.rotation != 0) {
            const double turn = AngleToRadians(arc.rotation);
            const auto [x, y] = RotateXY(arc.rx, arc.ry, std::cos(turn), -std::sin(turn));
            arc.rx = RoundToShort(std::abs(x));
            arc.ry = RoundToShort(std::abs(y));
        }
        if ((arc.rx < 0) != (arc.ry < 0))
            std::swap(arc.start, arc.end);
        const auto onRim = [&](Angle angle) {
            const double turn = AngleToRadians(angle);
            return MakePoint(centre.x + RoundToShort(arc.rx * std::cos(turn)),
                             centre.y - RoundToShort(arc.ry * std::sin(turn)));
        };
        box = BoundsOf(std::array{MakePoint(centre.x - arc.rx, centre.y - arc.ry),
                                  MakePoint(centre.x + arc.rx, centre.y + arc.ry)});
        start = onRim(arc.start);
        end = onRim(arc.end);
    }
};

// Draws bands, each as one StretchDIB record, or as two when it has a transparent colour.
class WmfImages {
public:
    WmfImages(WmfRecords& records, const Device& destination)
        : records_{records}, destination_{destination}, pixelSize_{destination.pitchX, destination.pitchY} {}

    void Set(op::PixelSize size) { pixelSize_ = size; }

    void Set(op::ColorMap entry) {
        if (entry.opacity == Opacity::Transparent)
            transparent_.insert(entry.index);
        else
            transparent_.erase(entry.index);
    }

    void Draw(const Band& band) {
        if (band.bits > kMaxPaletteDepth)
            return Stretch(band, {}, kSourceCopy);
        SelectPalette();
        Palette colours = destination_.palette;
        colours.resize(std::size_t{1} << band.bits);
        if (transparent_.empty())
            return Stretch(band, colours, kSourceCopy);
        Palette mask(colours.size(), kBlack);
        if (const auto index = static_cast<std::size_t>(*transparent_.begin()); index < mask.size())
            mask[index] = kWhite;
        Stretch(band, mask, kSourceAnd);
        Stretch(band, colours, kSourcePaint);
    }

private:
    // Bands overlap, so that no player's rounding leaves a seam.
    static constexpr int kOverlap = 10;

    void SelectPalette() {
        if (paletteSlot_)
            return;
        records_.Build(WmfFunction::CreatePalette, [&](FieldWriter& out) { WmfPutPalette(out, destination_.palette); });
        records_.SelectNewObject(paletteSlot_);
        records_.Put(WmfFunction::RealizePalette, std::initializer_list<int>{});
    }

    void Stretch(const Band& band, const Palette& colours, std::uint32_t operation) {
        const auto across = [&](std::int64_t x) { return x * destination_.pitchX / std::max<int>(pixelSize_.x, 1); };
        const auto down = [&](std::int64_t y) { return y * destination_.pitchY / std::max<int>(pixelSize_.y, 1); };
        const BitmapShape shape{band.width, band.rows, std::min(band.bits, kDirectColourDepth)};
        const int top = band.Place().y;
        ByteVector stored(BitmapRowLength(shape));
        records_.Build(WmfFunction::StretchDib, [&](FieldWriter& out) {
            out.U32(operation).U16(0).I16(band.rows).I16(band.width).I16(0).I16(0);
            out.I16(down(top + band.rows) - down(top) + kOverlap).I16(across(band.width));
            out.I16(down(top) - kOverlap / 2).I16(across(band.x));
            WriteInfoHeader(out, shape,
                            {.imageSize = std::ssize(stored) * band.rows,
                             .pixelsPerMetreX = kWmfPixelsPerMetre,
                             .pixelsPerMetreY = kWmfPixelsPerMetre});
            WriteColourTable(out, colours, kColourQuadSize);
            for (int row = band.rows - 1; row >= 0; --row) {
                StoreBitmapRow(band.Row(row), shape, stored);
                out.Write(stored);
            }
        });
    }

    WmfRecords& records_;
    const Device& destination_;
    op::PixelSize pixelSize_;
    std::set<std::int16_t> transparent_;
    std::optional<int> paletteSlot_;
};

class WmfPicture {
public:
    WmfPicture(WmfRecords& records, const Device& destination, bool sourceIsWmf)
        : records_{records}, tools_{records, destination, sourceIsWmf}, images_{records, destination} {}

    // Lines are collected until some other operator comes.
    void Prepare(Gop next) {
        if (next != Gop::LineTo)
            EndLineRun();
        if ((next == Gop::Arc || next == Gop::Text) && std::exchange(moveIsDue_, false))
            records_.Put(WmfFunction::MoveTo, {current_.y, current_.x});
    }

    void Draw(const auto& attribute) { tools_.Set(attribute); }
    void Draw(op::PixelSize size) { images_.Set(size); }
    void Draw(op::ColorMap entry) { images_.Set(entry); }
    void Draw(const Band& band) { images_.Draw(band); }
    void Draw(const op::Text& text) { tools_.TextOut(current_, text.text); }

    void Draw(op::MoveTo move) {
        if (move.to != current_)
            GoTo(move.to);
    }

    void Draw(op::LineTo line) {
        if (lineRun_.size() == kLongestLineRun)
            EndLineRun();
        if (lineRun_.empty())
            lineRun_.push_back(current_);
        lineRun_.push_back(line.to);
        GoTo(line.to);
    }

    void Draw(const op::Polyline& line) {
        if (line.points.empty())
            return;
        tools_.UseLinePen();
        PutPoly(WmfFunction::Polyline, line.points);
        GoTo(line.points.back());
    }

    void Draw(op::Polygon polygon) {
        std::vector<Point>& points = polygon.points;
        if (points.empty())
            return;
        GoTo(points.front());
        if (points.back() != points.front())
            points.push_back(points.front());
        if (!figure_) {
            UseFillTools();
            PutPoly(WmfFunction::Polygon, points);
        } else if (points.size() > 1) {
            figure_->push_back(std::move(points));
        }
    }

    void Draw(op::PathBegin) { figure_.emplace(); }

    void Draw(op::PathEnd) {
        const auto contours = std::exchange(figure_, std::nullopt);
        if (!contours || contours->empty())
            return;
        UseFillTools();
        records_.Build(WmfFunction::PolyPolygon, [&](FieldWriter& out) {
            out.U16(std::ssize(*contours));
            for (const auto& contour : *contours)
                out.U16(std::ssize(contour));
            for (const auto& contour : *contours)
                PutPoints(out, contour);
        });
    }

    void Draw(op::Arc arc) {
        tools_.UseLinePen();
        PutArc(WmfFunction::Arc, {current_, arc});
    }

    void Draw(op::Pie pie) {
        UseFillTools();
        if (pie.arc.start == pie.arc.end)
            PutEllipse({current_, pie.arc});
        else
            PutArc(WmfFunction::Pie, {current_, pie.arc});
    }

    void Draw(op::ArcClosed ellipse) {
        current_ = ellipse.centre;
        records_.Put(WmfFunction::MoveTo, {current_.y, current_.x});
        UseFillTools();
        PutEllipse({current_, {.rotation = ellipse.rotation, .rx = ellipse.rx, .ry = ellipse.ry}});
    }

    Status Result() const { return records_.Result(); }

private:
    void GoTo(Point point) {
        current_ = point;
        moveIsDue_ = true;
    }

    void UseFillTools() {
        tools_.UseEdgePen();
        tools_.UseBrush();
    }

    void EndLineRun() {
        if (lineRun_.empty())
            return;
        tools_.UseLinePen();
        if (lineRun_.size() == 2 && lineRun_[0] == lineRun_[1]) {
            records_.Build(WmfFunction::SetPixel, [&](FieldWriter& out) {
                WmfPutColour(out, tools_.LineColour()).I16(lineRun_[0].y).I16(lineRun_[0].x);
            });
        } else {
            PutPoly(WmfFunction::Polyline, lineRun_);
        }
        lineRun_.clear();
    }

    void PutPoly(WmfFunction function, std::span<const Point> points) {
        records_.Build(function, [&](FieldWriter& out) { PutPoints(out.I16(std::ssize(points)), points); });
    }

    void PutArc(WmfFunction function, const BoxedArc& arc) {
        const auto& [box, start, end] = arc;
        records_.Put(function, {end.y, end.x, start.y, start.x, box.bottom, box.right, box.top, box.left});
        current_ = end;
    }

    void PutEllipse(const BoxedArc& arc) {
        records_.Put(WmfFunction::Ellipse, {arc.box.bottom, arc.box.right, arc.box.top, arc.box.left});
    }

    WmfRecords& records_;
    WmfTools tools_;
    WmfImages images_;
    Point current_;
    bool moveIsDue_ = false;
    std::vector<Point> lineRun_;
    std::optional<std::vector<std::vector<Point>>> figure_;
};

// The box leaves a margin of one percent on each side.
ByteVector PlaceableHeader(const Device& destination) {
    const auto withMargin = [](int origin, int size) {
        const int enlarged = Saturate<int>(size * 1.02 + 0.5);
        const int low = origin - (enlarged - size) / 2;
        return std::pair{Saturate<std::int16_t>(low), Saturate<std::int16_t>(std::int64_t{low} + enlarged)};
    };
    const auto [left, right] = withMargin(destination.x, destination.width);
    const auto [top, bottom] = withMargin(destination.y, destination.height);
    ByteVector header;
    FieldWriter out{header};
    out.U32(kWmfPlaceableKey).U16(0).I16(left).I16(top).I16(right).I16(bottom).U16(kUnitsPerInch).U32(0);
    std::uint16_t checksum = 0;
    for (FieldReader words{header}; !words.AtEnd();)
        checksum ^= words.U16();
    out.U16(checksum);
    return header;
}

void PutSetUpRecords(WmfRecords& records, const Device& destination) {
    constexpr int kAbsolute = 1;
    constexpr int kCopyPen = 13;
    constexpr int kEvenOdd = 1;
    records.Put(WmfFunction::SetWindowExt, {destination.height, destination.width});
    records.Put(WmfFunction::SetWindowOrg, {destination.y, destination.x});
    records.Put(WmfFunction::SetRelAbs, {kAbsolute});
    records.Put(WmfFunction::SetRop2, {kCopyPen});
    records.Put(WmfFunction::SetPolyFillMode, {kEvenOdd});
    records.Put(WmfFunction::SetBkMode, {static_cast<int>(WmfBkMode::Opaque)});
    records.Put(WmfFunction::SetBkColor, ElementOr(destination.palette, destination.paletteInfo.whiteIndex, kWhite));
    records.Put(WmfFunction::SetTextAlign, {kWmfAlignBaseline});
}

class WmfWriter final : public Driver {
public:
    explicit WmfWriter(const Device& source) : sourceIsWmf_{source.key == "WMF"} {}

    Status Next(Device& destination) override {
        Stream& file = *destination.stream;
        if (!EqualsIgnoringCase(TagGet(*destination.tags, "WMFFLAV").value_or(""), "VENTURA"))
            QV_TRY(file.Write(PlaceableHeader(destination)));
        const std::int64_t headerPosition = file.Position();
        QV_TRY(file.Skip(kWmfHeaderSize));

        WmfRecords records{file};
        PutSetUpRecords(records, destination);
        QV_TRY(WmfEmit(records, destination));

        ByteVector header;
        FieldWriter out{header};
        records.PutHeader(out);
        return FirstError(out.Result(), file.WriteAt(headerPosition, header));
    }

private:
    Status WmfEmit(WmfRecords& records, Device& destination) const {
        using namespace op;
        WmfPicture picture{records, destination, sourceIsWmf_};
        QV_TRY(PlayDrawing<LineTo, MoveTo, Polygon, Polyline, Text, Arc, Pie, ArcClosed, PathBegin, PathEnd, LineWidth,
                           LineStyle, LineColor, EdgeVisible, FillColor, op::FillStyle, FillPattern, BkColor, BkMode,
                           SelectFont, CharSize, TextAngle, CharAngle, TextAlign, PixelSize, ColorMap>(destination,
                                                                                                       picture));
        picture.Prepare(Gop::End);
        records.Put(WmfFunction::End, std::initializer_list<int>{});
        return records.Result();
    }

    bool sourceIsWmf_;
};

// Images are not resampled, so a drawing that has them keeps its own units.
Status SetUpForImages(Device& source, Device& destination) {
    const int bits = destination.bits;
    destination.bits = bits == BitmapDepth(bits) ? bits : kDirectColourDepth;
    destination.palette.clear();
    destination.paletteInfo = {.componentBits = 8, .flags = kAnyColours};
    if (destination.bits == kDirectColourDepth) {
        destination.paletteInfo.flags.Clear(PaletteFlag::Indexed);
    } else {
        QV_TRY(PaletteLoadDefault(source, destination));
        destination.paletteInfo.highestIndex = static_cast<std::uint16_t>(destination.palette.size() - 1);
        FindBlackAndWhite(destination);
    }
    destination.pitchX = source.pitchX;
    destination.pitchY = source.pitchY;
    SetArea(destination, AreaOf(source));
    SizeSpecSetPixWidth(destination, source.width);
    SizeSpecSetPixHeight(destination, source.height);
    return ComputeDestExtents(source, destination);
}

}  // namespace

Status WmfBegin(Device& source, Device& destination) {
    if (source.IsRaster()) {
        const Status opened = DibBegin(source, destination);
        destination.key = "WMF";
        return opened;
    }
    destination.key = "WMF";
    destination.capList = kWmfCaps;
    destination.flags = {DeviceFlag::Vector, DeviceFlag::YDown};
    destination.end = false;
    QV_TRY(source.flags.Has(DeviceFlag::HasImages) ? SetUpForImages(source, destination)
                                                   : SetUpDrawingUnits(source, destination, kWmfPitch));
    WmfLoadFontTable(destination);
    destination.driverState = std::make_unique<WmfWriter>(source);
    return Status::Ok;
}

}  // namespace qv
