// Stretches bands onto the view, after reducing them to its colours where it has too few.

#include "display/gpi/gpi_images.h"

#include "platform/scoped_value.h"
#include "raster/palette.h"
#include "raster/row_convert.h"
#include "writers/bitmap_parts.h"

namespace qv {
namespace {

// Puts raster bands on the view as DIBs. Draw reads a band and either stretches it at once or,
// when the view has too few colours, sends it through RowConvert. The plan's next step is this
// object, so reduced bands come back through Put, which stretches them at the place kept in
// reduction_. The plan serves later bands of the same depth until the palette changes.
void DescribeBands(Device& device, int bits) {
    device.flags = {DeviceFlag::Raster, DeviceFlag::PackedBands};
    device.paletteState = {};
    device.runFlags = {};
    device.bits = bits;
    device.paletteInfo = {.componentBits = 8};
    device.paletteInfo.flags.Assign(PaletteFlag::Indexed, bits <= kMaxPaletteDepth);
}

}  // namespace

gdi::Dib DibOf(const Band& band, const Palette& colours) {
    const BitmapShape shape{band.width, band.rows, std::min(band.bits, kDirectColourDepth)};
    gdi::Dib dib{shape.width, shape.height, shape.bits};
    if (band.bits <= kMaxPaletteDepth) {
        dib.colours.assign(colours.begin(), colours.end());
        // The table gets exactly two to the power of the depth entries, 16 for 4 bits: a short
        // palette is padded and a long one cut.
        dib.colours.resize(std::size_t{1} << band.bits);
    }
    dib.rows.resize(dib.Stride() * band.rows);
    // DIB rows run from the bottom up: of three rows, the first one stored is row 2 of the band.
    for (int row = 0; row < band.rows; ++row)
        StoreBitmapRow(band.Row(band.rows - 1 - row), shape,
                       MutableBytes{dib.rows}.subspan(row * dib.Stride(), dib.Stride()));
    return dib;
}

bool GdiFprintOn(const DocView& view, const Device& destination) {
    return view.IsPrinter() && TagGet(*destination.tags, "FPRINT").value_or("ON") == "ON";
}

// Until a pixel size is set, it equals the pitch, so one pixel of a band covers one logical unit.
GpiImages::GpiImages(const GpiState& state)
    : state_{state},
      pixelSize_{state.destination.pitchX, state.destination.pitchY},
      colours_{state.colours.GdiMapPalette(state.source.palette.empty() ? state.destination.palette
                                                                        : state.source.palette)} {}

void GpiImages::Set(op::ColorMap entry) {
    const auto index = static_cast<std::uint8_t>(entry.index);
    if (entry.opacity == Opacity::Transparent)
        transparent_.insert(index);
    else
        transparent_.erase(index);
}

void GpiImages::Set(op::Palette palette) {
    colours_ = state_.colours.GdiMapPalette(std::move(palette.colours));
    // The plan was made for the old colours, so the next band to be reduced needs a new one.
    reduction_.reset();
}

Status GpiImages::Draw(GraphOp& op) {
    Band band;
    QV_TRY(ReadBand(op, band));
    // Empty bands and depths that cannot be shown are skipped without failing the whole picture.
    if (band.width == 0 || band.rows == 0 || (band.bits != BitmapDepth(band.bits) && band.bits != kMaxBandDepth))
        return Status::Ok;
    const int viewBits = state_.view.caps.bits;
    const bool masked = !transparent_.empty() && band.bits <= kMaxPaletteDepth;  // Reducing would lose the index.
    // A printer of one bit would only find the nearest of its two colours, so it gets a halftone.
    const bool printerReduces = GdiFprintOn(state_.view, state_.destination) && viewBits > 1;
    if (viewBits <= kMaxPaletteDepth && viewBits < band.bits && !masked && !printerReduces)
        return GdiReduceColours(op, band);
    Stretch(band, band.Place(), colours_);
    return Status::Ok;
}

Status GpiImages::GdiReduceColours(GraphOp& op, const BandShape& shape) {
    const int bits = std::min(shape.bits, kDirectColourDepth);
    if (!reduction_ || reduction_->from.bits != bits)
        QV_TRY(PlanReduction(bits));
    // The band is converted as if it lay at the origin. Its real position waits in place, to which
    // Put adds the offset of each reduced band.
    BandShape atOrigin = shape;
    atOrigin.x = atOrigin.firstRow = 0;
    QV_TRY(BandSetHeader(op, atOrigin));
    auto& [from, to, plan, place] = *reduction_;
    place = shape.Place();
    SetArea(from, {0, 0, shape.width, shape.rows});
    SetArea(to, AreaOf(from));
    return RowConvert(op, from, to, plan);
}

Status GpiImages::PlanReduction(int bits) {
    auto& [from, to, plan, place] =
        reduction_.emplace(Reduction{DeviceClone(state_.destination), DeviceClone(state_.destination)});
    DescribeBands(to, state_.view.caps.bits);
    QV_TRY(PaletteLoadDefault(state_.source, to));
    DescribeBands(from, bits);
    from.key = state_.source.key;
    from.palette = colours_;
    // Direct colours need no palette, while an indexed one must have an entry for every index that
    // the depth allows.
    from.palette.resize(from.IsIndexed() ? std::size_t{1} << bits : 0);
    plan.next = this;
    return PlanCreate(from, to, plan);
}

Status GpiImages::Put(GraphOp& op) {
    Band band;
    QV_TRY(ReadBand(op, band));
    const Point place = reduction_->place;
    // The marked indices belong to the drawing's palette, and the reduced band has the view's. A
    // band of direct colours can get here while some are marked, so they are set aside during the
    // stretch.
    const ScopedValue opaque{transparent_, {}};
    Stretch(band, MakePoint(place.x + band.x, place.y + band.firstRow), reduction_->to.palette);
    return Status::Ok;
}

void GpiImages::Stretch(const Band& band, Point place, const Palette& colours) {
    // Both edges are scaled from absolute positions, so neighbouring bands meet despite the
    // rounding. With a pitch of 300 and a size of 200, pixel 1 runs from 1 to 3 and pixel 2 starts
    // at 3. The product is formed in 64 bits, and a size of zero counts as 1.
    const auto scale = [](std::int64_t pixels, int pitch, int size) {
        return Saturate<int>(pixels * pitch / std::max(size, 1));
    };
    const auto across = [&](int x) { return scale(x, state_.destination.pitchX, pixelSize_.x); };
    const auto down = [&](int y) { return scale(y, state_.destination.pitchY, pixelSize_.y); };
    const gdi::Rect to{across(place.x), down(place.y), across(place.x + band.width), down(place.y + band.rows)};
    gdi::Dib dib = DibOf(band, colours);
    const ScopedValue opaque{state_.dc.state.bkMode, WmfBkMode::Opaque};
    // A band of direct colours has no table, so it is drawn opaquely whatever is marked.
    if (!transparent_.empty() && *transparent_.begin() < dib.colours.size())
        StretchTransparent(to, std::move(dib), *transparent_.begin());
    else
        state_.dc.StretchDIBits(to, dib);
}

void GpiImages::StretchTransparent(gdi::Rect to, gdi::Dib dib, std::size_t index) {
    gdi::Dc& dc = state_.dc;
    if (state_.view.IsPrinter() && state_.view.caps.bits == 1) {
        const ScopedValue colour{dc.state.bkColour, {dib.colours[index]}};
        const ScopedValue mode{dc.state.bkMode, WmfBkMode::Transparent};
        dc.StretchDIBits(to, dib);
        return;
    }
    // A mask blackens the opaque pixels, and the image is then painted into them.
    gdi::Colours colours = std::exchange(dib.colours, gdi::Colours(dib.colours.size(), gdi::kBlack));
    // White under AND keeps what the page shows at the marked index. In the second pass that index
    // is black, which under OR changes nothing, while the other colours land on the black left by
    // the first.
    dib.colours[index] = gdi::kWhite;
    dc.StretchDIBits(to, dib, gdi::RasterOp::SrcAnd);
    dib.colours = std::move(colours);
    dib.colours[index] = gdi::kBlack;
    dc.StretchDIBits(to, dib, gdi::RasterOp::SrcPaint);
}

}  // namespace qv
