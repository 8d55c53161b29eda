// Fax pages. Their files mostly do not say how long a page is, so it is decoded whole before its first band.

#pragma once

#include <optional>

#include "readers/raster/describe.h"
#include "readers/raster/fax/g3_decoder.h"
#include "readers/raster/row_reader.h"

namespace qv {

constexpr int kFaxWidth = 1728;
constexpr std::uint16_t kPitch204Dpi = 1246;
constexpr std::uint16_t kPitch196Dpi = 1296;
constexpr std::uint16_t kPitch98Dpi = 2592;

constexpr Cap kFaxPagesCaps[] = {{Gop::BitmapBand}, {Gop::Page}};

constexpr std::uint16_t LinePitch(bool fine) {
    return fine ? kPitch200Dpi : kPitch100Dpi;
}

// Black ink on white paper, in planar bands.
Status DescribeDocument(Device& source, std::int64_t width, std::int64_t height);

// The rows of a page, as one kind of file frames them.
struct FaxRows {
    Stream& stream;
    G3Decoder& decoder;
    std::int64_t next = 0;  // Where a framing looks for the next row.

    void Seek(std::int64_t bitPosition) {
        decoder.SeekBit(bitPosition);
        next = bitPosition / 8;
    }
};

// Leaves the next row in the decoder. A row without runs ends the page, and EndOfFile does so after its row.
using FaxFraming = Status(FaxRows& rows);

// Rows that only end-of-line codes divide.
Status PlainRow(FaxRows& rows);

// How a file holds a page.
struct FaxLayout {
    std::int64_t start = 0;
    int startBit = 0;
    BitOrder order = BitOrder::LowFirst;
    FaxFraming* framing = PlainRow;
    int skippedRows = 1;
    std::optional<std::int64_t> width = kFaxWidth;  // When not given, that of the first pair of equal rows.
    std::optional<std::int64_t> measureFromBit;     // Where that pair is sought, if not from the start.
    std::optional<int> mostRows;
    std::optional<int> statedRows;  // Where the file gives the height: rows that its data lacks are white.
    std::int64_t pitchX = kPitch200Dpi;
    std::int64_t pitchY = kPitch200Dpi;

    void StartAtBit(std::int64_t position) {
        start = position / 8;
        startBit = static_cast<int>(position % 8);
    }
};

// Decodes and describes the first page, and makes the reader. Later pages differ only in where they start.
Status FaxOpenPages(Device& source, const FaxLayout& layout, std::vector<std::int64_t> laterStarts = {});

// The header of a fax file; UnexpectedEnd when the file is shorter.
Status ReadFaxHeader(Device& source, std::size_t size, ByteVector& header);

}  // namespace qv
