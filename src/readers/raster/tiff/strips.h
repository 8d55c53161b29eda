// The stored rows of a TIFF image, or of one of its planes, decoded strip by strip.

#pragma once

#include "picture/device.h"
#include "readers/raster/tiff/directory.h"

namespace qv {

class StripDecoder;

class TiffStrips {
public:
    // `offsets` are those of this plane's strips. They, the Stream and the directory must outlive this.
    TiffStrips(Stream& stream, const TiffDirectory& directory, std::span<const std::uint32_t> offsets);
    TiffStrips(TiffStrips&&) noexcept;
    ~TiffStrips();

    // Corrupt for a compression that is not read.
    Status Open(const Device& source);

    // EndOfFile when the file ends before the row does.
    Status ReadRow(MutableBytes row);

    // Rows that held codes that no table knows, and were completed in white.
    std::int64_t DamagedRows() const;

private:
    Status TiffNextStrip(std::size_t rowBytes);

    Stream& stream_;
    const TiffDirectory& directory_;
    std::span<const std::uint32_t> offsets_;
    std::unique_ptr<StripDecoder> decoder_;
    std::int64_t rowsRead_ = 0;
    std::int64_t bytesRead_ = 0;  // Of the strips before this one.
};

}  // namespace qv
