// RLE8 and RLE4: pairs {count, value}, and absolute blocks for stretches of pixels that do not repeat.

#include "writers/bmp_rle.h"

#include <algorithm>

namespace qv {
namespace {

constexpr std::uint8_t kEscape = 0;
constexpr std::uint8_t kEndOfLine = 0;
constexpr std::size_t kLongestPiece = 254;
constexpr std::size_t kShortestBlock = 3;  // Smaller counts after an escape mean something else.

template <std::size_t kPixelsPerByte>
class RowEncoder {
public:
    RowEncoder(Bytes row, ByteVector& out) : row_{row}, out_{out} {}

    void Encode(std::size_t width) {
        std::size_t stretch = 0;  // Where the pixels begin that are not written yet.
        for (std::size_t x = 0; x < width;) {
            const std::size_t run = RunLength(x, width);
            if (run > 1) {
                PutStretch(stretch, x);
                PutPair(run, Pack(x, x + kPixelsPerByte));
                stretch = x + run;
            } else if (x - stretch == kLongestPiece) {
                PutStretch(stretch, x);
                stretch = x;
            }
            x += run;
        }
        PutStretch(stretch, width);
        PutPair(kEscape, kEndOfLine);
    }

private:
    std::uint8_t Pixel(std::size_t x) const {
        if constexpr (kPixelsPerByte == 1)
            return row_[x];
        return x % 2 == 0 ? row_[x / 2] >> 4 : row_[x / 2] & 0x0F;
    }

    // The byte that holds pixel x and, at four bits, its successor when that lies before `end`.
    std::uint8_t Pack(std::size_t x, std::size_t end) const {
        if constexpr (kPixelsPerByte == 1)
            return Pixel(x);
        return static_cast<std::uint8_t>(Pixel(x) << 4 | (x + 1 < end ? Pixel(x + 1) : 0));
    }

    std::size_t RunLength(std::size_t x, std::size_t width) const {
        std::size_t run = 1;
        while (x + run < width && run < kLongestPiece && Pixel(x + run) == Pixel(x))
            ++run;
        return run;
    }

    void PutPair(std::size_t count, std::uint8_t value) {
        out_.push_back(static_cast<std::uint8_t>(count));
        out_.push_back(value);
    }

    void PutStretch(std::size_t begin, std::size_t end) {
        if (end - begin < kShortestBlock) {
            for (std::size_t x = begin; x < end; x += kPixelsPerByte)
                PutPair(std::min(end - x, kPixelsPerByte), Pack(x, end));
            return;
        }
        PutPair(kEscape, static_cast<std::uint8_t>(end - begin));
        const std::size_t blockStart = out_.size();
        for (std::size_t x = begin; x < end; x += kPixelsPerByte)
            out_.push_back(Pack(x, end));
        if ((out_.size() - blockStart) % 2 != 0)
            out_.push_back(0);
    }

    Bytes row_;
    ByteVector& out_;
};

}  // namespace

void BmpEncodeRle8(Bytes row, std::size_t width, ByteVector& out) {
    RowEncoder<1>{row, out}.Encode(width);
}

void BmpEncodeRle4(Bytes row, std::size_t width, ByteVector& out) {
    RowEncoder<2>{row, out}.Encode(width);
}

}  // namespace qv
