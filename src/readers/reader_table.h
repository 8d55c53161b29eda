// The readers by format key.

#pragma once

#include <optional>

#include "picture/device.h"

namespace qv {

struct ReaderRow {
    std::string_view keys;  // Separated by blanks.
    ReaderOpen* open;
};

std::span<const ReaderRow> ReaderTable();

// The first row that has the key, once an alias in the tags has replaced it.
std::optional<ReaderRecord> ReaderLookup(std::string_view key, const TagList& tags);

}  // namespace qv
