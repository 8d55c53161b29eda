// The records of the CorelDRAW text metafile: one line each, a keyword and its arguments.

#pragma once

#include "base/stream.h"
#include "picture/ops.h"

namespace qv {

struct Cmyk {
    int cyan = 0;
    int magenta = 0;
    int yellow = 0;
    int black = 0;

    friend bool operator==(Cmyk, Cmyk) = default;
};

Cmyk ToCmyk(Rgb colour);

// Arguments that are not numbers.
struct CmfString {
    std::string_view text;
};

struct CmfHex {
    Bytes bytes;
};

// Nothing is written after a failure.
class CmfRecords {
public:
    explicit CmfRecords(Stream& stream) : stream_{stream} {}

    // An argument is a number, a Point, a Rect, a Cmyk, a span of numbers, a CmfString or a CmfHex.
    void Put(std::string_view keyword, const auto&... arguments) {
        line_ = keyword;
        (Add(arguments), ...);
        CmfEndLine();
    }

    void CmfHeader(Rect picture);
    void CmfPutComment(std::string_view text);

    // A style without a record of its own is drawn solid.
    void PutFill(FillStyle style, Cmyk colour, Cmyk background);
    void PutDashes(int lineStyle);

    // A line of bare hexadecimal digits, with zeros up to a multiple of `unit` digits.
    void PutHexLine(Bytes bytes, std::size_t unit = 1);

    Status Result() const { return stream_.WriteError(); }

private:
    void Add(std::int64_t number);
    void Add(Point point);
    void Add(Rect rect);
    void Add(Cmyk colour);
    void Add(std::span<const int> numbers);
    void Add(CmfString string);
    void Add(CmfHex hex);
    void AddDigits(Bytes bytes, std::size_t unit);
    void CmfEndLine();

    Stream& stream_;
    std::string line_;
};

}  // namespace qv
