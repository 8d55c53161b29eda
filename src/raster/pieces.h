// Building a converted band row by row, in pieces of a bounded size.

#pragma once

#include <algorithm>
#include <memory>
#include <span>

#include "base/status.h"
#include "raster/band_access.h"

namespace qv {

// Scratch for one row of pixel values. It is not cleared, as there is one for every band.
class RowBuffer : public std::span<Pixel> {
public:
    explicit RowBuffer(int width) : storage_(std::make_unique_for_overwrite<Pixel[]>(static_cast<std::size_t>(width))) {
        static_cast<std::span<Pixel>&>(*this) = {storage_.get(), static_cast<std::size_t>(width)};
    }

private:
    std::unique_ptr<Pixel[]> storage_;
};

// The rows of each piece when `shape` is cut into the fewest equal pieces of at most `budget` bytes.
inline int RowsWithinBudget(const BandShape& shape, std::size_t budget) {
    const std::size_t pieces = DivideRoundingUp(shape.PixelBytes(), std::max<std::size_t>(budget, 1));
    return static_cast<int>(static_cast<std::size_t>(shape.rows) / std::max<std::size_t>(pieces, 1));
}

// Delivers `shape` as bands of `pieceRows` rows (at least one). `fill(piece, y)` writes one row.
template <class Fill>
Status EmitBands(const BandShape& shape, int pieceRows, const BandSink& deliver, Fill fill) {
    if (shape.width <= 0 || shape.rows <= 0)
        return Status::Ok;
    QV_TRY(CheckRasterSize(shape.width, shape.rows, shape.bits, shape.form));
    pieceRows = std::clamp(pieceRows, 1, shape.RowsPerBand(kMaxBandBytes));
    GraphOp op;
    for (BandShape next = shape; next.firstRow < shape.EndRow(); next.firstRow += next.rows) {
        next.rows = std::min(pieceRows, shape.EndRow() - next.firstRow);
        MutableBand piece;
        QV_TRY(BandAlloc(next, op, piece));
        for (int y = piece.firstRow; y < piece.EndRow(); ++y)
            fill(piece, y);
        QV_TRY(deliver(op));
    }
    return Status::Ok;
}

// The same where `fill(y, values)` gives the row's pixel values.
template <class Fill>
Status EmitRows(const BandShape& shape, int pieceRows, const BandSink& deliver, Fill fill) {
    RowBuffer values{std::clamp(shape.width, 0, kMaxPictureSide)};
    return EmitBands(shape, pieceRows, deliver, [&](const MutableBand& piece, int y) {
        fill(y, std::span<Pixel>{values});
        PixWriteRow(piece, y, values);
    });
}

}  // namespace qv
