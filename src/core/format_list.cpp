// Format lists from the string table and the tags.

#include "core/format_list.h"

#include <algorithm>

#include "platform/string_table.h"

namespace qv {
namespace {

// Turns strings of the string table into FormatEntry lists and applies the ALIAS_ and REMOVE_ tags
// to them. FormatListBuild parses consecutive strings, adds aliases beside their formats and sorts
// the result, which FormatFind then searches. FormatResolveAlias needs no list: it reads the same
// aliases from the tags again and rewrites a key in place.
constexpr std::size_t kLongestKey = 4;
constexpr std::size_t kFieldCount = 4;
constexpr char kSeparator = '~';

FormatEntry ParseEntry(std::string_view text) {
    std::vector<std::string_view> fields = Split(text, kSeparator);
    // Missing fields become empty and surplus ones are cut, so all four can be read below whatever
    // the string holds.
    fields.resize(kFieldCount);
    const FormatKind kind = fields[2] == "R"   ? FormatKind::Raster
                            : fields[2] == "M" ? FormatKind::Metafile
                                               : FormatKind::Vector;
    return {std::string{fields[0]}, std::string{fields[1]}, kind, static_cast<int>(LeadingInteger(fields[3]))};
}

struct Alias {
    std::string base;
    std::string key;
};

// Those in force in the innermost scope, without any whose keys are too long.
std::vector<Alias> Aliases(const TagList& tags) {
    const TagList* innermost = &tags;
    while (innermost->child)
        innermost = innermost->child;

    std::vector<Alias> aliases;
    for (const Tag& tag : TagEnum(*innermost, "ALIAS_")) {
        // The split is at the first underscore: ALIAS_TIF_FX gives the base TIF and the key FX.
        const std::size_t split = tag.key.find('_');
        if (split == std::string::npos || !TagGet(tags, Concat("ALIAS_", tag.key)))
            continue;
        Alias alias{tag.key.substr(0, split), tag.key.substr(split + 1)};
        if (alias.base.size() <= kLongestKey && alias.key.size() <= kLongestKey && !alias.key.empty())
            aliases.push_back(std::move(alias));
    }
    return aliases;
}

}  // namespace

std::vector<FormatEntry> FormatListBuild(const TagList& tags, int firstString) {
    const std::vector<Alias> aliases = Aliases(tags);
    std::vector<FormatEntry> formats;
    for (int id = firstString; !LoadString(id).empty(); ++id) {
        const FormatEntry format = ParseEntry(LoadString(id));
        // A removed format loses only its own entry; its aliases are still added below.
        if (!TagGet(tags, Concat("REMOVE_", format.key)))
            formats.push_back(format);
        for (const Alias& alias : aliases) {
            if (EqualsIgnoringCase(alias.base, format.key))
                formats.push_back({alias.key, format.name, format.kind, format.number});
        }
        // A closing separator announces another string: "BMP~Bitmap~R~5~" lets the loop go on,
        // while "BMP~Bitmap~R~5" ends the list.
        if (!LoadString(id).ends_with(kSeparator))
            break;
    }
    // Stable, so entries with equal keys stay in the order they were added, and FormatFind returns
    // the first of them.
    std::ranges::stable_sort(formats, [](const auto& a, const auto& b) { return StrCmpI(a.key, b.key) < 0; });
    return formats;
}

const FormatEntry* FormatFind(const std::vector<FormatEntry>& formats, std::string_view key) {
    const auto found =
        std::ranges::find_if(formats, [key](const FormatEntry& format) { return EqualsIgnoringCase(format.key, key); });
    return found == formats.end() ? nullptr : &*found;
}

bool FormatResolveAlias(const TagList& tags, std::string& key) {
    const std::vector<Alias> aliases = Aliases(tags);
    const auto alias =
        std::ranges::find_if(aliases, [&](const Alias& each) { return EqualsIgnoringCase(each.key, key); });
    if (alias != aliases.end())
        key = alias->base;
    // Tested after the alias, so an alias of FAX also ends as the value of FAXTYPE. Without that
    // tag, FAX stays as it is.
    const std::optional<std::string> faxType = EqualsIgnoringCase(key, "FAX") ? TagGet(tags, "FAXTYPE") : std::nullopt;
    if (faxType)
        key = *faxType;
    return faxType || alias != aliases.end();
}

}  // namespace qv
