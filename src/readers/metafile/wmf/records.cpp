// The outer structure of a Windows metafile.

#include "readers/metafile/wmf/records.h"

#include <algorithm>
#include <new>

namespace qv {
namespace {

// The header is read first, which tells a plain metafile from a placeable one and leaves the
// Stream at the first record. Reading and scanning then share one routine that fetches the next
// record into a buffer the caller reuses. They differ in whether the parameters of bitmap records
// are loaded or skipped. When the routine returns false, the flags in the record tell a file that
// stops early or a lack of memory from an ordinary end.
constexpr std::int64_t kHeaderSize = 2 * kWmfHeaderWords;
constexpr std::int64_t kPlaceableBoxOffset = 6;
constexpr std::int64_t kObjectCountOffset = 10;

enum class Bitmaps { Read, Skip };

bool HoldsBitmap(WmfFunction function) {
    return function == WmfFunction::BitBlt || function == WmfFunction::DibBitBlt ||
           function == WmfFunction::DibStretchBlt || function == WmfFunction::StretchDib;
}

bool HasSoundCount(const WmfRecord& record) {
    if (record.function != WmfFunction::Polygon && record.function != WmfFunction::Polyline)
        return true;
    FieldReader in{Bytes{record.parameters}};
    const std::size_t count = in.U16();
    // A count of 3 needs exactly 12 bytes after it. A record too short for the count itself fails
    // as well.
    return in.Ok() && in.Remaining() == count * sizeof(Point);
}

// A record may claim most of the file, so a lack of memory for it is the reader's own error and not the program's.
bool TakeRoom(WmfRecord& record, std::size_t length) {
    try {
        record.parameters.resize(length);
        record.unallocated = false;
    } catch (const std::bad_alloc&) {
        // Assigning an empty vector gives back the old buffer, which a failed resize leaves in
        // place.
        record.parameters = {};
        record.unallocated = true;
    }
    return !record.unallocated;
}

bool NextRecord(Stream& stream, WmfRecord& record, Bitmaps bitmaps) {
    FieldReader in{stream};
    const std::int64_t words = in.U32();
    record.function = WmfFunction{in.U16()};
    record.unended = !in.Ok();
    if (record.unended || record.function == WmfFunction::End)
        return false;

    // The stored size includes the header of 3 words, so a size of 5 leaves 4 bytes of parameters.
    // A size below 3 counts as none.
    const std::int64_t claimed = 2 * std::max<std::int64_t>(words - kWmfRecordHeaderWords, 0);
    // Limiting the length to what is left keeps a false size from asking for more memory than the
    // file could fill.
    const std::int64_t length = std::min(claimed, stream.Remaining());
    record.cut = length < claimed;
    record.unended = record.cut;
    // A cut bitmap record is still handed over with the bytes there are; the next call then finds
    // no header and ends the picture.
    if (record.cut && !HoldsBitmap(record.function))
        return false;
    if (bitmaps == Bitmaps::Skip && HoldsBitmap(record.function)) {
        record.parameters.clear();
        return stream.Skip(length) == Status::Ok;
    }
    if (!TakeRoom(record, static_cast<std::size_t>(length)))
        return false;
    if (stream.ReadExactly(record.parameters) != Status::Ok) {
        record.unended = true;
        return false;
    }
    return HasSoundCount(record);
}

}  // namespace

Status WmfReadHeader(Stream& stream, WmfHeader& header) {
    if (stream.Size() < kHeaderSize)
        return Status::UnexpectedEnd;
    FieldReader in{stream};
    in.Seek(0);
    std::int64_t start = 0;
    // A file that does not begin with the memory type is taken for placeable, and the check after
    // the second seek confirms it. The box is filled in before that, so `header` counts only when
    // the result is Ok.
    if (in.U16() != kWmfMemoryType) {
        in.Seek(kPlaceableBoxOffset);
        header.box = Rect{in.I16(), in.I16(), in.I16(), in.I16()};
        header.unitsPerInch = in.U16();
        start = kWmfPlaceableHeaderSize;
    }
    in.Seek(start);
    if (in.U16() != kWmfMemoryType || in.U16() != kWmfHeaderWords)
        return Status::WrongFlavour;
    in.Seek(start + kObjectCountOffset);
    header.objectCount = in.U16();
    in.Seek(start + kHeaderSize);
    // The size check at the top covers a plain header only; a placeable file that is too short
    // shows up here.
    return in.Result();
}

bool WmfReadRecord(Stream& stream, WmfRecord& record) {
    return NextRecord(stream, record, Bitmaps::Read);
}

bool WmfScanRecord(Stream& stream, WmfRecord& record) {
    return NextRecord(stream, record, Bitmaps::Skip);
}

WmfFunction WmfPeekRecord(Stream& stream) {
    std::array<std::uint8_t, 2> function{};
    if (stream.Remaining() < 2 * kWmfRecordHeaderWords ||
        stream.ReadAt(stream.Position() + sizeof(std::uint32_t), function) != Status::Ok)
        return WmfFunction::End;
    return WmfFunction{FieldReader{Bytes{function}}.U16()};
}

Point WmfReadYX(FieldReader& in) {
    // y needs a variable of its own, because reading both inside the braces would take the stored
    // y for x.
    const std::int16_t y = in.I16();
    return {in.I16(), y};
}

}  // namespace qv
