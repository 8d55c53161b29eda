// Strips and bands.

#include "vector/scan/canvas.h"

#include <algorithm>

#include "picture/step.h"
#include "raster/dither.h"
#include "raster/palette.h"
#include "raster/row_convert.h"

namespace qv {
namespace {

// Paints a page one strip at a time and hands each strip on as bands. Open settles the plan, an
// ink for each picture colour and the strip's measurements, so it must succeed before the rest is
// used. Then StartStrip clears the next rows, fills write into pixels_, and Deliver copies them
// out. Whether the strip holds destination pixels or picture indices is decided once, in direct_;
// the inks, the strip's depth and the delivery follow it.
constexpr std::size_t kStripBytes = std::size_t{4} << 20;
constexpr ColourIndex kBackground = 0;

}  // namespace

Canvas::Canvas(Device& picture, Device& dest, Step& next) : picture_{picture}, dest_{dest}, plan_{.next = &next} {}

Status Canvas::Open() {
    if (std::min(dest_.width, dest_.height) <= 0 || std::max(dest_.width, dest_.height) > INT16_MAX)
        return Status::OutOfBounds;
    // The plan comes first: the palette takes its correction from it, and PaintsDirectly its
    // method.
    QV_TRY(PlanCreate(picture_, dest_, plan_));
    picture_.palette = ClrMapPalette(picture_, dest_, plan_.correction);
    direct_ = PaintsDirectly();
    if (direct_ && UsesThresholds(plan_.method))
        QV_TRY(PlanEnsureMap(dest_, plan_));
    for (std::size_t colour = 0; colour < picture_.palette.size(); ++colour)
        inks_.push_back(InkOf(colour));

    strip_.form = dest_.Form();
    strip_.bits = direct_ ? dest_.bits : picture_.bits;
    strip_.width = dest_.width;
    strip_.rowBytes = strip_.RowBytes();
    fillCells_ = FillerOfCells(CellBits(strip_.bits));
    bandRows_ = strip_.RowsPerBand(dest_.bandBudget);
    const std::size_t bandBytes = strip_.rowBytes * strip_.Planes() * bandRows_;
    // A strip is a whole number of bands and at least one: bands of 1.5 MiB go two to a strip, and
    // one of 6 MiB makes a strip alone.
    stripRows_ = bandRows_ * static_cast<int>(std::max<std::size_t>(kStripBytes / bandBytes, 1));
    return Status::Ok;
}

// Error diffusion needs whole rows in order, and direct colours would make the strip needlessly large.
bool Canvas::PaintsDirectly() const {
    return HasPalette(dest_) && dest_.bits <= kMaxPaletteDepth && plan_.method != ColourMethod::Diffuse;
}

Canvas::Ink Canvas::InkOf(std::size_t colour) const {
    if (!direct_)
        return {static_cast<Pixel>(colour), false};
    const Pixel nearest = plan_.Remap(static_cast<Pixel>(colour));
    const Rgb wanted = picture_.palette[colour];
    // A colour that the destination's palette holds exactly is filled plainly, even when the plan
    // uses thresholds.
    if (!UsesThresholds(plan_.method) || (nearest < dest_.palette.size() && dest_.palette[nearest] == wanted))
        return {nearest, false};
    return {PixelOf(wanted), true};
}

void Canvas::StartStrip(int firstRow) {
    strip_.firstRow = firstRow;
    strip_.rows = std::min(stripRows_, dest_.height - firstRow);
    pixels_.assign(strip_.PixelBytes(), 0);
    strip_.pixels = pixels_;
    const Ink paper = inks_[kBackground];
    // The pixels are already zero, so plain paper of value 0 needs no pass.
    for (int y = firstRow; y < EndRow() && (paper.dithered || paper.value != 0); ++y)
        Fill(0, Width(), y, kBackground);
}

void Canvas::SetClip(std::optional<Rect> box) {
    // The left side is kept at 0 or more, because Fill has no other check against the page's left
    // edge.
    clip_ = box ? PixelBox{std::max<int>(box->left, 0), box->top, box->right, box->bottom} : PixelBox{};
}

// The thresholds repeat along the row, and with them the pixels that they make of one colour.
void Canvas::FillDithered(int left, int right, int y, Pixel colour) {
    const int period = std::clamp(static_cast<int>(plan_.thresholds.width), 1, right - left);
    ditherCycle_.resize(static_cast<std::size_t>(period));
    for (int x = left; x < left + period; ++x)
        ditherCycle_[static_cast<std::size_t>(x - left)] = DitherPixel(plan_, x, y, RgbOf(colour));
    // The cycle's first entry belongs to `left`, not to column 0. From 5 to 30 with a period of 8,
    // passes start at 5, 13, 21 and 29, and the last paints one pixel.
    for (int start = left; start < right; start += period) {
        for (int x = start; x < std::min(start + period, right); ++x)
            PixPut(strip_, x, y, ditherCycle_[static_cast<std::size_t>(x - start)]);
    }
}

Status Canvas::Deliver() {
    BandShape shape = strip_;
    for (; shape.firstRow < EndRow(); shape.firstRow += shape.rows) {
        shape.rows = std::min(bandRows_, EndRow() - shape.firstRow);
        QV_TRY(DeliverBand(shape));
    }
    return Status::Ok;
}

Status Canvas::DeliverBand(const BandShape& shape) {
    MutableBand band;
    QV_TRY(BandAlloc(shape, band_, band));
    for (int plane = 0; plane < shape.Planes(); ++plane)
        std::copy_n(RowAt(strip_, shape.firstRow, plane), band.rowBytes * shape.rows, band.Row(0, plane).data());
    return direct_ ? plan_.next->Put(band_) : RowConvert(band_, picture_, dest_, plan_);
}

}  // namespace qv
