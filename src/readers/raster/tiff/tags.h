// The numbers of the TIFF tags that the reader and the flavour analyser look at.

#pragma once

#include <cstdint>

namespace qv {

enum class TiffTag : std::uint16_t {
    NewSubfileType = 254,
    SubfileType = 255,
    ImageWidth = 256,
    ImageLength = 257,
    BitsPerSample = 258,
    Compression = 259,
    Photometric = 262,
    FillOrder = 266,
    Orientation = 274,
    StripOffsets = 273,
    SamplesPerPixel = 277,
    RowsPerStrip = 278,
    StripByteCounts = 279,
    MinSampleValue = 280,
    MaxSampleValue = 281,
    XResolution = 282,
    YResolution = 283,
    PlanarConfiguration = 284,
    GrayResponseUnit = 290,
    GrayResponseCurve = 291,
    T4Options = 292,
    ResolutionUnit = 296,
    PageNumber = 297,
    TransferFunction = 301,
    Software = 305,
    Predictor = 317,
    ColorMap = 320,
    SampleFormat = 339,
    JpegInterchangeFormat = 513,
    JpegInterchangeFormatLength = 514,
};

}  // namespace qv
