// The bitmaps in a DRW drawing.

#include "readers/metafile/drw/state.h"

namespace qv {
namespace {

// Stored pixels have red first.
void CopyTrueColour(Bytes triples, MutableBytes cells, std::size_t count) {
    WidenTriples(triples, cells, count);
    for (std::size_t at = 0; at < cells.size(); at += kDirectCellBytes)
        std::swap(cells[at], cells[at + 2]);
}

// In a stored row the planes follow one another.
void DrawRows(DrwState& drw, const DrwBitmap& bitmap, const ImageFit& fit, Bytes record) {
    BandShape strip = bitmap.shape;
    const bool isTrueColour = strip.form == BandForm::Packed && strip.bits == kDirectColourDepth;
    const std::size_t pixelBytes = DivideRoundingUp(strip.width * strip.bits / strip.Planes(), 8);

    FieldReader in{record};
    in.Skip(2);
    strip.firstRow += in.U16();
    in.Skip(2);
    const std::size_t statedRows = in.U16();
    // Rows of true colour may follow each other without the padding that the object announced.
    const bool isUnpadded = isTrueColour && in.Remaining() == statedRows * pixelBytes;
    const std::size_t rowBytes = isUnpadded ? pixelBytes : std::max(bitmap.rowBytes, pixelBytes);
    strip.rows = static_cast<int>(std::min(statedRows, in.Remaining() / (rowBytes * strip.Planes())));
    if (strip.rows == 0)
        return;
    EmitImage(drw.out, drw.source, strip, fit, [&](const MutableBand& band, int row) {
        for (int plane = 0; plane < band.Planes(); ++plane) {
            const Bytes stored = in.Take(rowBytes);
            isTrueColour ? CopyTrueColour(stored, band.Row(row), band.width) : CopyBytes(stored, band.Row(row, plane));
        }
        return Status::Ok;
    });
}

}  // namespace

// Of two colours the second is clear, unless both are black: the bitmap is then a stencil for the current colour.
void DrwReadBitmapPalette(DrwState& drw, FieldReader& in) {
    if (!drw.bitmap)
        return;
    Palette& palette = drw.bitmap->palette;
    for (Rgb& colour : palette) {
        colour = ReadRgb(in);
        in.Skip(1);
    }
    if (palette == Palette{kBlack, kBlack}) {
        palette = {Complement(drw.recordColour), drw.recordColour};
        drw.bitmap->clearIndex = 0;
    }
}

void DrwFinishBitmap(DrwState& drw) {
    std::optional<DrwBitmap> bitmap = std::exchange(drw.bitmap, std::nullopt);
    if (!bitmap || bitmap->rowRecords.empty())
        return;
    const Rect frame = bitmap->frame;
    BandShape& shape = bitmap->shape;
    if (frame.Width() == 0 || frame.Height() == 0 ||
        CheckRasterSize(shape.width, shape.rows, shape.bits, shape.form) != Status::Ok)
        return;

    drw.source.flags.Set(DeviceFlag::HasImages);
    const ImageFit fit = PlaceImage(drw.out, drw.source, shape, {frame.left, frame.top}, frame.Width(), frame.Height());
    if (!bitmap->palette.empty())
        drw.out.Emit(op::Palette{bitmap->palette});
    if (bitmap->clearIndex)
        drw.out.Emit(op::ColorMap{*bitmap->clearIndex, Opacity::Transparent});
    for (const ByteVector& record : bitmap->rowRecords)
        DrawRows(drw, *bitmap, fit, record);
    if (bitmap->clearIndex)
        drw.out.Emit(op::ColorMap{*bitmap->clearIndex, Opacity::Opaque});
}

}  // namespace qv
