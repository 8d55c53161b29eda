// The run-length coding of the bitmaps in WordPerfect graphics.

#pragma once

#include "base/fields.h"
#include "base/stream.h"

namespace qv {

class WpgRowDecoder {
public:
    WpgRowDecoder(int width, int bits);

    // `row` may be longer than the bitmap's rows.
    Status Decode(Stream& stream, MutableBytes row);

private:
    Status DecodeRuns(Stream& stream, MutableBytes row);

    ByteVector previous_;
    int repeatsLeft_ = 0;
};

// Version 2 stores rows as they are, or as runs of samples of one to eight bytes that may reach into the next row.
class Wpg2RowDecoder {
public:
    enum class Coding { Plain, Runs };

    Wpg2RowDecoder(Bytes data, std::size_t rowBytes, Coding coding) : in_{data}, previous_(rowBytes), coding_{coding} {}

    Status Decode(MutableBytes row);

private:
    enum class Run { Fill, Sample, Literal };

    Status StartRun(std::uint8_t code, bool atRowStart);
    std::size_t Drain(MutableBytes room);

    FieldReader in_;
    ByteVector previous_;
    Coding coding_;
    std::size_t sampleSize_ = 1;
    std::array<std::uint8_t, 8> sample_{};
    Run run_ = Run::Fill;
    std::uint8_t fill_ = 0;
    std::size_t runLeft_ = 0;  // Bytes.
    std::size_t samplePhase_ = 0;
    int repeatsLeft_ = 0;
};

}  // namespace qv
