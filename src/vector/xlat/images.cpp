// The handlers of raster content in a drawing: bands, their pixel size, palettes and transparent indices.

#include <cmath>
#include <numeric>

#include "picture/geometry.h"
#include "picture/step.h"
#include "raster/colour_rows.h"
#include "raster/pieces.h"
#include "raster/resample.h"
#include "raster/row_convert.h"
#include "vector/xlat/handlers.h"

namespace qv {
namespace {

constexpr int kNibbleDepth = 4;
constexpr std::size_t kViewColourLimit = 256;

// A band of the source, in a copy that may be changed.
struct OwnBand {
    GraphOp op;
    MutableBand band;

    Status Copy(OpView from) {
        QV_TRY(op.Assign(from));
        return ReadPlacedBand(op, band);
    }
};

bool IsIndexed(const BandShape& band) {
    return band.bits <= kMaxPaletteDepth;
}

PixelMeaning DirectMeaning(const BandShape& band) {
    return {.channelBits = ChannelBits(band.bits)};
}

BandShape PackedAt(int bits, BandShape shape) {
    shape.form = BandForm::Packed;
    shape.bits = bits;
    return shape;
}

BandSink DestinationOf(XlatState& state) {
    return [&state](GraphOp& band) { return state.Pass(band); };
}

// Packed rows of another depth with the same meaning: indices stay, and colours become 24 bits.
Status Repack(const Band& band, int bits, const BandSink& deliver) {
    return EmitRows(PackedAt(bits, band), band.rows, deliver, [&](int y, std::span<Pixel> row) {
        IsIndexed(band) ? PixReadRow(band, y, row) : ReadColours(band, DirectMeaning(band), y, row);
    });
}

// The nearest of the depths 1, 4, 8 and 24 that holds the band's.
int CommonDepth(const BandShape& band) {
    if (!IsIndexed(band))
        return kDirectColourDepth;
    return band.bits == 1 ? 1 : band.bits <= kNibbleDepth ? kNibbleDepth : kMaxPaletteDepth;
}

// Gives the plan the destination's index for each colour of the palette.
void PalBuildIndexMap(XlatState& state, std::span<const Rgb> palette) {
    RasterPlan& plan = *state.plan;
    plan.remap.clear();
    for (const Rgb colour : palette) {
        const int index =
            state.colourTable
                ? XlatCollectColour(state, colour).index
                : PaletteNearest(ClrMapEntry(state.source, state.dest, colour, plan.correction), state.dest);
        plan.remap.push_back(static_cast<std::uint16_t>(index));
    }
}

void EnsureIndexMap(XlatState& state) {
    if (state.plan->remap.empty())
        PalBuildIndexMap(state, state.source.palette);
}

void PalStore(Device& device, const Palette& colours) {
    device.bits = PaletteDepth(colours.size());
    device.palette = colours;
    device.palette.resize(std::size_t{1} << device.bits);
}

// The colour table's indices for the pixels of a direct-colour band, row after row.
std::vector<Pixel> RasIndexColours(ColourTable& table, const Band& band) {
    const auto width = static_cast<std::size_t>(band.width);
    std::vector<Pixel> pixels(width * static_cast<std::size_t>(band.rows));
    for (int row = 0; row < band.rows; ++row)
        ReadColours(band, DirectMeaning(band), band.firstRow + row, std::span{pixels}.subspan(row * width, width));

    std::optional<Pixel> previous;
    Pixel index = 0;
    for (Pixel& pixel : pixels) {
        if (Rgb colour = RgbOf(pixel); std::exchange(previous, pixel) != pixel)
            index = ColourTableAdd(table, colour);
        pixel = index;
    }
    return pixels;
}

Status RemapIndices(const XlatState& state, const Band& band, int bits, const BandSink& deliver) {
    return EmitRows(PackedAt(bits, band), band.rows, deliver, [&](int y, std::span<Pixel> row) {
        PixReadRow(band, y, row);
        for (Pixel& index : row)
            index = state.plan->Remap(index);
    });
}

// Delivers the band with indices of the colour table for pixels.
Status ToTableIndices(XlatState& state, OwnBand& source, const BandSink& deliver) {
    const Band band = source.band;
    const Palette& table = state.colourTable->colours;
    if (IsIndexed(band)) {
        EnsureIndexMap(state);
        if (band.bits == 1 && state.plan->Remap(0) == 0 && state.plan->Remap(1) == 1)
            return deliver(source.op);
        return RemapIndices(state, band, PaletteDepth(table.size()), deliver);
    }
    const std::vector<Pixel> indices = RasIndexColours(*state.colourTable, band);
    return EmitRows(PackedAt(PaletteDepth(table.size()), band), band.rows, deliver, [&](int y, std::span<Pixel> row) {
        std::copy_n(indices.begin() + std::ptrdiff_t{y - band.firstRow} * band.width, row.size(), row.begin());
    });
}

// A picture along one axis.
struct Extent {
    std::int64_t origin;
    std::int64_t length;
};

// How band pixels become the destination's units along one axis: shift, scale, then nudge.
struct Axis {
    int shift = 0;  // Band pixels, which carry the source's origin to near the destination's.
    ScaleRatio ratio;
    int nudge = 0;  // Destination units, which carry it the rest of the way.
    int first = 0;  // The shifted band pixels that the destination shows.
    int end = 0;
};

// In terms that row conversion can multiply safely. No pixel needs to be larger than the whole picture.
ScaleRatio BandRatio(std::int64_t pitch, std::int64_t pixelSize, Extent source, Extent dest) {
    constexpr std::int64_t kMaxTerm = 1 << 24;
    ScaleRatio ratio{pixelSize * source.length, pitch * dest.length};
    if (ratio.to / ratio.from > dest.length)
        return {1, dest.length};
    const std::int64_t common = std::gcd(ratio.from, ratio.to);
    ratio = {ratio.from / common, ratio.to / common};
    while (std::max(ratio.from, ratio.to) > kMaxTerm)
        ratio = {DivideRoundingUp(ratio.from, 2), DivideRoundingUp(ratio.to, 2)};
    return ratio;
}

Axis MakeAxis(std::int64_t pitch, std::int64_t pixelSize, Extent source, Extent dest) {
    for (std::int64_t* size : {&pitch, &pixelSize, &source.length, &dest.length})
        *size = std::max<std::int64_t>(*size, 1);
    Axis axis{.ratio = BandRatio(pitch, pixelSize, source, dest)};
    const ScaleRatio back{axis.ratio.to, axis.ratio.from};
    const std::int64_t offset = dest.origin - ScaleRatio{source.length, dest.length}.Map(source.origin);
    axis.shift = Saturate<std::int16_t>(std::round(double(offset) * double(back.to) / double(back.from)));
    axis.nudge = Saturate<std::int16_t>(offset - axis.ratio.Map(axis.shift));
    axis.first = back.Map(dest.origin - axis.nudge);
    axis.end = back.Map(dest.origin - axis.nudge + dest.length) + 1;
    return axis;
}

void MoveBand(BandShape& band, int dx, int dy) {
    const Point place = MakePoint(band.x + dx, band.firstRow + dy);
    band.x = place.x;
    band.firstRow = place.y;
}

// The end of a row conversion.
class NudgingSink final : public Step {
public:
    NudgingSink(XlatState& state, int dx, int dy) : state_{state}, dx_{dx}, dy_{dy} {}

    Status Put(GraphOp& op) override {
        MutableBand band;
        QV_TRY(ReadPlacedBand(op, band));
        MoveBand(band, dx_, dy_);
        QV_TRY(BandSetHeader(op, band));
        return state_.Pass(op);
    }

private:
    XlatState& state_;
    int dx_;
    int dy_;
};

// All that row conversion needs to know of a picture whose bands are only to be scaled.
Device ScalingDevice(const Device& like, std::int64_t width, std::int64_t height) {
    Device device;
    device.cancel = like.cancel;
    device.jobStatus = like.jobStatus;
    device.bandBudget = like.bandBudget;
    device.paletteInfo = like.paletteInfo;
    device.flags = DeviceFlag::Vector;
    device.width = static_cast<int>(width);
    device.height = static_cast<int>(height);
    return device;
}

Status ConvertRows(XlatState& state, GraphOp& band, const Device& from, const Device& to, Step& sink) {
    state.plan->next = &sink;
    const Status status = RowConvert(band, from, to, *state.plan);
    state.plan->next = nullptr;
    return status;
}

Axis Across(const XlatState& state) {
    return MakeAxis(state.source.pitchX, state.pixelSize.x, {state.source.x, state.source.width},
                    {state.dest.x, state.dest.width});
}

// Band rows count from the top, whichever way the y axis runs.
Axis Down(const XlatState& state) {
    return MakeAxis(state.source.pitchY, state.pixelSize.y, {state.source.y, state.source.height},
                    {state.dest.y, state.dest.height});
}

// Writes the visible part of the band in the destination's own pixels.
Status PlaceAndScale(XlatState& state, GraphOp& op) {
    const Device& source = state.source;
    const Device& dest = state.dest;
    const Axis x = Across(state);
    const Axis y = Down(state);
    MutableBand band;
    QV_TRY(ReadPlacedBand(op, band));
    MoveBand(band, x.shift, y.shift);
    NudgingSink sink{state, x.nudge, y.nudge};
    const Point first = MakePoint(std::max(x.first, band.x), std::max(y.first, band.firstRow));
    const Point end = MakePoint(std::min(x.end, band.EndColumn()), std::min(y.end, band.EndRow()));
    if (first.x >= end.x || first.y >= end.y)
        return Status::Ok;
    return RowConvertCrop(band, {first.x, first.y, end.x, end.y}, [&](GraphOp& visible) {
        return ConvertRows(state, visible, ScalingDevice(source, x.ratio.from, y.ratio.from),
                           ScalingDevice(dest, x.ratio.to, y.ratio.to), sink);
    });
}

Status StgRasterResample(XlatState& state, OwnBand& source) {
    const BandSink place = [&](GraphOp& band) { return PlaceAndScale(state, band); };
    return state.colourTable ? ToTableIndices(state, source, place) : place(source.op);
}

// For a destination that scales bands and follows palettes itself.
Status StgRasterDepth(XlatState& state, OwnBand& source) {
    const Band band = source.band;
    if (!IsIndexed(band) && state.colourTable && state.colourTable->colours.size() < kViewColourLimit)
        RasIndexColours(*state.colourTable, band);
    if (band.form == BandForm::Packed && (band.bits == CommonDepth(band) || band.bits == kMaxBandDepth))
        return state.Pass(source.op);
    return Repack(band, CommonDepth(band), DestinationOf(state));
}

// A metafile of direct colour draws a band that lets the picture through in its own indices and palette, and is told
// which of them are transparent: those of the colours that the source made transparent.
bool IsDirectMetafile(const Device& dest) {
    return dest.key == "WMF" && !dest.IsIndexed();
}

std::vector<std::int16_t> SeeThroughIndices(const XlatState& state, const Band& band) {
    std::vector<std::int16_t> indices;
    if (state.seeThrough.empty() || !IsIndexed(band))
        return indices;
    const Palette colours = ClrMapPalette(state.source, state.dest, state.plan->correction);
    for (std::size_t index = 0; index < colours.size() && index < std::size_t{1} << band.bits; ++index) {
        if (std::ranges::find(state.seeThrough, colours[index]) != state.seeThrough.end())
            indices.push_back(static_cast<std::int16_t>(index));
    }
    return indices;
}

Status PassSeeThrough(XlatState& state, const Band& band, std::span<const std::int16_t> transparent) {
    Palette colours = ClrMapPalette(state.source, state.dest, state.plan->correction);
    colours.resize(std::size_t{1} << CommonDepth(band));
    QV_TRY(state.Write(op::Palette{std::move(colours)}));
    std::vector<std::int16_t>& told = state.toldSeeThrough;
    for (const std::int16_t index : told) {
        if (std::ranges::find(transparent, index) == transparent.end())
            QV_TRY(state.Write(op::ColorMap{index, Opacity::Opaque}));
    }
    for (const std::int16_t index : transparent) {
        if (std::ranges::find(told, index) == told.end())
            QV_TRY(state.Write(op::ColorMap{index, Opacity::Transparent}));
    }
    told.assign(transparent.begin(), transparent.end());
    return Repack(band, CommonDepth(band), DestinationOf(state));
}

// A metafile scales bands itself, but has one depth and one palette for all of them, but for those that let the
// picture through.
Status StgRasterWmf(XlatState& state, OwnBand& source) {
    const Band band = source.band;
    if (const std::vector<std::int16_t> transparent = SeeThroughIndices(state, band); !transparent.empty())
        return PassSeeThrough(state, band, transparent);
    if (IsIndexed(band) && state.dest.IsIndexed() && (band.bits == 1 || state.plan->method == ColourMethod::Snap)) {
        EnsureIndexMap(state);
        return RemapIndices(state, band, state.dest.bits, DestinationOf(state));
    }
    Device from = ScalingDevice(state.source, 1, 1);
    from.flags.Set(band.form == BandForm::Packed ? DeviceFlag::PackedBands : DeviceFlag::PlanarBands);
    from.paletteInfo.flags.Assign(PaletteFlag::Indexed, IsIndexed(band));
    from.palette = ClrMapPalette(state.source, state.dest, state.plan->correction);
    Device to = ScalingDevice(state.dest, 1, 1);
    to.flags.Set(DeviceFlag::PackedBands);
    to.bits = state.dest.bits;
    to.palette = state.dest.palette;
    state.plan->palettesEqual = false;
    AppendStep sink{*state.dest.opStream};
    return ConvertRows(state, source.op, from, to, sink);
}

std::uint16_t DestPixelSize(std::uint16_t size, double sourcePitch, double sourceExtent, double destPitch,
                            double destExtent) {
    const double scaled = size * std::abs(destPitch * sourceExtent / (sourcePitch * destExtent));
    return std::max<std::uint16_t>(Saturate<std::uint16_t>(scaled + 0.5), 1);
}

// The source's pixel size for the destination's pitch and extents, and an image's area in the destination's units.
op::PixelSize DestPixelSize(const XlatState& state) {
    const Device& source = state.source;
    const Device& dest = state.dest;
    const op::PixelSize size = state.pixelSize;
    op::PixelSize scaled{DestPixelSize(size.x, source.pitchX, source.width, dest.pitchX, dest.width),
                         DestPixelSize(size.y, source.pitchY, source.height, dest.pitchY, dest.height)};
    if (size.area) {
        const double across = std::abs(double(dest.width) / std::max(source.width, 1));
        const double down = std::abs(double(dest.height) / std::max(source.height, 1));
        const Rect& box = size.area->box;
        const Point first = MakePoint(std::lround(box.left * across), std::lround(box.top * down));
        const Point opposite = MakePoint(std::lround(box.right * across), std::lround(box.bottom * down));
        scaled.area = {{first.x, first.y, opposite.x, opposite.y}, size.area->columns, size.area->rows};
    }
    return scaled;
}

// The image of a point of the source that need not be whole, rounded only at the end.
Point MapExactly(const Xform& xform, double x, double y) {
    const auto [mappedX, mappedY] = XformRealPoint(xform, x, y);
    return MakePoint(std::lround(mappedX), std::lround(mappedY));
}

// The source point where a band pixel's top left corner lies; band rows count from the top.
struct BandToSource {
    const Device& source;
    op::PixelSize size;

    double X(int column) const {
        if (const std::optional<op::ImageArea>& area = size.area)
            return area->box.left + double(column) * area->box.Width() / std::max<int>(area->columns, 1);
        return double(column) * source.pitchX / std::max<int>(size.x, 1);
    }
    double Y(int row) const {
        const std::optional<op::ImageArea>& area = size.area;
        const double y = area ? area->box.top + double(row) * area->box.Height() / std::max<int>(area->rows, 1)
                              : double(row) * source.pitchY / std::max<int>(size.y, 1);
        return source.flags.Has(DeviceFlag::YDown) ? y : 2.0 * source.y + source.height - y;
    }
};

// Writes the band as an image of its own, after the exact area that it spans in destination coordinates, so that
// bands that meet in the source meet at the destination too.
Status PlaceCorner(XlatState& state, GraphOp& op) {
    MutableBand band;
    QV_TRY(ReadPlacedBand(op, band));
    const BandToSource to{state.source, state.pixelSize};
    const Point corner = MapExactly(state.xform, to.X(band.x), to.Y(band.firstRow));
    const Point last = MapExactly(state.xform, to.X(band.EndColumn()), to.Y(band.EndRow()));
    op::PixelSize size = DestPixelSize(state);
    size.area = {{corner.x, corner.y, last.x, last.y},
                 static_cast<std::int16_t>(band.width),
                 static_cast<std::int16_t>(band.rows)};
    band.x = 0;
    band.firstRow = 0;
    QV_TRY(BandSetHeader(op, band));
    QV_TRY(state.Write(size));
    return state.Pass(op);
}

// For a destination that takes packed bands of 1, 8 and 24 bits, each at a point of the drawing.
Status StgRasterXform(XlatState& state, OwnBand& source) {
    const int bits = CommonDepth(source.band) == kNibbleDepth ? kMaxPaletteDepth : CommonDepth(source.band);
    return Repack(source.band, bits, [&](GraphOp& band) { return PlaceCorner(state, band); });
}

// The value of PixmapBand has a bit for each depth that the destination takes; 0 stands for all of them.
bool Takes(const Device& dest, const BandShape& band) {
    if (band.form == BandForm::Planar)
        return CapHasOp(dest, Gop::BitmapBand);
    const int bits = band.bits;
    const unsigned depths = CapOpValue(dest, Gop::PixmapBand);
    const unsigned bit = bits == 1 ? 0x02 : bits == 4 ? 0x04 : bits == 8 ? 0x08 : bits == 24 || bits == 32 ? 0x10 : 0;
    return depths == 0 || (depths & bit) != 0;
}

// Some drawing destinations place each band by the area of its image; every other gets band pixels no larger than a
// unit of the drawing.
bool PlacesByArea(const Device& dest) {
    return !IsDisplayImage(dest) && !dest.IsRaster() && dest.imagePlacement == ImagePlacement::ByArea;
}

Status TakePixelSize(XlatState& state, const op::PixelSize& size) {
    state.pixelSize = size;
    state.unitFit.reset();
    if (!size.area || PlacesByArea(state.dest))
        return Status::Ok;
    ImageFit fit;
    QV_TRY(FitImage(state.source, *size.area, fit));
    state.pixelSize = {fit.across.pixelSize, fit.down.pixelSize};
    state.unitFit = std::move(fit);
    return Status::Ok;
}

// Hands on the band, or the band pixels that show its rows of an image that is resampled here.
Status InUnitPixels(XlatState& state, OpView op, const std::function<Status(OpView)>& handle) {
    if (!state.unitFit)
        return handle(op);
    Band band;
    QV_TRY(ReadBand(op, band));
    // A band narrower than its image shows only the columns that it has.
    ImageFit fit = *state.unitFit;
    std::erase_if(fit.across.sources, [&](int column) { return column >= band.width; });
    int next = 0;
    const RowFiller fillRow = [&](const MutableBand& row, int) {
        for (int plane = 0; plane < band.Planes(); ++plane)
            std::ranges::copy(band.Row(next, plane), row.Row(0, plane).begin());
        ++next;
        return Status::Ok;
    };
    return EmitImage(band, fit, state.source.bandBudget, fillRow,
                     [&](GraphOp& resampled) { return handle(resampled); });
}

Status ConvertBand(XlatState& state, OpView op) {
    const Device& dest = state.dest;
    OwnBand source;
    QV_TRY(source.Copy(op));
    if (IsDisplayImage(dest))
        return StgRasterDepth(state, source);
    if (dest.IsRaster())
        return StgRasterResample(state, source);
    if (dest.key == "WMF")
        return StgRasterWmf(state, source);
    if (dest.key == "CMF")
        return StgRasterXform(state, source);
    if (!state.DestHas(Gop::PixelSize))
        return StgRasterResample(state, source);
    MoveBand(source.band, Across(state).shift, Down(state).shift);
    QV_TRY(BandSetHeader(source.op, source.band));
    return Takes(dest, source.band) ? state.Pass(source.op) : StgRasterDepth(state, source);
}

Status RasterOp(XlatState& state, OpView op) {
    if (!IsDisplayImage(state.dest))
        return ConvertBand(state, op);
    OwnBand source;
    QV_TRY(source.Copy(op));
    return PlaceAndScale(state, source.op);
}

}  // namespace

// Either Device scales bands by its own pitch over the pixel size.
Status StgBitmapPlace(XlatState& state, op::PixelSize size) {
    QV_TRY(TakePixelSize(state, size));
    return state.Write(DestPixelSize(state));
}

Status StgKeepPixelSize(XlatState& state, op::PixelSize size) {
    return TakePixelSize(state, size);
}

Status StgWarnRasterLost(XlatState& state, OpView) {
    DeviceWarn(state.source, Warning::RasterDataLost);
    return Status::Ok;
}

Status StgRasterOp(XlatState& state, OpView op) {
    return InUnitPixels(state, op, [&](OpView band) { return RasterOp(state, band); });
}

Status StgRasterConvert(XlatState& state, OpView op) {
    return InUnitPixels(state, op, [&](OpView band) { return ConvertBand(state, band); });
}

Status StgSetPalette(XlatState& state, op::Palette palette) {
    PalStore(state.source, palette.colours);
    state.plan->remap.clear();
    if (state.colourTable)
        EnsureIndexMap(state);
    return state.Write(palette);
}

Status StgPaletteMap(XlatState& state, op::Palette palette) {
    if (state.colourTable) {
        PalBuildIndexMap(state, palette.colours);
    } else {
        PalStore(state.source, palette.colours);
        state.plan->remap.clear();
    }
    return Status::Ok;
}

// A destination that follows the source's palettes shares its indices. Transparency goes by colour: that of the
// index in the palette now in force.
Status StgColorIndex(XlatState& state, op::ColorMap entry) {
    if (IsDisplayImage(state.dest) || state.DestHas(Gop::Palette))
        return state.Write(entry);
    if (IsDirectMetafile(state.dest)) {
        const Palette colours = ClrMapPalette(state.source, state.dest, state.plan->correction);
        const auto index = static_cast<std::size_t>(entry.index);
        if (index >= colours.size())
            return Status::Ok;
        std::erase(state.seeThrough, colours[index]);
        if (entry.opacity != Opacity::Opaque)
            state.seeThrough.push_back(colours[index]);
        return Status::Ok;
    }
    EnsureIndexMap(state);
    const std::vector<std::uint16_t>& remap = state.plan->remap;
    const auto index = static_cast<std::size_t>(entry.index);
    return index < remap.size() ? state.Write(op::ColorMap{static_cast<std::int16_t>(remap[index]), entry.opacity})
                                : Status::Ok;
}

}  // namespace qv
