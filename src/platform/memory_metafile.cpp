// A memory metafile is a global block that holds its bits.

#include "platform/memory_metafile.h"

#include <utility>

#include "platform/global_memory.h"

namespace qv {

MetafileHandle SetMetaFileBits(ByteVector bits) {
    return static_cast<MetafileHandle>(GlobalAlloc(std::move(bits)));
}

Bytes GetMetaFileBits(MetafileHandle metafile) {
    return GlobalLock(static_cast<GlobalHandle>(metafile));
}

bool DeleteMetaFile(MetafileHandle metafile) {
    return GlobalFree(static_cast<GlobalHandle>(metafile));
}

}  // namespace qv
