// Builds Windows metafiles, record by record.

#pragma once

#include "picture/primitives.h"
#include "platform/wmf_format.h"
#include "support/bytes.h"

namespace qv {

// Collects the bytes of a metafile in one buffer: a header from the constructor, then records
// appended by chained calls, all of which go through Raw. The header is not revisited, so its size
// fields keep their zeros. Data adds the end record to a copy, so more records can still follow.
class Metafile {
public:
    Metafile() { AddHeader(); }

    Metafile(Rect box, int unitsPerInch) {
        bytes_.U32(kWmfPlaceableKey).U16(0, box.left, box.top, box.right, box.bottom, unitsPerInch, 0, 0, 0);
        AddHeader();
    }

    Metafile& Raw(WmfFunction function, const ByteBuilder& parameters) {
        // The size counts 16-bit words and includes the record's own head, two words of size and
        // one of function: four bytes of parameters give 3 + 2 = 5. The parameters must be even in
        // length, as the division drops an odd byte.
        bytes_.U32(3 + parameters.Size() / 2).U16(function).Add(parameters);
        return *this;
    }

    Metafile& operator()(WmfFunction function, auto... words) { return Raw(function, ByteBuilder{}.U16(words...)); }

    Metafile& Font(std::string_view face, int charSet = 0, int pitchAndFamily = 0, int weight = 400) {
        return Raw(WmfFunction::CreateFontIndirect, ByteBuilder{}
                                                        .U16(-100, 0, 905, 0, weight)
                                                        .U8(0, 0, 0, charSet, 0, 0, 0, pitchAndFamily)
                                                        .Text(face)
                                                        .Align(2));
    }

    // `source` and `dest` hold x, y, width and height. The colour table is black and red.
    Metafile& Bitmap(Rect source, Rect dest, int width, int height, const ByteVector& rows, int compression = 0) {
        ByteBuilder record;
        // The format stores parameters last to first, so heights come before widths and y before
        // x. The first two words are the low and high halves of 0x00CC0020, a plain copy.
        record.U16(0x20, 0xCC, 0, source.bottom, source.right, source.top, source.left, dest.bottom, dest.right,
                   dest.top, dest.left);
        record.U32(40, width, height).U16(1, 8).U32(compression, 0, 0, 0, 2, 0).U32(0, 0xFF0000).Add(rows);
        return Raw(WmfFunction::StretchDib, record);
    }

    // With the end record.
    ByteVector Data() const { return ByteBuilder{bytes_}.U32(3).U16(WmfFunction::End); }
    // The records so far, without the end record.
    ByteVector Unended() const { return bytes_; }

private:
    void AddHeader() { bytes_.U16(1, 9, 0x300).U32(0).U16(8).U32(0).U16(0); }

    ByteBuilder bytes_;
};

}  // namespace qv
