// The writers by format key.

#pragma once

#include <optional>

#include "picture/device.h"

namespace qv {

struct WriterRow {
    std::string_view key;
    WriterOpen* open;
};

// The writers of files.
std::span<const WriterRow> WriterTable();

// The row that has the key, once an alias in the tags has replaced it. `displayRows` are the writers that draw on
// views.
std::optional<WriterRecord> WriterLookup(std::string_view key, const TagList& tags,
                                         std::span<const WriterRow> displayRows = {});

}  // namespace qv
