// The outer structure of a Windows metafile: its headers, and one record after another.

#pragma once

#include <optional>

#include "base/fields.h"
#include "picture/primitives.h"
#include "platform/wmf_format.h"

namespace qv {

struct WmfHeader {
    std::optional<Rect> box;  // Of a placeable metafile, as stored: `bottom` may be less than `top`.
    std::uint16_t unitsPerInch = 0;
    std::size_t objectCount = 0;
};

// Leaves the Stream at the first record.
Status WmfReadHeader(Stream& stream, WmfHeader& header);

struct WmfRecord {
    WmfFunction function = WmfFunction::End;
    ByteVector parameters;
    bool cut = false;          // A bitmap record that the file does not hold in full.
    bool unended = false;      // The file stops before its end record, within this record or before it.
    bool unallocated = false;  // There was no memory for its parameters.
};

// Both are false where the picture ends: at the end record, at the end of the file, at a polygon or polyline
// whose size disagrees with its count, and at a record without memory for its parameters. WmfScanRecord leaves out
// the parameters of bitmap records.
bool WmfReadRecord(Stream& stream, WmfRecord& record);
bool WmfScanRecord(Stream& stream, WmfRecord& record);

// The function of the next record, without moving on.
WmfFunction WmfPeekRecord(Stream& stream);

// Records store most points with y first.
Point WmfReadYX(FieldReader& in);

}  // namespace qv
