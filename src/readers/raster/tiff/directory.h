// The header of a TIFF file, and the directory that describes one of its images.

#pragma once

#include <bit>

#include "base/stream.h"
#include "readers/raster/tiff/tags.h"
#include "readers/raster/upright.h"

namespace qv {

enum class TiffCompression : std::uint16_t {
    None = 1,
    Huffman = 2,
    Group3 = 3,
    Group4 = 4,
    Lzw = 5,
    Jpeg = 6,
    WordAligned = 32771,
    PackBits = 32773,
};

enum class Photometric : std::uint16_t { WhiteIsZero = 0, BlackIsZero = 1, Rgb = 2, Palette = 3, Cmyk = 5 };

constexpr std::uint32_t kLowBitFirst = 2;  // As a FillOrder.

struct TiffHeader {
    std::endian order = std::endian::little;
    std::uint32_t firstDirectory = 0;
};

// With the defaults applied, and with what the file leaves out derived where it can be.
struct TiffDirectory {
    std::endian order = std::endian::little;
    std::uint32_t next = 0;

    std::int64_t width = 0;
    std::int64_t height = 0;
    std::int64_t dpiX = 0;
    std::int64_t dpiY = 0;

    Photometric photometric{};
    int samples = 0;
    int sampleBits = 0;
    bool floatingPoint = false;
    bool separatePlanes = false;
    Orientation orientation = Orientation::TopLeft;
    std::uint16_t minSample = 0;
    std::uint16_t maxSample = 0;
    std::vector<std::uint32_t> colourMap;
    std::vector<std::uint32_t> greyResponse;
    int greyResponseUnit = 0;

    TiffCompression compression{};
    bool twoDimensional = false;
    bool lowBitFirst = false;
    bool differenced = false;  // Each sample is stored less the one to its left.
    std::vector<std::uint32_t> stripOffsets;
    std::int64_t rowsPerStrip = 0;
    std::vector<std::uint32_t> stripBytes;  // Where the file gives them.
    std::uint32_t jpegOffset = 0;
    std::uint32_t jpegBytes = 0;

    bool fromGoScript = false;

    std::int64_t Bits() const { return std::int64_t{samples} * sampleBits; }
    bool IsCcitt() const { return compression >= TiffCompression::Huffman && compression <= TiffCompression::Group4; }
    bool IsGrey() const { return photometric <= Photometric::BlackIsZero; }
};

// Reads from the Stream's base.
Status TiffReadHeader(Stream& stream, TiffHeader& header);
Status TiffReadDirectory(Stream& stream, std::endian order, std::uint32_t offset, TiffDirectory& directory);
Status TiffReadFirstDirectory(Stream& stream, TiffDirectory& directory);

}  // namespace qv
