// Walks the lists of the string table.

#include "app/dialogs/resource_list.h"

#include <algorithm>

#include "base/numeric.h"
#include "platform/text.h"

namespace qv {

// Joins consecutive strings of the table into one list of texts, in which the other functions find
// items by position or by text. Nothing is cached: each lookup loads and splits its whole list
// again.
std::vector<std::string> ResListSplit(ListId list, std::string_view (*load)(int id)) {
    constexpr char kSeparator = '~';
    std::vector<std::string> items;
    bool goesOn = true;
    for (int id = static_cast<int>(list); goesOn; ++id) {
        std::string_view rest = load(id);
        goesOn = rest.ends_with(kSeparator);
        while (!rest.empty()) {
            // The search starts at the second character, so "a~~b" yields "a" and "~b".
            items.emplace_back(rest.substr(0, rest.find(kSeparator, 1)));
            // The limit matters for a last item with no '~' after it.
            rest.remove_prefix(std::min(items.back().size() + 1, rest.size()));
        }
    }
    return items;
}

std::string ResListItem(ListId list, int index) {
    return ElementOr(ResListSplit(list), index, std::string{});
}

int ResListIndex(ListId list, std::string_view text) {
    return IndexOfText(ResListSplit(list), text);
}

int IndexOfText(const std::vector<std::string>& texts, std::string_view text) {
    // Of equal texts the first is found.
    const auto found = std::ranges::find_if(texts, [text](const auto& each) { return EqualsIgnoringCase(each, text); });
    return found != texts.end() ? static_cast<int>(found - texts.begin()) : kNoSelection;
}

std::vector<FileFilter> ResListFilters(ListId list) {
    const std::vector<std::string> items = ResListSplit(list);
    std::vector<FileFilter> filters;
    // A last item without a partner is dropped.
    for (std::size_t i = 0; i + 1 < items.size(); i += 2)
        filters.push_back({items[i], items[i + 1]});
    return filters;
}

}  // namespace qv
