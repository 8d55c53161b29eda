// A whole picture as rows in swapped memory.

#include "picture/raster_store.h"

#include <algorithm>

namespace qv {
namespace {

// Rounds up to a depth that the store keeps: 3 becomes 4, and 5 becomes kMaxPaletteDepth. Whatever
// lies outside the palette depths, 0 and negatives included, is stored as direct colour.
int StoreDepth(int bits) {
    if (bits == 1)
        return 1;
    if (bits >= 2 && bits <= 4)
        return 4;
    return bits >= 5 && bits <= kMaxPaletteDepth ? kMaxPaletteDepth : kDirectColourDepth;
}

}  // namespace

RasterStore::RasterStore(const RasterRowDesc& description) : description_{description} {
    description_.bits = StoreDepth(description.bits);
    description_.width = std::clamp(description.width, 0, kMaxPictureSide);
    description_.rows = std::max(description.rows, 0);
    // Rows are padded to whole 32-bit words: 10 pixels of 4 bits are 40 bits, hence 8 bytes.
    // Counting at least one pixel keeps the size above zero, since CurrentRow divides by it.
    rowBytes_ = DivideRoundingUp(static_cast<std::size_t>(std::max(description_.width, 1)) * description_.bits, 32) * 4;
    row_.resize(rowBytes_);
}

Status RasterStore::Write(OpView op) {
    QV_TRY(Error());
    // Operators other than bands are accepted and dropped.
    if (!IsBand(op.Code()))
        return Status::Ok;
    Band band;
    QV_TRY(Keep(ReadBand(op, band)));
    return Keep(Append(band));
}

bool RasterStore::Read(GraphOp& op) {
    const int rowsLeft = description_.rows - CurrentRow();
    return Error() == Status::Ok && rowsLeft > 0 && Keep(ReadNextBand(op, rowsLeft)) == Status::Ok;
}

Status RasterStore::Seek(OpPosition position) {
    QV_TRY(Error());
    // The position just after the last row is allowed; Read then finds no rows left.
    if (position < 0 || position > static_cast<OpPosition>(rowBytes_) * description_.rows)
        return Keep(Status::BadPosition);
    SetPosition(position);
    return Status::Ok;
}

int RasterStore::Progress() const {
    // The product is formed in 64 bits, as a row number times 100 may not fit an int.
    return description_.rows > 0 ? static_cast<int>(std::int64_t{CurrentRow()} * 100 / description_.rows) : 0;
}

Status RasterStore::Dup(std::unique_ptr<OpStream>& copy) {
    auto duplicate = std::make_unique<RasterStore>(description_);
    duplicate->palette = palette;
    // The copy gets all rows from the start of the store, but not the present position. `copy` is
    // set only once everything has succeeded.
    QV_TRY(Store().Seek(0));
    QV_TRY(StrmCopy(duplicate->Store(), Store()));
    copy = std::move(duplicate);
    return Status::Ok;
}

Status RasterStore::SeekRow(int row) {
    std::int64_t position = 0;
    const Status located = Locate(row, 0, 0, position);
    // A row outside the picture leaves the store at its first row.
    SetPosition(located == Status::Ok ? position : 0);
    return located;
}

int RasterStore::CurrentRow() const {
    return static_cast<int>(Position() / static_cast<OpPosition>(rowBytes_));
}

Status RasterStore::ReadRow(int row, MutableBytes bytes, std::size_t offset) {
    std::int64_t position = 0;
    QV_TRY(Locate(row, offset, bytes.size(), position));
    // The store may end before this row does, because rows not yet written take no space. What
    // lies beyond its end reads as zeros: with 20 bytes stored, 8 bytes from position 16 are 4
    // read and 4 zeros.
    const auto written = std::clamp<std::int64_t>(Store().Size() - position, 0, std::ssize(bytes));
    std::fill(bytes.begin() + written, bytes.end(), 0);
    return Store().ReadAt(position, bytes.first(static_cast<std::size_t>(written)));
}

Status RasterStore::WriteRow(int row, Bytes bytes, std::size_t offset) {
    std::int64_t position = 0;
    QV_TRY(Locate(row, offset, bytes.size(), position));
    return Store().WriteAt(position, bytes);
}

Status RasterStore::Append(const Band& band) {
    // Rows are copied without converting between depths, so the cells must have the same size.
    if (band.Planes() != 1 || CellBits(band.bits) != CellBits(description_.bits))
        return Status::Internal;
    // Rows that would go past the end of the picture are dropped without an error.
    const int rows = std::min(band.rows, description_.rows - CurrentRow());
    for (int row = 0; row < rows; ++row) {
        // A narrower band leaves the rest of the stored row as it was; a wider one is cut off.
        Bytes stored = band.Row(row).first(std::min(band.rowBytes, rowBytes_));
        if (description_.bits == kDirectColourDepth) {
            const auto count = static_cast<std::size_t>(std::min(band.width, description_.width));
            // Direct colour is stored as three bytes a pixel, whatever the cells of the band hold.
            // ReadNextBand widens it again.
            NarrowCells(band.Row(row), row_, count);
            stored = Bytes{row_}.first(3 * count);
        }
        QV_TRY(WriteRow(description_.firstRow + CurrentRow(), stored));
        // Moving on by a row also moves CurrentRow, so bands are stored one below the other and
        // their own row numbers are not looked at.
        SetPosition(Position() + static_cast<OpPosition>(rowBytes_));
    }
    return Status::Ok;
}

Status RasterStore::ReadNextBand(GraphOp& op, int rows) {
    BandShape shape{.bits = description_.bits,
                    .width = description_.width,
                    .firstRow = description_.firstRow + CurrentRow(),
                    .x = description_.x};
    // The budget may allow fewer rows than are left; the next Read goes on from there.
    shape.rows = std::min(rows, shape.RowsPerBand(description_.budget));
    MutableBand band;
    QV_TRY(BandAlloc(shape, op, band));
    const bool direct = shape.bits == kDirectColourDepth;
    for (int row = 0; row < shape.rows; ++row) {
        QV_TRY(ReadRow(shape.firstRow + row, direct ? MutableBytes{row_} : band.Row(row)));
        if (direct)
            WidenTriples(row_, band.Row(row), static_cast<std::size_t>(shape.width));
    }
    // Moved only when the whole band has been read, so a failure leaves the position at its first
    // row.
    SetPosition(Position() + static_cast<OpPosition>(rowBytes_) * shape.rows);
    return Status::Ok;
}

// Rows are numbered from `firstRow`: if that is 100 and a row takes 8 bytes, row 102 with offset 4
// is at position 20. `position` is set even on failure, so the Status must be tested first.
Status RasterStore::Locate(int row, std::size_t offset, std::size_t size, std::int64_t& position) const {
    const std::int64_t index = std::int64_t{row} - description_.firstRow;
    position = index * static_cast<std::int64_t>(rowBytes_) + static_cast<std::int64_t>(offset);
    // The index is tested first because a negative position would turn into a huge unsigned
    // number. Only the end of the picture limits the range, not the end of the row.
    const bool inside = index >= 0 && static_cast<std::size_t>(position) + size <= rowBytes_ * description_.rows;
    return inside ? Status::Ok : Status::BadPosition;
}

}  // namespace qv
