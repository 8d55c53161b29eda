// IMPQV, the CorelDRAW import filter: the engine writes a CMF file, which is copied to the host's descriptor.

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <span>
#include <string_view>

#include "filters/common/dde_client.h"
#include "filters/common/exports.h"
#include "filters/common/host_files.h"
#include "platform/descriptor.h"
#include "platform/home.h"

namespace qv {
namespace {

// Answers the host's questions about the filter and imports one picture per FILTERPROCESS call.
// FILTERINITIALIZE must come first, because it stores the callback through which Import asks for
// the source name and reports progress. Import then has the engine show its options and write a
// file into a scratch directory, and copies that file to the host's descriptor before the
// directory is removed.
constexpr std::int16_t kInterfaceVersion = 2;
constexpr std::int16_t kVersionNumber = 100;
constexpr std::size_t kCopyBlockSize = 16384;

QvHostCallback host = nullptr;

bool Tell(void* buffer, std::string_view text) {
    // The copy returns the number of characters written, which is where the terminator goes. The
    // buffer must hold one byte more than the text.
    static_cast<char*>(buffer)[text.copy(static_cast<char*>(buffer), text.size())] = '\0';
    return true;
}

bool Tell(void* buffer, std::int16_t number) {
    std::memcpy(buffer, &number, sizeof number);
    return true;
}

bool TellInformation(int type, void* buffer) {
    switch (type) {
    case QV_INFO_NAME: return Tell(buffer, "Vimbra Import Filter");
    case QV_INFO_INTERFACE_VERSION: return Tell(buffer, kInterfaceVersion);
    case QV_INFO_VERSION_TEXT: return Tell(buffer, "Version 1.0");
    case QV_INFO_VERSION_NUMBER: return Tell(buffer, kVersionNumber);
    case QV_INFO_DESCRIPTION: return Tell(buffer, "Imports raster, vector and fax files through QVIMPORT");
    case QV_INFO_MAKER: return Tell(buffer, "Supplied with Vimbra Import");
    default: return false;
    }
}

bool ReportProgress(int percent) {
    auto word = static_cast<std::int16_t>(percent);
    return host(QV_HOST_PROGRESS, &word) != 0;
}

bool FilterPrepareSource(FilterState& state) {
    // One byte larger than what the host may fill, and zeroed, so the name is terminated even if
    // the host uses all QV_PATH_SIZE bytes.
    std::array<char, QV_PATH_SIZE + 1> name{};
    host(QV_HOST_SOURCE_NAME, name.data());
    state.sourcePath = name.data();
    state.sourceType = TypeOfFile(state.sourcePath).value_or("");
    // For a folder, the Browser request replaces path and type with those of the file picked in
    // it.
    if (state.sourceType == kFolderType && !DdeClientRequest(state, FilterRequest::Browser))
        return false;
    return !state.sourceType.empty() && RequestOptions(state);
}

bool WriteAll(int descriptor, std::span<const char> bytes) {
    while (!bytes.empty()) {
        // A write may take only part: if 10000 of 16384 bytes go out, the next round offers the
        // other 6384.
        const ssize_t count = TEMP_FAILURE_RETRY(write(descriptor, bytes.data(), bytes.size()));
        if (count <= 0)
            return false;
        bytes = bytes.subspan(static_cast<std::size_t>(count));
    }
    return true;
}

bool CopyToHost(const std::string& path, int descriptor) {
    const Descriptor file{open(path.c_str(), O_RDONLY | O_CLOEXEC)};
    std::array<char, kCopyBlockSize> block;
    for (;;) {
        const ssize_t count = TEMP_FAILURE_RETRY(read(file.Get(), block.data(), block.size()));
        // Zero is the end of the file and means success; a negative count is a read error.
        if (count <= 0)
            return count == 0;
        if (!WriteAll(descriptor, {block.data(), static_cast<std::size_t>(count)}))
            return false;
    }
}

bool Import(int descriptor) {
    FilterState state{.optionsMode = OptionsMode::UnlessHidden, .onProgress = ReportProgress, .destType = "CMF"};
    const ScratchDirectory scratch{SystemTempDirectory()};
    state.outputPath = scratch.FileOfType(state.destType);
    // The order matters: the host and the directory are tested before anything uses them, and each
    // later step needs the result of the one before.
    return host && scratch && FilterPrepareSource(state) && DdeClientRequest(state, FilterRequest::CorelImport) &&
           CopyToHost(state.outputPath, descriptor);
}

}  // namespace
}  // namespace qv

int16_t FILTERINFORMATION(int16_t type, void* buffer) {
    return qv::TellInformation(type, buffer);
}

int16_t FILTERINITIALIZE(QvHostCallback callback) {
    qv::host = callback;
    std::array<char, QV_PATH_SIZE> text{};
    // A null callback is accepted here, but Import then fails.
    if (callback)
        callback(QV_HOST_INITIALIZED, text.data());
    return 1;
}

int16_t FILTERPROCESS(int16_t descriptor, int16_t) {
    return qv::UnlessOutOfMemory(0, [descriptor] { return qv::Import(descriptor); });
}

int16_t FILTERSHUTDOWN() {
    return 1;
}
