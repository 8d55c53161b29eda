// Finding and renaming tags by the start of their keys.

#pragma once

#include "base/tag_list.h"

namespace qv {

// As TagEnum, but a '?' in the prefix or in a key matches any character.
std::vector<Tag> TagEnumMatching(const TagList& list, std::string_view prefix);

// In the list's own keys, overwrites `from` with `to`, of the same length, at the start or after a leading "???".
void TagRenamePrefix(TagList& list, std::string_view from, std::string_view to);

// The same in the keys of a pair of formats, whichever side of `partner` the renamed one stands on.
void TagRenamePair(TagList& list, std::string_view partner, std::string_view from, std::string_view to);

}  // namespace qv
