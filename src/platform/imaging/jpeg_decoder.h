// JPEG decoding through libjpeg-turbo. No fault in a file ends the process or prints anything.

#pragma once

#include <memory>

#include "platform/imaging/read_at.h"

namespace qv {

class JpegDecoder {
public:
    // Reads the headers of the JPEG data at `offset`; null when they are not understood. With `intervalRows`, each so
    // many rows are an interval of their own, and a restart marker stands between one and the next; data that sets
    // its own intervals, or whose rows of blocks do not fit that number, then gives null too.
    static std::unique_ptr<JpegDecoder> Open(ReadAt read, std::int64_t offset, int intervalRows = 0);

    virtual ~JpegDecoder() = default;

    virtual int Width() const = 0;
    virtual int Height() const = 0;

    // Fills `cells` with the next whole rows, top first, as cells of blue, green, red, 0.
    // False when the data is damaged, cut short, or has no RGB form; the decoder is then spent.
    [[nodiscard]] virtual bool ReadRows(MutableBytes cells) = 0;
};

}  // namespace qv
