// The rows of a picture that is held whole in a raster store, as pixel values.

#pragma once

#include "picture/device.h"
#include "picture/raster_store.h"
#include "raster/band_access.h"

namespace qv {

// A copy of the stored rows, for work that jumps about in them.
struct StoredPicture {
    int width = 0;
    int height = 0;
    int bits = 0;
    std::size_t rowBytes = 0;
    ByteVector rows;

    bool Holds(int x, int y) const { return x >= 0 && x < width && y >= 0 && y < height; }
    const std::uint8_t* Row(int y) const { return &rows[y * rowBytes]; }
    Pixel At(int x, int y) const { return GetRowCell(Row(y), bits, x); }
};

// Rows and columns count from the picture's own corner. A 24-bit value is 0xRRGGBB.
class StoredRows {
public:
    explicit StoredRows(RasterStore& store) : store_{store}, bytes_(store.RowBytes()) {}

    int Width() const { return store_.Description().width; }
    int Height() const { return store_.Description().rows; }
    int Bits() const { return store_.Description().bits; }

    // Reads from a column that begins a byte.
    Status Read(int row, std::span<Pixel> values, int column = 0);
    Status Write(int row, std::span<const Pixel> values);
    Status Load(StoredPicture& picture);

    // Moves the store's position, which the progress display follows, to the row, and asks whether to stop.
    Status Report(int row, const Device& device);

private:
    MutableBytes BytesOf(std::size_t pixelCount);

    RasterStore& store_;
    ByteVector bytes_;
};

// Calls `work` with the StoredRows of the Device; Internal when its operators are not in a raster store.
template <class Work>
Status WithStoredRows(const Device& image, Work work) {
    RasterStore* store = AsRasterStore(image.opStream);
    if (!store)
        return Status::Internal;
    StoredRows rows{*store};
    return work(rows);
}

using RowVisitor = std::function<void(std::span<Pixel>)>;

// Visits the colours, as 0xRRGGBB, of every row. Each row of a picture of one bit stands for its two colours.
Status ForEachColourRow(const Device& image, const RowVisitor& visit);

}  // namespace qv
