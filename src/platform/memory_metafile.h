// Memory metafiles: the bits of a Windows metafile, header first, known by a handle.

#pragma once

#include "platform/bytes.h"

namespace qv {

enum class MetafileHandle : std::uint16_t {};

// The null handle when no handle is left.
MetafileHandle SetMetaFileBits(ByteVector bits);

// Empty for an unknown handle.
Bytes GetMetaFileBits(MetafileHandle metafile);

// False for an unknown handle.
bool DeleteMetaFile(MetafileHandle metafile);

}  // namespace qv
