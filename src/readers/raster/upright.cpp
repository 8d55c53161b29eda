// Pictures delivered upright from the rows that a file stores mirrored or turned.

#include "readers/raster/upright.h"

#include <algorithm>

#include "base/memory_stream.h"

namespace qv {
namespace {

// Keeps a picture's rows in stored order in a VirtualStream, then builds upright bands from them.
// The caller fills the stored row and calls KeepStoredRow for each, and then asks for bands with
// ReadBand, which goes by rows for a mirrored picture and by columns for a turned one. Both ways
// load through LoadStoredBytes into the same buffer that the stored row uses, so keeping rows must
// be over before reading begins.
MutableBand MakeBand(const BandShape& shape, ByteVector& bytes) {
    MutableBand band;
    static_cast<BandShape&>(band) = shape;
    band.rowBytes = shape.RowBytes();
    bytes.assign(band.PixelBytes(), 0);
    band.pixels = bytes;
    return band;
}

}  // namespace

// Relies on the order of the enumerators; values beyond the last count as upright.
bool NeedsTurning(Orientation orientation) {
    return orientation > Orientation::TopLeft && orientation <= Orientation::LeftBottom;
}

bool SwapsSides(Orientation orientation) {
    return orientation >= Orientation::LeftTop && orientation <= Orientation::LeftBottom;
}

// Both flips count in stored rows and columns, before the sides are swapped. For RightTop with 4
// stored rows, the upright picture's column 0 is stored row 3.
UprightPicture::UprightPicture(const BandShape& stored, Orientation orientation)
    : stored_{stored},
      flipRows_{orientation == Orientation::BottomRight || orientation == Orientation::BottomLeft ||
                orientation == Orientation::RightTop || orientation == Orientation::RightBottom},
      flipColumns_{orientation == Orientation::TopRight || orientation == Orientation::BottomRight ||
                   orientation == Orientation::RightBottom || orientation == Orientation::LeftBottom},
      swapSides_{SwapsSides(orientation)},
      kept_{std::make_unique<VirtualStream>()} {
    BandShape row = stored;
    row.rows = 1;
    row.firstRow = row.x = 0;
    storedRow_ = MakeBand(row, storedBytes_);
}

Status UprightPicture::KeepStoredRow() {
    QV_TRY(kept_->Write(storedRow_.pixels));
    // The next row starts blank, so pixels that are not set in it stay 0.
    std::ranges::fill(storedRow_.pixels, 0);
    ++rowsKept_;
    return Status::Ok;
}

// `firstRow` counts in the upright picture, while band.firstRow is where the band's own numbering
// begins.
Status UprightPicture::ReadBand(const MutableBand& band, int firstRow) {
    QV_TRY(kept_->Flush());
    return swapSides_ ? ReadColumns(band, firstRow) : ReadRows(band, firstRow);
}

// Bytes `first` to `first + count` of each plane of a stored row, as a band that begins at the column of the first.
Status UprightPicture::LoadStoredBytes(int row, std::size_t first, std::size_t count, MutableBand& bytes) {
    const std::size_t rowBytes = storedRow_.rowBytes;
    count = std::min(count, rowBytes - first);
    // A plane holds one bit for each pixel. With cells of 4 bits, first = 3 and count = 2 give x =
    // 6 and width = 4.
    const int cellBits = stored_.form == BandForm::Planar ? 1 : CellBits(stored_.bits);
    bytes.x = static_cast<int>(first * 8 / cellBits);
    bytes.width = static_cast<int>(count * 8 / cellBits);
    bytes.rowBytes = count;
    bytes.pixels = MutableBytes{storedBytes_}.first(count * bytes.Planes());
    // Rows that were never kept, as when the file was cut short, read as zeros.
    if (row >= rowsKept_) {
        std::ranges::fill(bytes.pixels, 0);
        return Status::Ok;
    }
    for (int plane = 0; plane < bytes.Planes(); ++plane) {
        // The planes of a row follow one another. With 4 planes of 10 bytes, row 2, plane 1 and
        // first = 3 give (2 * 4 + 1) * 10 + 3 = 93.
        const std::int64_t at = (static_cast<std::int64_t>(row) * bytes.Planes() + plane) * rowBytes + first;
        QV_TRY(kept_->ReadAt(at, bytes.Row(0, plane)));
    }
    return Status::Ok;
}

Status UprightPicture::ReadRows(const MutableBand& band, int firstRow) {
    MutableBand stored = storedRow_;
    values_.resize(static_cast<std::size_t>(band.width));
    for (int i = 0; i < band.rows; ++i) {
        const int y = firstRow + i;
        QV_TRY(LoadStoredBytes(flipRows_ ? stored_.rows - 1 - y : y, 0, storedRow_.rowBytes, stored));
        PixReadRow(stored, 0, values_);
        // Mirrors about the middle of the band, which must therefore be as wide as the picture.
        if (flipColumns_)
            std::ranges::reverse(values_);
        PixWriteRow(band, band.firstRow + i, values_);
    }
    return Status::Ok;
}

// The band's rows are stored columns, which lie side by side in each stored row.
Status UprightPicture::ReadColumns(const MutableBand& band, int firstRow) {
    const int cellBits = stored_.form == BandForm::Planar ? 1 : CellBits(stored_.bits);
    const auto columnOf = [&](int i) { return flipColumns_ ? stored_.width - 1 - firstRow - i : firstRow + i; };
    // Flipped columns run backwards, so either end may be the left one. With a stored width of
    // 100, firstRow 10 and 4 rows, they are 89 down to 86; at one bit each, bytes 10 and 11 are
    // loaded.
    const int left = std::min(columnOf(0), columnOf(band.rows - 1));
    const int right = std::max(columnOf(0), columnOf(band.rows - 1));
    const std::size_t first = static_cast<std::size_t>(left) * cellBits / 8;
    const std::size_t count = DivideRoundingUp(static_cast<std::size_t>(right + 1) * cellBits, 8) - first;
    const auto width = static_cast<std::size_t>(band.width);
    // Holds the whole band, so that each stored row is loaded once for a band and not once for
    // each of its rows.
    values_.resize(width * band.rows);
    MutableBand stored = storedRow_;
    for (int x = 0; x < band.width; ++x) {
        QV_TRY(LoadStoredBytes(flipRows_ ? stored_.rows - 1 - x : x, first, count, stored));
        // One stored row gives one pixel to each row of the band. Columns keep their picture
        // numbers, because LoadStoredBytes set stored.x to the first one loaded.
        for (int i = 0; i < band.rows; ++i)
            values_[i * width + x] = PixGet(stored, columnOf(i), 0);
    }
    for (int i = 0; i < band.rows; ++i)
        PixWriteRow(band, band.firstRow + i, std::span{values_}.subspan(i * width, width));
    return Status::Ok;
}

}  // namespace qv
