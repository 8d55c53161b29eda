// The rows of a part of a stored image, as they are or at another size.

#pragma once

#include "picture/raster_store.h"
#include "platform/gdi/types.h"
#include "raster/band_access.h"

namespace qv {

class ImageRows {
public:
    // `part` is in the image's coordinates, and is cut to the image.
    ImageRows(RasterStore& image, gdi::Rect part);
    explicit ImageRows(RasterStore& image);

    int Width() const { return part_.Width(); }
    int Height() const { return part_.Height(); }
    int Bits() const { return image_.Description().bits; }

    // Rows count from the part's top. The bytes begin with its first pixel, and last until the next call.
    Status Read(int row, Bytes& bytes);

    // The row that falls on `row` of `height`: the first that reaches below the line where that begins.
    int RowFalling(int row, int height) const { return static_cast<int>(std::int64_t{row} * Height() / height); }

private:
    RasterStore& image_;
    gdi::Rect part_;
    ByteVector bytes_;
    std::vector<Pixel> values_;
};

gdi::Rect ImageBounds(const RasterStore& image);

// Whether an image of one bit shrinks by 2, 4, 8 or 16 in both directions, so that blocks of it can become greys.
bool GreyScaleFits(const ImageRows& rows, int width, int height);

// Row `row` of such an image: for each block, the share of its pixels that have the second colour, up to 255.
Status GreyScaleRow(ImageRows& rows, int row, MutableBytes greys);

// 256 colours from the first of the two to the second.
Palette GreyScaleRamp(std::span<const Rgb> ends);

}  // namespace qv
