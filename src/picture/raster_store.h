// An OpStream that keeps a whole picture as rows of one size in swapped memory, so that any row can be reached. Bands
// go in and packed bands come out; other operators are dropped.

#pragma once

#include "base/op_stream.h"
#include "picture/band.h"

namespace qv {

struct RasterRowDesc {
    int x = 0;
    int firstRow = 0;
    int width = 0;
    int rows = 0;
    int bits = 0;                             // Rounded up to 1, 4, 8 or 24.
    std::size_t budget = kDefaultBandBudget;  // Of a band read back.
};

class RasterStore final : public OpStream {
public:
    explicit RasterStore(const RasterRowDesc& description);

    const RasterRowDesc& Description() const { return description_; }

    // Stored rows are padded to 32 bits, and a 24-bit pixel takes three bytes: blue, green, red.
    std::size_t RowBytes() const { return rowBytes_; }

    // Appends the rows of a band of the store's depth. Rows beyond the store's height are dropped.
    Status Write(OpView op) override;
    bool Read(GraphOp& op) override;
    Status Seek(OpPosition position) override;
    int Progress() const override;
    Status Dup(std::unique_ptr<OpStream>& copy) override;

    // Rows are numbered from the description's first row; BadPosition outside the picture.
    Status SeekRow(int row);

    // The number of rows before the position.
    int CurrentRow() const;

    // Stored bytes from `offset` in a row on, which may run into the rows below; the position stays. What was never
    // written is zeros.
    Status ReadRow(int row, MutableBytes bytes, std::size_t offset = 0);
    Status WriteRow(int row, Bytes bytes, std::size_t offset = 0);

    Palette palette;  // For whoever fills the store to attach.

private:
    Status Append(const Band& band);
    Status ReadNextBand(GraphOp& op, int rows);
    Status Locate(int row, std::size_t offset, std::size_t size, std::int64_t& position) const;

    RasterRowDesc description_;
    std::size_t rowBytes_;
    ByteVector row_;
};

// Null when the stream is no raster store.
inline RasterStore* AsRasterStore(OpStream* stream) {
    return dynamic_cast<RasterStore*>(stream);
}

}  // namespace qv
