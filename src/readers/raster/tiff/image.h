// One image of a TIFF file: what its pixels mean, and its rows in the form of a band.

#pragma once

#include "readers/raster/tiff/strips.h"

namespace qv {

class TiffImage {
public:
    explicit TiffImage(TiffDirectory directory) : directory_{std::move(directory)} {}
    TiffImage(const TiffImage&) = delete;
    TiffImage& operator=(const TiffImage&) = delete;

    // Describes the image in the Device; Corrupt for a kind of image that is not read.
    Status Open(Device& source, Stream& stream);

    Status TiffReadRow(const MutableBand& band, int row);

    const TiffDirectory& Directory() const { return directory_; }
    bool HasPlanes() const { return planes_.size() > 1; }
    std::int64_t DamagedRows() const;

private:
    Status OpenPlanes(const Device& source, Stream& stream);
    Status ReadSamples(TiffStrips& plane, MutableBytes row) const;
    Status ReadChunkyRow(MutableBytes row);

    TiffDirectory directory_;
    std::vector<std::unique_ptr<Stream>> planeStreams_;
    std::vector<TiffStrips> planes_;
    std::size_t rowBytes_ = 0;  // Of one plane, as stored.
    ByteVector stored_;
};

}  // namespace qv
