// Reaching any row or pixel of a picture that lies in an OpStream as bands.

#pragma once

#include <optional>
#include <vector>

#include "picture/device.h"
#include "raster/band_access.h"

namespace qv {

struct BandIdxEntry {
    BandShape shape;
    OpPosition position;
};

struct BandIndex {
    std::vector<BandIdxEntry> entries;
    std::optional<OpPosition> loadedPosition;
    GraphOp loaded;
};

// Indexes every band of the Device's OpStream, if it has one.
Status BandIdxBuild(const Device& device, BandIndex& index);

// Ignores an operator that is no band.
Status BandIdxAdd(BandIndex& index, OpView op, OpPosition position);

// The first band that holds the row, or null.
const BandIdxEntry* BandIdxFind(const BandIndex& index, int row);

// Replaces `value`, which is left alone where no band holds the pixel. The band stays loaded for the next call.
Status RasPixelFetch(int x, int y, OpStream& stream, BandIndex& index, Pixel& value);

// The colour at a point of the Device's picture, or its background colour. An empty index is built first.
Status RasGetPixel(int x, int y, const Device& device, BandIndex& index, Rgb& colour);

}  // namespace qv
