// What the writers of device-independent bitmaps share: the destination's set-up, the headers, and rows stored bottom
// up.

#pragma once

#include "base/fields.h"
#include "picture/device.h"

namespace qv {

constexpr std::size_t kInfoHeaderSize = 40;
constexpr std::size_t kColourQuadSize = 4;

// The smallest of 1, 4, 8 and 24 that holds the depth.
int BitmapDepth(int bits);

// Makes the destination one of packed bands of that depth, with a palette for the source's colours when it has 8 or
// fewer.
Status SetUpBitmapDevice(const Device& source, Device& destination, std::string_view key, int bits);

// The destination's palette and its description, with black and white left unknown; neither above 8 bits.
Status SetUpDestPalette(const Device& source, Device& destination);

struct BitmapShape {
    int width;
    int height;
    int bits;
};

inline BitmapShape BitmapShapeOf(const Device& device) {
    return {device.width, device.height, device.bits};
}

// Rows are padded to 32 bits.
std::size_t BitmapRowLength(BitmapShape shape);

// Fills `stored` with a band's row as a bitmap holds it, then with zeros.
void StoreBitmapRow(Bytes row, BitmapShape shape, MutableBytes stored);

struct InfoHeaderExtras {
    std::uint32_t compression = 0;
    std::int64_t imageSize = 0;
    std::int64_t pixelsPerMetreX = 0;
    std::int64_t pixelsPerMetreY = 0;
    std::size_t coloursUsed = 0;
};

void WriteInfoHeader(FieldWriter& out, BitmapShape shape, const InfoHeaderExtras& extras);

// Blue, green, red, and zeros up to `entrySize`.
void WriteColourTable(FieldWriter& out, const Palette& palette, std::size_t entrySize);

// A writer of packed bands, row by row. Rows beyond the picture's height are dropped.
class RowWriter : public Driver {
public:
    Status Next(Device& destination) final;

protected:
    virtual Status PutRow(Device& destination, Bytes row) = 0;

private:
    GraphOp op_;
    int rowCount_ = 0;
};

// Takes rows from the top down, and writes them in blocks to their places in a bitmap that is stored from the bottom
// up.
class BottomUpRows {
public:
    // `start` is the place of the bottom row.
    BottomUpRows(const Device& destination, std::int64_t start);

    Status Put(Bytes row);
    Status Flush();

private:
    Stream& stream_;
    BitmapShape shape_;
    std::size_t rowLength_;
    std::size_t blockSize_;
    std::int64_t end_;  // Of the rows that are not written yet.
    ByteVector block_;  // Fills from its end.
    std::size_t waiting_ = 0;
};

}  // namespace qv
