// Indexed files: a type word, a count, the index, then the entries' data.

#include "base/indexed_file.h"

#include <algorithm>

#include "base/fields.h"
#include "base/file_stream.h"
#include "platform/home.h"
#include "platform/text.h"

namespace qv {
namespace {

// Keeps numbered entries in one Stream, with their index in memory while the file is open. Opening
// reads the index or starts an empty file; entries are then found by id, read, appended or
// extended, and IFileClose writes the index back. Changes to a file that is not closed this way
// therefore miss the stored index. An entry holds either raw bytes or operators, which are written
// between IFileBeginEntry and IFileEndEntry. Replaced entries stay in the index as free space for
// later data.
constexpr std::int64_t kHeaderSize = 4;
// A new file leaves room for this many index entries, so that the first ones can be added without
// moving data at close.
constexpr std::size_t kReservedEntries = 10;

bool HasLongSizes(const IFile& file) {
    return (file.type & kIFileLongSizes) != 0;
}

std::int64_t IndexEnd(const IFile& file, std::size_t entryCount) {
    // An entry takes 2 bytes for the id, 2 or 4 for the size and 4 for the offset. Ten entries
    // with short sizes end at 4 + 80 = 84.
    return kHeaderSize + static_cast<std::int64_t>(entryCount) * (HasLongSizes(file) ? 10 : 8);
}

OpCoding CodingOf(const IFile& file) {
    return (file.type & kIFileCompressed) != 0 ? OpCoding::Lzw : OpCoding::Plain;
}

Status CheckFits(const IFile& file, std::int64_t offset, std::int64_t size) {
    // The limits are those of the stored index fields. Callers pass 0 for the part they do not
    // want tested.
    const bool fits = offset <= UINT32_MAX && size <= (HasLongSizes(file) ? UINT32_MAX : UINT16_MAX);
    return fits ? Status::Ok : Status::OutOfBounds;
}

IFileEntry* FindEntry(IFile& file, std::uint16_t id) {
    const auto found = std::ranges::find(file.index, id, &IFileEntry::id);
    return found != file.index.end() ? &*found : nullptr;
}

Status ReadIndex(IFile& file, std::uint16_t expectedType) {
    FieldReader in{*file.stream};
    file.type = in.U16();
    const std::size_t count = in.U16();
    if (!in.Ok())
        return file.stream->Error();
    if (expectedType != kIFileAnyType && file.type != expectedType)
        return Status::WrongIFileType;
    // The braces guarantee that the three reads run from left to right, in the order of the stored
    // fields. The index grows as entries are read, so a false count reserves nothing in advance.
    while (file.index.size() < count && in.Ok())
        file.index.push_back({in.U16(), HasLongSizes(file) ? in.U32() : in.U16(), in.U32()});
    return in.Ok() ? Status::Ok : Status::ReadFailed;
}

Status WriteIndex(IFile& file) {
    QV_TRY(file.stream->Seek(0));
    FieldWriter out{*file.stream};
    out.U16(file.type).U16(std::ssize(file.index));
    for (const IFileEntry& entry : file.index) {
        out.U16(entry.id);
        HasLongSizes(file) ? out.U32(entry.size) : out.U16(entry.size);
        out.U32(entry.offset);
    }
    return out.Result();
}

Status StartEmptyFile(IFile& file, std::uint16_t type) {
    file.type = type;
    QV_TRY(WriteIndex(file));
    // The zeros follow the 4 header bytes, so the first entry's data starts behind the reserved
    // index.
    return FieldWriter{*file.stream}.Zeros(IndexEnd(file, kReservedEntries) - kHeaderSize).Result();
}

// Moves the data that a grown index would cover to the end of the file. All up to the next entry moves as one piece, as
// an operator entry's terminator lies beyond its recorded size.
Status MakeRoomForIndex(IFile& file) {
    // With 11 entries and short sizes the index ends at 92. If one entry starts at 84, the next at
    // 200 and the file ends at 1000, the bytes from 84 to 200 move to 1000 and the first entry's
    // offset becomes 1000.
    const std::int64_t indexEnd = IndexEnd(file, file.index.size());
    std::int64_t from = indexEnd;
    std::int64_t to = file.stream->Size();
    for (const IFileEntry& entry : file.index) {
        if (entry.offset < indexEnd)
            from = std::min<std::int64_t>(from, entry.offset);
        else
            to = std::min<std::int64_t>(to, entry.offset);
    }
    if (from == indexEnd)
        return Status::Ok;
    ByteVector data(static_cast<std::size_t>(std::max<std::int64_t>(to - from, 0)));
    // In a very short file the end may itself lie inside the new index, so the data goes no lower
    // than indexEnd.
    const std::int64_t newPlace = std::max(file.stream->Size(), indexEnd);
    // Tested before anything is written, so the offsets set below fit in 32 bits.
    QV_TRY(CheckFits(file, newPlace + std::ssize(data), 0));
    QV_TRY(file.stream->ReadAt(from, data));
    QV_TRY(file.stream->WriteAt(newPlace, data));
    for (IFileEntry& entry : file.index) {
        // All the moved entries shift by the same distance, which keeps their places within the
        // piece.
        if (entry.offset < indexEnd)
            entry.offset += static_cast<std::uint32_t>(newPlace - from);
    }
    return Status::Ok;
}

IFileEntry* SmallestFreeEntry(IFile& file, std::size_t size) {
    IFileEntry* best = nullptr;
    for (IFileEntry& entry : file.index) {
        // Takes the tightest fit, and the first one among equals.
        if (entry.id == kFreeEntryId && entry.size >= size && (!best || entry.size < best->size))
            best = &entry;
    }
    return best;
}

Status AddEntryAtEnd(IFile& file, std::uint16_t id) {
    QV_TRY(CheckFits(file, file.stream->Size(), 0));
    // The size stays 0 until the caller has data to record.
    file.index.push_back({id, 0, static_cast<std::uint32_t>(file.stream->Size())});
    return Status::Ok;
}

Status WriteData(IFile& file, std::int64_t offset, Bytes data) {
    QV_TRY(file.stream->Seek(offset));
    return file.stream->Write(data);
}

std::size_t ReadFrom(IFile& file, const IFileEntry& entry, std::int64_t position, MutableBytes buffer) {
    if (file.stream->Seek(position) != Status::Ok)
        return 0;
    // The position must lie within the entry, or this difference would be negative and turn into a
    // huge count.
    const auto rest = static_cast<std::size_t>(std::int64_t{entry.offset} + entry.size - position);
    return file.stream->Read(buffer.first(std::min(buffer.size(), rest)));
}

Status OpenOwning(std::unique_ptr<IFile>& file, std::unique_ptr<Stream> stream, std::uint16_t type) {
    QV_TRY(IFileOpen(file, *stream, type));
    // Moving the pointer leaves the Stream where it is, so the address that IFileOpen stored stays
    // valid.
    file->ownStream = std::move(stream);
    return Status::Ok;
}

}  // namespace

Status IFileOpen(std::unique_ptr<IFile>& file, Stream& stream, std::uint16_t type) {
    auto opened = std::make_unique<IFile>();
    opened->stream = &stream;
    QV_TRY(stream.Seek(0));
    // An existing file opened with Create keeps its entries; only an empty one is started afresh.
    const bool isNew = stream.OpenFlags().Has(StreamFlag::Create) && stream.Size() == 0;
    QV_TRY(isNew ? StartEmptyFile(*opened, type) : ReadIndex(*opened, type));
    file = std::move(opened);
    return Status::Ok;
}

Status IFileOpenNamed(std::unique_ptr<IFile>& file, const std::string& path, StreamFlags flags, std::uint16_t type) {
    std::unique_ptr<Stream> stream;
    QV_TRY(StreamOpen(stream, path, flags));
    return OpenOwning(file, std::move(stream), type);
}

Status IFileOpenRead(std::unique_ptr<IFile>& file, const std::string& path, std::uint16_t type) {
    return IFileOpenNamed(file, path, StreamFlag::Search, type);
}

Status IFileTempCreate(std::unique_ptr<IFile>& file, std::uint16_t type) {
    std::unique_ptr<Stream> stream;
    QV_TRY(TempStreamCreate(stream));
    return OpenOwning(file, std::move(stream), type);
}

Status IFileClose(IFile& file) {
    if (file.stream->IsWritable()) {
        // The order matters: WriteIndex writes from the start of the file and would overwrite data
        // that has not been moved away.
        QV_TRY(MakeRoomForIndex(file));
        QV_TRY(WriteIndex(file));
    }
    // A Stream that the caller supplied is only flushed, as closing it is the caller's business.
    return file.ownStream ? file.stream->Close() : file.stream->Flush();
}

const IFileEntry* IFileFindEntry(const IFile& file, std::uint16_t id) {
    const auto found = std::ranges::find(file.index, id, &IFileEntry::id);
    return found != file.index.end() ? &*found : nullptr;
}

std::size_t IFileReadEntry(IFile& file, MutableBytes buffer, std::uint16_t id) {
    const IFileEntry* entry = IFileFindEntry(file, id);
    return entry ? ReadFrom(file, *entry, entry->offset, buffer) : 0;
}

std::size_t IFileReadEntryNext(IFile& file, MutableBytes buffer, std::uint16_t id) {
    const IFileEntry* entry = IFileFindEntry(file, id);
    // The Stream's position is the only record of where the last read ended. For an entry at 100
    // with 50 bytes, position 120 goes on with at most 30 bytes, while 150 lies outside and starts
    // again from 100. Other use of the Stream between two calls can therefore lose the place.
    const std::int64_t position = file.stream->Position();
    if (entry && position >= entry->offset && position - entry->offset < entry->size)
        return ReadFrom(file, *entry, position, buffer);
    return IFileReadEntry(file, buffer, id);
}

std::optional<ByteVector> IFileLoadEntry(IFile& file, std::uint16_t id) {
    const IFileEntry* entry = IFileFindEntry(file, id);
    if (!entry)
        return std::nullopt;
    FieldReader in{*file.stream};
    in.Seek(entry->offset);
    ByteVector data = in.ReadVector(entry->size);
    // An empty entry gives the same result as a failed read.
    return data.empty() ? std::nullopt : std::optional{std::move(data)};
}

Status IFileAppendEntry(IFile& file, Bytes data, std::uint16_t id) {
    // An oversized entry is refused here, before the old one of that id is given up.
    QV_TRY(CheckFits(file, 0, std::ssize(data)));
    // Freed first, so that the new data can take the old place if it fits and no free entry is
    // tighter.
    if (IFileEntry* old = FindEntry(file, id))
        old->id = kFreeEntryId;
    IFileEntry* entry = SmallestFreeEntry(file, data.size());
    if (!entry) {
        QV_TRY(AddEntryAtEnd(file, id));
        // Fetched after the push, which may have moved the whole index and made earlier pointers
        // invalid.
        entry = &file.index.back();
    }
    entry->id = id;
    entry->size = static_cast<std::uint32_t>(data.size());
    return WriteData(file, entry->offset, data);
}

Status IFileExtendEntry(IFile& file, Bytes data, std::uint16_t id) {
    IFileEntry* entry = FindEntry(file, id);
    if (!entry)
        return IFileAppendEntry(file, data, id);
    const std::int64_t start = std::int64_t{entry->offset} + entry->size;
    // The bytes to be written must not touch another entry. For one at 100 with 50 bytes, adding
    // 30 covers 150 to 180: an entry starting at 170 is in the way, and so is one that starts at
    // 140 and ends at 160. Free entries count as well.
    const auto inTheWay = [&](const IFileEntry& other) {
        return &other != entry && other.offset < start + std::ssize(data) &&
               (other.offset >= start || std::int64_t{other.offset} + other.size > start);
    };
    if (std::ranges::any_of(file.index, inTheWay))
        return Status::OutOfBounds;
    QV_TRY(CheckFits(file, 0, entry->size + std::ssize(data)));
    QV_TRY(WriteData(file, start, data));
    // Recorded only after the write, so a failure leaves the entry at its old size.
    entry->size += static_cast<std::uint32_t>(data.size());
    return Status::Ok;
}

Status IFileBeginEntry(IFile& file, std::uint16_t id, std::unique_ptr<OpStream>& ops) {
    // IFileEndEntry takes the last entry of the index, so no other entry may be added before it is
    // called.
    QV_TRY(AddEntryAtEnd(file, id));
    ops = std::make_unique<OpStream>(*file.stream, file.index.back().offset, CodingOf(file));
    return Status::Ok;
}

Status IFileEndEntry(IFile& file, std::unique_ptr<OpStream> ops) {
    IFileEntry& entry = file.index.back();
    // Measured before the End below and before Finish, so what those write is not counted.
    const std::int64_t size = ops->Position() - entry.offset;
    QV_TRY(CheckFits(file, 0, size));
    entry.size = static_cast<std::uint32_t>(size);
    if (size == 0)
        QV_TRY(ops->WriteData(Gop::End));
    return ops->Finish();
}

Status IFileOpenEntry(IFile& file, std::uint16_t id, std::unique_ptr<OpStream>& ops) {
    const IFileEntry* entry = IFileFindEntry(file, id);
    if (!entry)
        return Status::ResourceNotFound;
    // A reader could not tell operators that the end of a cut file breaks off from the last ones.
    if (std::int64_t{entry->offset} + entry->size > file.stream->Size())
        return Status::ReadFailed;
    ops = std::make_unique<OpStream>(*file.stream, entry->offset, CodingOf(file));
    return Status::Ok;
}

Status IFileEntryToOps(IFile& file, std::uint16_t id, OpStream& to) {
    std::unique_ptr<OpStream> from;
    QV_TRY(IFileOpenEntry(file, id, from));
    // The operators are decoded and written one by one, so the two sides may differ in coding.
    return ForEachOp(*from, [&](OpView op) { return to.Write(op); });
}

Status ResOpen(std::unique_ptr<IFile>& resources) {
    return IFileOpenRead(resources, ProgramDirectory() + "CVT.RES", kResourceFileType);
}

Status ResLoad(IFile* resources, std::uint16_t id, ByteVector& data) {
    if (!resources)
        return Status::NoResourceFile;
    // Looked up separately because IFileLoadEntry gives nothing both for a missing entry and for a
    // failed read.
    if (!IFileFindEntry(*resources, id))
        return Status::ResourceNotFound;
    auto loaded = IFileLoadEntry(*resources, id);
    if (!loaded)
        return Status::ReadFailed;
    data = std::move(*loaded);
    return Status::Ok;
}

}  // namespace qv
