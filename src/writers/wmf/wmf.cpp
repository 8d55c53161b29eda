// Windows metafiles: a placeable header, a fixed block of set-up records, then the drawing.

#include "writers/wmf/wmf.h"

#include <cmath>
#include <functional>
#include <set>

#include "picture/geometry.h"
#include "raster/band_access.h"
#include "raster/palette.h"
#include "raster/resample.h"
#include "readers/metafile/wmf/wmf.h"
#include "writers/bitmap_parts.h"
#include "writers/dib.h"
#include "writers/drawing_writer.h"
#include "writers/wmf/wmf_drawing.h"

namespace qv {
namespace {

constexpr std::uint16_t kWmfPitch = 419;  // About 606 units per inch.

constexpr Cap kWmfCaps[] = {
    {Gop::MoveTo},       {Gop::LineTo},         {Gop::Polygon},           {Gop::Polyline},
    {Gop::Text},         {Gop::SelectFont},     {Gop::TextAlign, 0x1707}, {Gop::CharSize},
    {Gop::LineWidth},    {Gop::Arc, 2},         {Gop::ArcClosed, 2},      {Gop::Nop},
    {Gop::TextAngle, 3}, {Gop::CharAngle, 2},   {Gop::PathBegin, 1},      {Gop::PathEnd},
    {Gop::LineStyle},    {Gop::LineColor},      {Gop::FillColor},         {Gop::FillStyle},
    {Gop::FillPattern},  {Gop::EdgeVisible},    {Gop::BkColor},           {Gop::BkMode},
    {Gop::PixelSize},    {Gop::PixmapBand, 31}, {Gop::Pie, 11},           {Gop::ColorMap},
};

// Draws images. The rows of bands that continue one another go out together, as one StretchDIB record, or as the
// pieces that show where some colours are transparent.
class WmfImages {
public:
    // Fills rectangles of units in one colour.
    using FillRects = std::function<void(Rgb, std::span<const Rect>)>;

    WmfImages(WmfRecords& records, const Device& destination, FillRects fill)
        : records_{records},
          destination_{destination},
          fill_{std::move(fill)},
          pixelSize_{destination.pitchX, destination.pitchY} {}

    // What changes how the bands look ends the rows collected so far.
    void Set(op::PixelSize size) {
        if (size != pixelSize_)
            Flush();
        pixelSize_ = size;
    }

    void Set(op::ColorMap entry) {
        if (transparent_.contains(entry.index) != (entry.opacity == Opacity::Transparent))
            Flush();
        if (entry.opacity == Opacity::Transparent)
            transparent_.insert(entry.index);
        else
            transparent_.erase(entry.index);
    }

    // The colours of the indexed bands that follow, for a destination of direct colour.
    void Set(const op::Palette& palette) {
        if (palette.colours != bandColours_)
            Flush();
        bandColours_ = palette.colours;
    }

    void Collect(const Band& band) {
        if (!Continues(band))
            Flush();
        if (pending_.rows == 0)
            pending_ = {band, band.rowBytes, {}};
        else
            pending_.rows += band.rows;
        const Bytes rows = band.pixels.first(band.rowBytes * static_cast<std::size_t>(band.rows));
        pendingRows_.insert(pendingRows_.end(), rows.begin(), rows.end());
    }

    void Flush() {
        if (pending_.rows > 0)
            Draw(Band{pending_, pending_.rowBytes, pendingRows_});
        pending_ = {};
        pendingRows_.clear();
    }

private:
    // Bands overlap, so that no player's rounding leaves a seam; by no more than half a row, so that none is stretched.
    static constexpr int kOverlap = 10;
    static constexpr std::size_t kLargestImageRecord = std::size_t{16} << 20;  // In bytes, held until written.

    bool Continues(const Band& band) const {
        return pending_.rows > 0 && band.form == BandForm::Packed && pending_.x == band.x &&
               pending_.width == band.width && pending_.bits == band.bits && pending_.EndRow() == band.firstRow &&
               pending_.rowBytes == band.rowBytes &&
               pendingRows_.size() + band.rowBytes * static_cast<std::size_t>(band.rows) <= kLargestImageRecord;
    }

    void Draw(const Band& band) {
        if (band.bits > kMaxPaletteDepth)
            return Stretch(band, {}, kSourceCopy);
        if (destination_.IsIndexed())
            SelectPalette();
        Palette colours = destination_.IsIndexed() ? destination_.palette : bandColours_;
        colours.resize(std::size_t{1} << band.bits);
        if (std::ranges::none_of(transparent_, [&](std::int16_t index) { return index < std::ssize(colours); }))
            return Stretch(band, colours, kSourceCopy);
        if (const std::optional<Pixel> ink = OnlyOpaqueValue(band))
            return FillOpaqueParts(band, colours[*ink]);
        ForEachOpaquePart(band, [&](Rect part) { DrawPart(band, colours, part); });
    }

    // The one value of the band's pixels that is not transparent; nothing when there are more, or none.
    std::optional<Pixel> OnlyOpaqueValue(const Band& band) const {
        std::optional<Pixel> found;
        RunList runs;
        for (int row = band.firstRow; row < band.EndRow(); ++row) {
            PixReadRuns(band, runs, band.x, row, band.width);
            for (const Run& run : runs) {
                if (!IsTransparent(run.value) && std::exchange(found, run.value).value_or(run.value) != run.value)
                    return std::nullopt;
            }
        }
        return found;
    }

    // An image of one colour where it is not transparent, such as a page of text, is a shape in that colour.
    void FillOpaqueParts(const Band& band, Rgb colour) {
        std::vector<Rect> rects;
        ForEachOpaquePart(band, [&](Rect part) {
            const BandShape shape{
                .bits = band.bits, .width = part.Width(), .rows = part.Height(), .firstRow = part.top, .x = part.left};
            rects.push_back(PlaceOf(Band{shape, 0, {}}));
        });
        fill_(colour, rects);
    }

    bool IsTransparent(Pixel value) const {
        return value <= INT16_MAX && transparent_.contains(static_cast<std::int16_t>(value));
    }

    // From left column to end column.
    using Spans = std::vector<std::pair<int, int>>;

    Spans OpaqueSpans(const Band& band, int row) const {
        RunList runs;
        PixReadRuns(band, runs, band.x, row, band.width);
        Spans spans;
        int x = band.x;
        for (const Run& run : runs) {
            if (!IsTransparent(run.value)) {
                if (!spans.empty() && spans.back().second == x)
                    spans.back().second += run.count;
                else
                    spans.emplace_back(x, x + run.count);
            }
            x += run.count;
        }
        return spans;
    }

    // Players that paint every pixel of a record, whatever its raster operation, would cover the picture with the
    // transparent ones; so only rectangles of opaque pixels are drawn, each as tall as its columns stay opaque.
    void ForEachOpaquePart(const Band& band, const std::function<void(Rect)>& draw) const {
        Spans above;
        int firstRow = band.firstRow;
        for (int row = band.firstRow; row <= band.EndRow(); ++row) {
            const Spans spans = row < band.EndRow() ? OpaqueSpans(band, row) : Spans{};
            if (row > band.firstRow && spans == above)
                continue;
            for (const auto& [left, right] : above) {
                const Point from = MakePoint(left, firstRow);
                const Point to = MakePoint(right, row);
                draw({from.x, from.y, to.x, to.y});
            }
            above = spans;
            firstRow = row;
        }
    }

    void DrawPart(const Band& band, const Palette& colours, Rect piece) {
        records_.Fail(RowConvertCrop(band, piece, [&](GraphOp& op) {
            Band part;
            QV_TRY(ReadBand(op, part));
            Stretch(part, colours, kSourceCopy);
            return Status::Ok;
        }));
    }

    void SelectPalette() {
        if (paletteSlot_)
            return;
        records_.Build(WmfFunction::CreatePalette, [&](FieldWriter& out) { WmfPutPalette(out, destination_.palette); });
        records_.SelectNewObject(paletteSlot_);
        records_.Put(WmfFunction::RealizePalette, std::initializer_list<int>{});
    }

    // Where the band goes, in units: by the area of its image, or by the pixel size. A band pixel's edges are rounded
    // to the nearest unit, so that bands cover what they are placed over.
    Rect PlaceOf(const Band& band) const {
        if (pixelSize_.area)
            return AreaOfBand(*pixelSize_.area, band);
        const auto toUnits = [](std::int64_t pixels, int pitch, int pixelSize) {
            return Saturate<std::int16_t>(std::lround(double(pixels) * pitch / std::max(pixelSize, 1)));
        };
        const auto across = [&](std::int64_t x) { return toUnits(x, destination_.pitchX, pixelSize_.x); };
        const auto down = [&](std::int64_t y) { return toUnits(y, destination_.pitchY, pixelSize_.y); };
        const Point place = band.Place();
        return {across(place.x), down(place.y), across(place.x + band.width), down(place.y + band.rows)};
    }

    // How far the band reaches beyond its place, upwards and downwards. An image placed by its area keeps its own
    // top and bottom.
    std::pair<int, int> OverlapOf(const Band& band, int height) const {
        const int overlap = std::min(kOverlap, height / band.rows / 2);
        const std::optional<op::ImageArea>& area = pixelSize_.area;
        return {area && band.firstRow == 0 ? 0 : overlap / 2,
                area && band.EndRow() >= area->rows ? 0 : overlap - overlap / 2};
    }

    void Stretch(const Band& band, const Palette& colours, std::uint32_t operation) {
        const BitmapShape shape{band.width, band.rows, std::min(band.bits, kDirectColourDepth)};
        const Rect place = PlaceOf(band);
        const auto [above, below] = OverlapOf(band, place.Height());
        ByteVector stored(BitmapRowLength(shape));
        records_.Build(WmfFunction::StretchDib, [&](FieldWriter& out) {
            out.U32(operation).U16(0).I16(band.rows).I16(band.width).I16(0).I16(0);
            out.I16(place.Height() + above + below).I16(place.Width());
            out.I16(place.top - above).I16(place.left);
            // The colours are counted although a full table may go uncounted: some players read none then.
            WriteInfoHeader(out, shape,
                            {.imageSize = std::ssize(stored) * band.rows,
                             .pixelsPerMetreX = kWmfPixelsPerMetre,
                             .pixelsPerMetreY = kWmfPixelsPerMetre,
                             .coloursUsed = colours.size()});
            WriteColourTable(out, colours, kColourQuadSize);
            for (int row = band.rows - 1; row >= 0; --row) {
                StoreBitmapRow(band.Row(row), shape, stored);
                out.Write(stored);
            }
        });
    }

    WmfRecords& records_;
    const Device& destination_;
    FillRects fill_;
    op::PixelSize pixelSize_;
    std::set<std::int16_t> transparent_;
    Palette bandColours_;
    std::optional<int> paletteSlot_;
    Band pending_;
    ByteVector pendingRows_;
};

class WmfPicture : public WmfDrawing {
public:
    WmfPicture(WmfRecords& records, const Device& destination, WmfTarget target)
        : WmfDrawing{records, destination, target},
          images_{records, destination, [this](Rgb colour, std::span<const Rect> rects) { FillRects(colour, rects); }} {
    }

    void Prepare(Gop next) {
        if (next != Gop::PixmapBand && next != Gop::PixelSize && next != Gop::ColorMap && next != Gop::Palette)
            images_.Flush();
        WmfDrawing::Prepare(next);
    }

    using WmfDrawing::Draw;
    void Draw(op::PixelSize size) { images_.Set(size); }
    void Draw(op::ColorMap entry) { images_.Set(entry); }
    void Draw(const op::Palette& palette) { images_.Set(palette); }
    void Draw(const Band& band) { images_.Collect(band); }

private:
    WmfImages images_;
};

// The inch of the units written, so that programs that size the picture by its header give it its true size.
std::uint16_t UnitsPerInch(std::uint16_t pitch) {
    return Saturate<std::uint16_t>(std::lround(static_cast<double>(kPitchUnitsPerInch) / std::max<int>(pitch, 1)));
}

// The box leaves a margin of one percent on each side.
ByteVector PlaceableHeader(const Device& destination) {
    const auto withMargin = [](int origin, int size) {
        const int enlarged = Saturate<int>(size * 1.02 + 0.5);
        const int low = origin - (enlarged - size) / 2;
        return std::pair{Saturate<std::int16_t>(low), Saturate<std::int16_t>(std::int64_t{low} + enlarged)};
    };
    const auto [left, right] = withMargin(destination.x, destination.width);
    const auto [top, bottom] = withMargin(destination.y, destination.height);
    return WmfPlaceableHeader({left, top, right, bottom}, UnitsPerInch(destination.pitchX));
}

void PutSetUpRecords(WmfRecords& records, const Device& destination) {
    records.Put(WmfFunction::SetWindowExt, {destination.height, destination.width});
    records.Put(WmfFunction::SetWindowOrg, {destination.y, destination.x});
    records.PutFirstModes(ElementOr(destination.palette, destination.paletteInfo.whiteIndex, kWhite));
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
        WmfPicture picture{records, destination, {.sourceIsWmf = sourceIsWmf_}};
        QV_TRY(PlayDrawing<LineTo, MoveTo, Polygon, Polyline, Text, Arc, Pie, ArcClosed, PathBegin, PathEnd, LineWidth,
                           LineStyle, LineColor, EdgeVisible, FillColor, op::FillStyle, FillPattern, BkColor, BkMode,
                           SelectFont, CharSize, TextAngle, CharAngle, TextAlign, PixelSize, ColorMap, op::Palette>(
            destination, picture));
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

ByteVector WmfPlaceableHeader(Rect box, int unitsPerInch) {
    ByteVector header;
    FieldWriter out{header};
    out.U32(kWmfPlaceableKey).U16(0).I16(box.left).I16(box.top).I16(box.right).I16(box.bottom).U16(unitsPerInch).U32(0);
    std::uint16_t checksum = 0;
    for (FieldReader words{header}; !words.AtEnd();)
        checksum ^= words.U16();
    out.U16(checksum);
    return header;
}

Status WmfBegin(Device& source, Device& destination) {
    if (source.IsRaster()) {
        const Status opened = DibBegin(source, destination);
        destination.key = "WMF";
        return opened;
    }
    destination.key = "WMF";
    destination.capList = kWmfCaps;
    destination.flags = {DeviceFlag::Vector, DeviceFlag::YDown};
    destination.imagePlacement = ImagePlacement::ByArea;
    destination.end = false;
    QV_TRY(source.flags.Has(DeviceFlag::HasImages) ? SetUpForImages(source, destination)
                                                   : SetUpDrawingUnits(source, destination, kWmfPitch));
    WmfLoadFontTable(destination);
    destination.driverState = std::make_unique<WmfWriter>(source);
    return Status::Ok;
}

}  // namespace qv
