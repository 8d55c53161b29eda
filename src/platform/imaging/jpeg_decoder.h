// JPEG decoding through libjpeg-turbo. No fault in a file ends the process or prints anything.

#pragma once

#include <memory>

#include "platform/imaging/read_at.h"

namespace qv {

class JpegDecoder {
public:
    // Reads the headers of the JPEG data at `offset`; null when they are not understood.
    static std::unique_ptr<JpegDecoder> Open(ReadAt read, std::int64_t offset);

    // For data that the caller joins from pieces of `pieceRows` rows (the last may have fewer), each an interval of
    // its own, or from one piece when that is 0: it puts a restart marker between pieces where the data has none, and
    // the end marker after the last. A piece may end in a few bytes of padding. Null also for data of several pieces
    // that sets intervals of another length, or whose rows of blocks do not fit the pieces.
    static std::unique_ptr<JpegDecoder> OpenPieces(ReadAt read, int pieceRows);

    virtual ~JpegDecoder() = default;

    virtual int Width() const = 0;
    virtual int Height() const = 0;

    // Fills `cells` with the next whole rows, top first, as cells of blue, green, red, 0.
    // False when the data is damaged, cut short, or has no RGB form; the decoder is then spent.
    [[nodiscard]] virtual bool ReadRows(MutableBytes cells) = 0;
};

}  // namespace qv
