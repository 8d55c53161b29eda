// Finding and renaming tags by the start of their keys.

#include "base/tag_keys.h"

#include <algorithm>

namespace qv {
namespace {

void Overwrite(TagList& list, std::string_view from, std::string_view to) {
    for (Tag& entry : list.entries) {
        if (StartsWithIgnoringCase(entry.key, from))
            entry.key.replace(0, from.size(), to);
    }
}

}  // namespace

std::vector<Tag> TagEnumMatching(const TagList& list, std::string_view prefix) {
    const auto matches = [](char a, char b) { return a == '?' || b == '?' || ToUpper(a) == ToUpper(b); };
    std::vector<Tag> tags;
    for (const Tag& tag : TagEnum(list, "")) {
        if (std::ranges::equal(std::string_view{tag.key}.substr(0, prefix.size()), prefix, matches))
            tags.push_back({tag.key.substr(prefix.size()), tag.value});
    }
    return tags;
}

void TagRenamePrefix(TagList& list, std::string_view from, std::string_view to) {
    Overwrite(list, from, to);
    Overwrite(list, Concat("???", from), Concat("???", to));
}

void TagRenamePair(TagList& list, std::string_view partner, std::string_view from, std::string_view to) {
    Overwrite(list, Concat(partner, from), Concat(partner, to));
    Overwrite(list, Concat(from, partner), Concat(to, partner));
}

}  // namespace qv
