// The formats that users and clients are offered, widened by ALIAS_<key>_<alias> tags and narrowed by REMOVE_<key>
// tags.

#pragma once

#include "base/tag_list.h"

namespace qv {

// The first string of each list.
constexpr int kSourceFormatStrings = 13300;
constexpr int kDestinationFormatStrings = 13500;

enum class FormatKind { Raster = 1, Vector = 2, Metafile = 3 };

struct FormatEntry {
    std::string key;
    std::string name;
    FormatKind kind = FormatKind::Vector;
    int number = 0;  // Of the format's own options dialog, if it has one.
};

// Sorted by key.
std::vector<FormatEntry> FormatListBuild(const TagList& tags, int firstString);

// Null when the list has no such key, in any letter case.
const FormatEntry* FormatFind(const std::vector<FormatEntry>& formats, std::string_view key);

// Turns an alias into the key of its format, and FAX into the value of FAXTYPE. True when the key was replaced.
bool FormatResolveAlias(const TagList& tags, std::string& key);

}  // namespace qv
