// Images that a drawing stretches over a rectangle: which of their pixels each band pixel shows, and the bands.

#pragma once

#include <functional>
#include <vector>

#include "picture/device.h"
#include "picture/ops.h"
#include "raster/band_access.h"

namespace qv {

// An image's pixels along one axis, and the stretch of the drawing that they cover.
struct ImageSpan {
    int firstPixel = 0;
    int pixels = 0;
    int start = 0;
    int length = 0;
    bool mirrored = false;
};

// Band pixels along one axis: their size, where the first lies in them, and the image's pixel that each shows.
struct ImageAxis {
    std::uint16_t pixelSize = 0;
    int first = 0;
    std::vector<int> sources;
};

struct ImageFit {
    ImageAxis across;
    ImageAxis down;
};

// The image's own pixels, in the order that the drawing shows them, and the area that they cover. Where a band
// cannot hold them or the area does not fit its 16 bits, band pixels as FitImage gives them, and no area.
Status FitOwnPixels(const Device& source, const ImageSpan& x, const ImageSpan& y, ImageFit& fit,
                    std::optional<op::ImageArea>& area);

// A band pixel covers pitch / pixel size units, and the pixel size is a whole number. So that an image covers its
// stretch of the drawing, it is resampled to band pixels no larger than a unit, placed by both ends of the stretch.
// An image stretched far gets coarser pixels, the same both ways; one that cannot be placed is out of bounds.
Status FitImage(const Device& source, const ImageSpan& x, const ImageSpan& y, ImageFit& fit);

// The same for an image that keeps its own pixels over the area.
Status FitImage(const Device& source, const op::ImageArea& area, ImageFit& fit);

// Fills one row of a band, which comes zeroed.
using RowFiller = std::function<Status(const MutableBand& band, int row)>;

// Delivers the rows `part.firstRow` to `part.EndRow()` of a placed image in bands of at most `budget` bytes, from the
// top down; each is filled once, in turn, before the band pixels that show it. When a packed image fails, the rows
// before are still delivered.
Status EmitImage(const BandShape& part, const ImageFit& fit, std::size_t budget, const RowFiller& fillRow,
                 const BandSink& deliver);

}  // namespace qv
