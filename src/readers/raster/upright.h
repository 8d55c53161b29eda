// Pictures that a file stores mirrored or turned, delivered upright. The stored rows are kept whole in virtual memory,
// and the picture's rows are gathered from them.

#pragma once

#include "base/stream.h"
#include "raster/band_access.h"

namespace qv {

// Where the first stored row and the first stored column lie in the picture.
enum class Orientation : std::uint16_t {
    TopLeft = 1,
    TopRight,
    BottomRight,
    BottomLeft,
    LeftTop,
    RightTop,
    RightBottom,
    LeftBottom,
};

// TopLeft, and values that name no orientation, keep the picture as it is stored.
bool NeedsTurning(Orientation orientation);

// The stored rows are the picture's columns.
bool SwapsSides(Orientation orientation);

class UprightPicture {
public:
    // `stored` gives the form, depth, width and height of the picture as stored.
    UprightPicture(const BandShape& stored, Orientation orientation);

    int StoredHeight() const { return stored_.rows; }

    // A band of one stored row, to be filled and then kept. Rows that are never kept are 0.
    const MutableBand& StoredRow() const { return storedRow_; }
    Status KeepStoredRow();

    // Fills the band with the upright picture's rows from `firstRow` on.
    Status ReadBand(const MutableBand& band, int firstRow);

private:
    Status ReadRows(const MutableBand& band, int firstRow);
    Status ReadColumns(const MutableBand& band, int firstRow);
    Status LoadStoredBytes(int row, std::size_t first, std::size_t count, MutableBand& bytes);

    BandShape stored_;
    bool flipRows_;
    bool flipColumns_;
    bool swapSides_;
    MutableBand storedRow_;
    ByteVector storedBytes_;
    std::unique_ptr<Stream> kept_;
    int rowsKept_ = 0;
    std::vector<Pixel> values_;
};

}  // namespace qv
