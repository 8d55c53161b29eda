// Plays the records of a metafile on a device context.

#pragma once

#include <variant>

#include "platform/gdi/dc.h"

namespace qv::gdi {

// An entry of a metafile's handle table. A record that creates an object puts it into the first empty one.
using MetafileObject = std::variant<std::monostate, Pen, Brush, Font>;

// `record` starts with its size and function. Missing parameters count as zero; unknown functions are passed over.
void PlayMetaFileRecord(Dc& dc, std::span<MetafileObject> handles, Bytes record);

// Plays the records that follow each other in `records`, up to the first whose size is wrong.
void PlayMetaFileRecords(Dc& dc, std::span<MetafileObject> handles, Bytes records);

}  // namespace qv::gdi
