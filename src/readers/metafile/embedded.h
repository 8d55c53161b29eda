// Hands a part of a file to another format's reader.

#pragma once

#include "picture/device.h"

namespace qv {

struct FilePart {
    std::int64_t start = 0;
    std::int64_t size = 0;
};

// Until it is closed, the reader sees the part as the whole of the Device's Stream; `key` is the Device's for the time
// of the open. After a failure the Device is as it was.
Status OpenEmbedded(Device& source, FilePart part, std::string_view key, const std::function<ReaderOpen>& open);

// False after a success, and after the failures that another attempt would only repeat.
constexpr bool IsWorthAnotherTry(Status status) {
    return status != Status::Ok && status != Status::UserAbort && status != Status::NoMemory &&
           status != Status::NoWorkMemory && status != Status::NoSystemMemory && status != Status::NoBufferMemory;
}

}  // namespace qv
