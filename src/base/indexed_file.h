// Indexed files: numbered entries of bytes or operators behind an index. QDM pictures, typefaces and CVT.RES are such.

#pragma once

#include <optional>

#include "base/op_stream.h"

namespace qv {

// The type word names the kind of file and carries these two bits.
constexpr std::uint16_t kIFileLongSizes = 0x8000;
constexpr std::uint16_t kIFileCompressed = 0x4000;
constexpr std::uint16_t kIFileAnyType = 0;
constexpr std::uint16_t kResourceFileType = 0x0123;

// Marks an entry whose space may be used again.
constexpr std::uint16_t kFreeEntryId = 0xFFFF;

struct IFileEntry {
    std::uint16_t id;
    std::uint32_t size;  // Of an operator entry: without its terminator.
    std::uint32_t offset;
};

struct IFile {
    Stream* stream = nullptr;
    std::unique_ptr<Stream> ownStream;  // Set when the IFile opened the Stream itself.
    std::uint16_t type = 0;
    std::vector<IFileEntry> index;
};

// Reads the index; on an empty Stream opened with StreamFlag::Create it starts a new file of the type.
Status IFileOpen(std::unique_ptr<IFile>& file, Stream& stream, std::uint16_t type);
Status IFileOpenNamed(std::unique_ptr<IFile>& file, const std::string& path, StreamFlags flags, std::uint16_t type);

// For reading, looking along the search list.
Status IFileOpenRead(std::unique_ptr<IFile>& file, const std::string& path, std::uint16_t type);
Status IFileTempCreate(std::unique_ptr<IFile>& file, std::uint16_t type);

// A written file is valid only after this: it writes the index, and closes the Stream when that is the IFile's own.
Status IFileClose(IFile& file);

const IFileEntry* IFileFindEntry(const IFile& file, std::uint16_t id);

// Reads the start of an entry; the count read is 0 when there is no such entry.
std::size_t IFileReadEntry(IFile& file, MutableBytes buffer, std::uint16_t id);

// Reads on from the Stream's position when that lies inside the entry.
std::size_t IFileReadEntryNext(IFile& file, MutableBytes buffer, std::uint16_t id);

// Nothing when the entry is absent, empty or cut short.
std::optional<ByteVector> IFileLoadEntry(IFile& file, std::uint16_t id);

// Replaces an entry of that id.
Status IFileAppendEntry(IFile& file, Bytes data, std::uint16_t id);

// Adds to an entry in place; OutOfBounds when another entry is in the way.
Status IFileExtendEntry(IFile& file, Bytes data, std::uint16_t id);

// A new operator entry at the end of the file. Nothing else may be added until it is ended.
Status IFileBeginEntry(IFile& file, std::uint16_t id, std::unique_ptr<OpStream>& ops);
Status IFileEndEntry(IFile& file, std::unique_ptr<OpStream> ops);

// Both give ResourceNotFound when there is no such entry.
Status IFileOpenEntry(IFile& file, std::uint16_t id, std::unique_ptr<OpStream>& ops);
Status IFileEntryToOps(IFile& file, std::uint16_t id, OpStream& to);

// Opens CVT.RES.
Status ResOpen(std::unique_ptr<IFile>& resources);

// NoResourceFile without a file, ResourceNotFound without the entry, ReadFailed when it is empty or cut short.
Status ResLoad(IFile* resources, std::uint16_t id, ByteVector& data);

}  // namespace qv
