// The rows of a picture that is held whole in a raster store, as pixel values.

#include "raster/stored_rows.h"

#include "raster/colour_rows.h"

namespace qv {

// Moves rows between the packed bytes of a store and one Pixel per value. Read and Write share the
// buffer bytes_, which holds one row, so each call overwrites the last one's bytes. Row numbers
// are offset by the store's firstRow throughout.
Status StoredRows::Read(int row, std::span<Pixel> values, int column) {
    QV_TRY(store_.ReadRow(store_.Description().firstRow + row, BytesOf(values.size()),
                          static_cast<std::size_t>(column) * Bits() / 8));
    UnpackRow(bytes_.data(), Bits(), values);
    return Status::Ok;
}

Status StoredRows::Write(int row, std::span<const Pixel> values) {
    PackRow(values, Bits(), bytes_.data());
    return store_.WriteRow(store_.Description().firstRow + row, BytesOf(values.size()));
}

Status StoredRows::Load(StoredPicture& picture) {
    picture = {Width(), Height(), Bits(), store_.RowBytes(), ByteVector(store_.RowBytes() * Height())};
    // A picture without bytes succeeds without touching the store.
    return picture.rows.empty() ? Status::Ok : store_.ReadRow(store_.Description().firstRow, picture.rows);
}

Status StoredRows::Report(int row, const Device& device) {
    QV_TRY(store_.SeekRow(store_.Description().firstRow + row));
    return CheckCancel(device);
}

MutableBytes StoredRows::BytesOf(std::size_t pixelCount) {
    // Part of a byte counts as a whole one: 10 pixels of 1 bit take 2 bytes. The count must not
    // exceed a stored row.
    return MutableBytes{bytes_}.first(DivideRoundingUp(pixelCount * Bits(), 8));
}

Status ForEachColourRow(const Device& image, const RowVisitor& visit) {
    return WithStoredRows(image, [&](StoredRows& rows) {
        std::vector<Pixel> values(rows.Bits() == 1 ? 2 : rows.Width());
        for (int row = 0; row < rows.Height(); ++row) {
            // Refilled for every row, because the palette step below replaces the indices with
            // colours in place.
            if (rows.Bits() == 1)
                values = {0, 1};
            else
                QV_TRY(rows.Read(row, values));
            if (rows.Bits() <= kMaxPaletteDepth)
                ValuesToColours({true, image.palette}, BandForm::Packed, values);
            visit(values);
            QV_TRY(rows.Report(row, image));
        }
        return Status::Ok;
    });
}

}  // namespace qv
