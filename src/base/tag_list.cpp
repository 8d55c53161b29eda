// Tag lists and tag files.

#include "base/tag_list.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <unordered_map>
#include <utility>

#include "base/file_stream.h"
#include "base/numeric.h"

namespace qv {
namespace {

constexpr int kNoMatch = INT_MAX;
constexpr int kAnyDistance = kNoMatch - 1;
constexpr std::string_view kTagBlanks = " \t\r\n\x1A";

// The number of places where a '?' faces another character.
int TagKeyDistance(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return kNoMatch;
    int distance = 0;
    for (std::size_t i = a.size(); i-- > 0;) {
        if (ToUpper(a[i]) == ToUpper(b[i]))
            continue;
        if (a[i] != '?' && b[i] != '?')
            return kNoMatch;
        ++distance;
    }
    return distance;
}

std::optional<std::string> TagSearchScopes(const TagList& start, std::string_view key, int tolerance) {
    const Tag* best = nullptr;
    for (const TagList* scope = &start; scope; scope = scope->parent) {
        for (const Tag& entry : scope->entries) {
            const int distance = TagKeyDistance(key, entry.key);
            if (distance == 0)
                return entry.value;
            if (distance <= tolerance) {
                best = &entry;
                tolerance = distance - 1;
            }
        }
    }
    return best ? std::optional{best->value} : std::nullopt;
}

template <class List>
List& InnermostScope(List& list) {
    List* scope = &list;
    while (scope->child)
        scope = scope->child;
    return *scope;
}

bool IsDeleted(std::string_view value) {
    return EqualsIgnoringCase(value, kDeletedTag);
}

// A line end or a zero in an entry, or a '=' in its key, would make the file read back as other settings.
bool ReadsBackAsWritten(const Tag& entry) {
    constexpr std::string_view kLineBreakers{"\r\n\0", 3};
    return entry.key.find_first_of(kLineBreakers) == std::string::npos && entry.key.find('=') == std::string::npos &&
           entry.value.find_first_of(kLineBreakers) == std::string::npos;
}

std::optional<Tag> ParseTagLine(std::string_view line) {
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos)
        return std::nullopt;
    const std::string_view value = Trim(line.substr(equals + 1), kTagBlanks);
    return Tag{std::string{Trim(line.substr(0, equals), kTagBlanks)}, std::string{value.empty() ? kDeletedTag : value}};
}

// Leaves the scope as TagSetLocal of each tag in turn would, in one pass over it: the last setting of a key counts,
// and takes that setting's place in the order.
void SetEachLocal(TagList& scope, std::vector<Tag> tags) {
    std::unordered_map<std::string, std::size_t> lastSetting;
    for (std::size_t index = 0; index < tags.size(); ++index)
        lastSetting[StrUpr(tags[index].key)] = index;
    std::erase_if(scope.entries, [&](const Tag& entry) { return lastSetting.contains(StrUpr(entry.key)); });
    for (std::size_t index = 0; index < tags.size(); ++index) {
        if (lastSetting[StrUpr(tags[index].key)] == index)
            scope.entries.push_back(std::move(tags[index]));
    }
}

enum class KeyChoice { All, PlainOnly };

// Sets the values in force under one prefix again under another.
void CopyKeys(const TagList& from, TagList& to, std::string_view oldPrefix, std::string_view newPrefix,
              KeyChoice choice) {
    for (const Tag& tag : TagEnum(from, oldPrefix)) {
        if (choice == KeyChoice::PlainOnly && tag.key.find_first_of("~?") != std::string::npos)
            continue;
        const auto value = TagSearchScopes(from, Concat(oldPrefix, tag.key), kAnyDistance);
        TagSet(to, Concat(newPrefix, tag.key), value.value_or(""));
    }
}

}  // namespace

TagList::~TagList() {
    if (parent && parent->child == this)
        parent->child = displaced;
    for (TagList* standIn = parent ? parent->child : nullptr; standIn; standIn = standIn->displaced) {
        if (standIn->displaced == this)
            standIn->displaced = displaced;
    }
    if (child)
        child->parent = nullptr;
}

std::unique_ptr<TagList> TagListPushChild(TagList& list) {
    auto child = std::make_unique<TagList>();
    child->displaced = list.child;
    TagListAttachChild(list, child.get());
    return child;
}

void TagListAttachChild(TagList& list, TagList* child) {
    list.child = child;
    if (child)
        child->parent = &list;
}

TagList& TagListInnermost(TagList& list) {
    return InnermostScope(list);
}

std::optional<std::string> TagGet(const TagList& list, std::string_view key) {
    auto value = TagLookup(list, key);
    if (value && IsDeleted(*value))
        value.reset();
    return value;
}

std::optional<std::string> TagLookup(const TagList& list, std::string_view key) {
    return TagSearchScopes(InnermostScope(list), key, kAnyDistance);
}

std::optional<std::string> TagGetExact(const TagList& list, std::string_view key) {
    return TagSearchScopes(InnermostScope(list), key, 0);
}

int TagGetInt(const TagList& list, std::string_view key) {
    return Saturate<int>(LeadingInteger(TagGet(list, key).value_or("")));
}

double TagGetDouble(const TagList& list, std::string_view key) {
    return LeadingReal(TagGet(list, key).value_or(""));
}

bool TagIsOn(const TagList& list, std::string_view key) {
    const auto value = TagGet(list, key);
    return value && value->size() > 1 && (*value)[1] == 'N';
}

bool TagIsExactlyOn(const TagList& list, std::string_view key) {
    return TagGet(list, key) == "ON";
}

bool TagIsNotOff(const TagList& list, std::string_view key) {
    return TagGet(list, key).value_or("OFF") != "OFF";
}

void TagSet(TagList& list, std::string_view key, std::string_view value) {
    TagSetLocal(InnermostScope(list), key, value);
}

void TagSetLocal(TagList& list, std::string_view key, std::string_view value) {
    Tag tag{std::string{key}, std::string{value.empty() ? kDeletedTag : value}};
    std::erase_if(list.entries, [&](const Tag& entry) { return EqualsIgnoringCase(entry.key, tag.key); });
    list.entries.push_back(std::move(tag));
}

void TagSetEachLocal(TagList& list, std::vector<Tag> tags) {
    for (Tag& tag : tags) {
        if (tag.value.empty())
            tag.value = kDeletedTag;
    }
    SetEachLocal(list, std::move(tags));
}

void TagSetInt(TagList& list, std::string_view key, std::int64_t value) {
    TagSet(list, key, std::to_string(value));
}

void TagSetDouble(TagList& list, std::string_view key, double value, int significantDigits) {
    TagSet(list, key, value == 0 ? "" : FormatReal(value, significantDigits));
}

void TagDeleteMatching(TagList& list, std::string_view prefix) {
    const std::vector<Tag> matching = TagEnum(list, prefix);
    if (std::ranges::any_of(matching, [](const Tag& tag) { return KeyHasWildcard(tag.key); }) ||
        KeyHasWildcard(prefix)) {
        for (const Tag& tag : matching) {
            if (const std::string key = Concat(prefix, tag.key); TagGet(list, key))
                TagSet(list, key, "");
        }
        return;
    }
    // Without a '?', the value in force is that of the first entry of the key in the innermost scope that has one.
    TagList& innermost = InnermostScope(list);
    std::unordered_map<std::string, bool> inForce;
    for (const TagList* scope = &innermost; scope; scope = scope->parent) {
        for (const Tag& entry : scope->entries) {
            if (StartsWithIgnoringCase(entry.key, prefix))
                inForce.try_emplace(StrUpr(entry.key), !IsDeleted(entry.value));
        }
    }
    std::vector<Tag> deleted;
    for (const Tag& tag : matching) {
        const std::string key = Concat(prefix, tag.key);
        if (const auto found = inForce.find(StrUpr(key)); found != inForce.end() && std::exchange(found->second, false))
            deleted.push_back({key, std::string{kDeletedTag}});
    }
    SetEachLocal(innermost, std::move(deleted));
}

std::vector<Tag> TagEnum(const TagList& list, std::string_view prefix, PrefixMatch match) {
    std::vector<Tag> tags = list.parent ? TagEnum(*list.parent, prefix, match) : std::vector<Tag>{};
    const auto starts = [&](std::string_view key) {
        if (match == PrefixMatch::Exact)
            return StartsWithIgnoringCase(key, prefix);
        return key.size() >= prefix.size() && TagKeyDistance(key.substr(0, prefix.size()), prefix) != kNoMatch;
    };
    for (const Tag& entry : list.entries) {
        if (starts(entry.key))
            tags.push_back({entry.key.substr(prefix.size()), entry.value});
    }
    return tags;
}

Status TagListMerge(const TagList& list) {
    if (!list.parent)
        return Status::NoParentScope;
    std::vector<Tag> plain;
    std::ranges::copy_if(list.entries, std::back_inserter(plain),
                         [](const Tag& tag) { return !KeyHasWildcard(tag.key); });
    SetEachLocal(*list.parent, std::move(plain));
    return Status::Ok;
}

std::unique_ptr<TagList> TagListClone(const TagList& list) {
    if (!list.parent) {
        auto clone = std::make_unique<TagList>();
        clone->entries = list.entries;
        return clone;
    }
    auto clone = TagListClone(*list.parent);
    SetEachLocal(*clone, list.entries);
    return clone;
}

void TagLoadFormatKeys(const TagList& from, TagList& to, std::string_view sourceKey, std::string_view newDestKey,
                       std::string_view oldDestKey) {
    CopyKeys(from, to, Concat(sourceKey, oldDestKey), Concat(sourceKey, newDestKey), KeyChoice::All);
    CopyKeys(from, to, oldDestKey, newDestKey, KeyChoice::PlainOnly);
    CopyKeys(from, to, sourceKey, sourceKey, KeyChoice::PlainOnly);
    for (const Tag& tag : TagEnum(from, "RGB"))
        TagSet(to, "RGB" + tag.key, tag.value);
}

bool KeyHasWildcard(std::string_view key) {
    return key.find('?') != std::string_view::npos;
}

void TagLineParse(TagList& list, std::string_view line) {
    if (const auto tag = ParseTagLine(line))
        TagSet(list, tag->key, tag->value);
}

Status TagFileRead(TagList& list, const std::string& path) {
    std::string text;
    if (const int error = ReadSettingsFile(LocateFile(path), text))
        return SettingsFileStatus(error);
    std::vector<Tag> tags;
    for (const std::string_view line : SplitAtAny(text, "\r\n")) {
        if (auto tag = ParseTagLine(TextBeforeZero(AsBytes(line))))
            tags.push_back(std::move(*tag));
    }
    SetEachLocal(InnermostScope(list), std::move(tags));
    return Status::Ok;
}

// A file that opens but holds no settings is one that could not be read.
Status SettingsFileStatus(int error) {
    return error == ENODEV || error == EFBIG || error == EIO ? Status::ReadFailed : Status::TagFileOpenFailed;
}

Status TagListWrite(const TagList& list, const std::string& linkOrPath) {
    const std::string path = LinkTarget(linkOrPath);
    std::unique_ptr<FileStream> file;
    if (ReplacementStreamCreate(file, path) != Status::Ok)
        return Status::TagFileCreateFailed;
    std::string text;
    for (const Tag& entry : list.entries) {
        if (!IsDeleted(entry.value) && ReadsBackAsWritten(entry))
            text += Concat(entry.key, '=', entry.value, "\r\n");
    }
    std::string target = path;
    const bool written = StrmPuts(*file, text) == Status::Ok && file->CommitAs(target) == Status::Ok;
    return written ? Status::Ok : Status::TagFileWriteFailed;
}

}  // namespace qv
