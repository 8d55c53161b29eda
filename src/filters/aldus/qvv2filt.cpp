// QVV2FILT, the Aldus version 2 import filter: the engine delivers a memory metafile or a converted file.

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <utility>

#include "filters/aldus/file_types.h"
#include "filters/common/dde_client.h"
#include "filters/common/exports.h"
#include "filters/common/host_files.h"
#include "platform/global_memory.h"
#include "platform/text.h"
#include "platform/window/window.h"

namespace qv {
namespace {

// Answers the host's calls by listing file types, recognising a source file and having the engine
// import it over DDE. V2_ISTHISMYFILE has to come before V2_OUTPUTGR, because it leaves the source
// path, the source type and the output type in the shared `state` that the import uses. The last
// exports give access to the blocks and metafiles handed out as 16-bit handles, and free them.
constexpr std::int16_t kInterfaceVersion = 0x0200;
constexpr std::uint16_t kClearedPictureFlag = 0x0002;
constexpr std::uint16_t kSetPictureFlag = 0x0004;

FilterState state;
std::atomic_flag busy;

// Runs a request to the engine, unless another one is still waiting for it.
template <typename Call>
std::int16_t Exclusively(std::int16_t outOfMemory, Call call) {
    // A second request does not wait but returns QV_BUSY, and leaves the flag to the call that set
    // it.
    if (busy.test_and_set())
        return QV_BUSY;
    const std::int16_t result = UnlessOutOfMemory(outOfMemory, call);
    busy.clear();
    return result;
}

// One row, or none.
std::span<const FileType> TypeWith(std::string_view extension) {
    // Without a match `found` is the end of the table, so the span must have length 0 and its
    // pointer must not be read.
    const FileType* found = std::ranges::find(kFileTypes, StrUpr(extension), &FileType::extension);
    return {found, found == std::end(kFileTypes) ? 0U : 1U};
}

QvFilterType RecordOf(const FileType& type) {
    // The record holds the extension backwards with the dot last: BMP is stored as P, M, B and a
    // dot. The name starts zeroed and is cut one short of its size, so it stays terminated.
    QvFilterType record{{}, {type.extension[2], type.extension[1], type.extension[0], '.'}, {}};
    type.name.copy(record.name, sizeof record.name - 1);
    return record;
}

// An empty extension lists the whole table, any other at most one row.
std::int16_t ListTypes(std::uint16_t& handle, std::int16_t& count, std::string_view extension) {
    const std::span<const FileType> types = extension.empty() ? kFileTypes : TypeWith(extension);
    if (types.empty())
        return QV_UNKNOWN_EXTENSION;
    const GlobalHandle block = GlobalAlloc(ByteVector(types.size() * sizeof(QvFilterType)));
    const MutableBytes bytes = GlobalLock(block);
    if (bytes.empty())
        return QV_NO_MEMORY;
    if (ALDVM_125)
        ALDVM_125(bytes.data(), 0, static_cast<std::uint32_t>(bytes.size()));
    for (std::size_t index = 0; index < types.size(); ++index) {
        // Each record is built aside and copied as bytes, so the block needs no particular
        // alignment.
        const QvFilterType record = RecordOf(types[index]);
        std::memcpy(&bytes[index * sizeof record], &record, sizeof record);
    }
    // From here on the block is the host's, to be released through GLOBALFREE.
    handle = static_cast<std::uint16_t>(block);
    count = static_cast<std::int16_t>(types.size());
    return QV_OK;
}

std::int16_t Recognise(const QvHostFile& file) {
    state.sourcePath = {file.name, strnlen(file.name, sizeof file.name)};  // The host may have filled it.
    // The type found from the file itself takes precedence over the one the host states.
    state.sourceType = TypeOfFile(state.sourcePath).value_or(StrUpr({file.type, sizeof file.type}));
    // A folder goes to the browser first, and is turned down if that request fails. The table is
    // consulted only afterwards.
    if (state.sourceType == kFolderType && !DdeClientRequest(state, FilterRequest::Browser))
        return QV_NOT_MY_FILE;
    const auto type = TypeWith(state.sourceType);
    if (type.empty())
        return QV_NOT_MY_FILE;
    state.destType = type.front().destType;
    return QV_OK;
}

// The engine takes the format from the extension, so it cannot write to the host's name directly.
bool ImportAsFile(const char* outputName) {
    // The scratch directory lies beside the output file, so that the rename stays on one volume.
    const ScratchDirectory scratch{DirectoryOfFile(outputName)};
    state.outputPath = scratch.FileOfType(state.destType);
    return scratch && DdeClientRequest(state, FilterRequest::Convert) &&
           std::rename(state.outputPath.c_str(), outputName) == 0;
}

// The record stores extent - 1 in 16 bits: 32768 fits as 32767, 32769 does not.
bool FitsRecord(long extent) {
    return extent >= 0 && std::in_range<std::int16_t>(extent - 1);
}

bool ImportAsMetafile(QvPicture& picture) {
    if (!DdeClientRequest(state, FilterRequest::ImportForFilter))
        return false;
    if (!FitsRecord(state.width) || !FitsRecord(state.height)) {
        // The host never learns of a metafile that is refused here, so it must be deleted now.
        DeleteMetaFile(state.metafile);
        return false;
    }
    // The old flags are read before the record is overwritten: 0x0003 becomes 0x0001 without the
    // cleared bit, then 0x0005 with the set one. The metafile now belongs to the host.
    picture = {
        .metafile = static_cast<std::uint16_t>(state.metafile),
        .left = 0,
        .top = 0,
        .right = static_cast<std::int16_t>(state.width - 1),
        .bottom = static_cast<std::int16_t>(state.height - 1),
        .dotsPerInch = kScreenDotsPerInch,
        .flags = static_cast<std::uint16_t>((picture.flags & ~kClearedPictureFlag) | kSetPictureFlag),
    };
    return true;
}

const void* Contents(Bytes bytes, std::size_t* size) {
    if (size)
        *size = bytes.size();
    return bytes.data();
}

}  // namespace
}  // namespace qv

using namespace qv;

int16_t V2_GETFILTERVERSION(void*, int16_t* first, int16_t* second, int16_t* third) {
    *first = 0;
    *second = 2;
    *third = 2;
    return kInterfaceVersion;
}

// A null extension counts as an empty one and asks for all types.
int16_t V2_GETFILTERINFO(uint16_t* block, int16_t* count, const char* extension) {
    return UnlessOutOfMemory(QV_NO_MEMORY, [&] { return ListTypes(*block, *count, extension ? extension : ""); });
}

int16_t V2_ISTHISMYFILE(const QvHostFile* file) {
    return UnlessOutOfMemory(QV_NO_MEMORY, [file] { return Recognise(*file); });
}

int16_t V2_GETFILTERPREF(int16_t, uint16_t, void*, void*, void*, void*) {
    return Exclusively(QV_OPTIONS_FAILED, [] { return RequestOptions(state) ? QV_OK : QV_OPTIONS_FAILED; });
}

int16_t V2_OUTPUTGR(int16_t mode, int16_t, void*, const char* outputName, QvPicture* picture, void*, int16_t,
                    int16_t skip) {
    // Tested before the busy flag, so a skipped call succeeds even during another request.
    if (skip != 0)
        return QV_OK;
    return Exclusively(QV_IMPORT_FAILED, [&] {
        if (mode != 0)
            return QV_UNSUPPORTED_MODE;
        // An output name takes precedence over the picture record; with neither, the import fails.
        const bool imported = outputName ? ImportAsFile(outputName) : picture && ImportAsMetafile(*picture);
        return imported ? QV_OK : QV_IMPORT_FAILED;
    });
}

// The exit procedure that 16-bit Windows expects of a library; it has nothing to do here.
void WEP(int16_t) {}

// Lets the host read a block from V2_GETFILTERINFO; `size` may be null.
const void* GLOBALLOCK(uint16_t block, size_t* size) {
    return Contents(GlobalLock(GlobalHandle{block}), size);
}

const void* GETMETAFILEBITS(uint16_t metafile, size_t* size) {
    return Contents(GetMetaFileBits(MetafileHandle{metafile}), size);
}

int16_t GLOBALFREE(uint16_t block) {
    return GlobalFree(GlobalHandle{block});
}

int16_t DELETEMETAFILE(uint16_t metafile) {
    return DeleteMetaFile(MetafileHandle{metafile});
}
