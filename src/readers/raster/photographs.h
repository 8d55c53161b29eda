// What the readers of photographs share with readers whose files hold a photograph: the file as the platform's
// imaging layers read it, the description of the picture, and JPEG rows as bands.

#pragma once

#include "platform/imaging/jpeg_decoder.h"
#include "readers/raster/raster_reader.h"

namespace qv {

ReadAt ReadAtOf(Stream& stream);

// Of 24 bits, with the default pitch; its rows are not said to run down.
Status DescribePhotograph(Device& source, int width, int height);

// The rows of a JPEG decoder, top first.
class JpegReader : public RasterReader {
public:
    explicit JpegReader(std::unique_ptr<JpegDecoder> decoder) : decoder_{std::move(decoder)} {}

protected:
    const JpegDecoder& Decoder() const { return *decoder_; }

private:
    Status ReadBand(Device& source, MutableBand& band) override;

    std::unique_ptr<JpegDecoder> decoder_;
};

}  // namespace qv
