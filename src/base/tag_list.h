// Settings as KEY=VALUE tags in nested scopes. Keys match in any letter case, and a '?' on either side matches any one
// character; the match with the fewest such places wins, then the innermost, then the earliest.

#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/status.h"
#include "platform/text.h"

namespace qv {

// The value of a deleted key. It hides that key in the outer scopes.
constexpr std::string_view kDeletedTag = "DELETEME";

struct Tag {
    std::string key;
    std::string value;
};

// One scope. Scopes do not own each other: one that is destroyed just leaves the chain.
struct TagList {
    TagList() = default;
    TagList(const TagList&) = delete;
    TagList& operator=(const TagList&) = delete;
    ~TagList();

    std::vector<Tag> entries;
    TagList* parent = nullptr;
    TagList* child = nullptr;      // While there is one, lookups and changes start there.
    TagList* displaced = nullptr;  // The parent's child that this scope stands in for, given back when it ends.
};

// A new child scope of `list` itself, in force for as long as it lives; the child that it replaces comes back after.
std::unique_ptr<TagList> TagListPushChild(TagList& list);
void TagListAttachChild(TagList& list, TagList* child);

// Where lookups and changes start: the end of the chain of children.
TagList& TagListInnermost(TagList& list);

// Nothing for a key that is absent or deleted.
std::optional<std::string> TagGet(const TagList& list, std::string_view key);

// Both give a deleted key's marker as its value; TagGetExact takes '?' literally.
std::optional<std::string> TagLookup(const TagList& list, std::string_view key);
std::optional<std::string> TagGetExact(const TagList& list, std::string_view key);

// The number that the value starts with; 0 when there is none.
int TagGetInt(const TagList& list, std::string_view key);
double TagGetDouble(const TagList& list, std::string_view key);

// The three ways in which a switch is read; an absent one is off in each.
bool TagIsOn(const TagList& list, std::string_view key);         // Its second letter is 'N'.
bool TagIsExactlyOn(const TagList& list, std::string_view key);  // It is "ON".
bool TagIsNotOff(const TagList& list, std::string_view key);     // It is anything but "OFF".

// Stores in the innermost scope; an empty value deletes the key.
void TagSet(TagList& list, std::string_view key, std::string_view value);
void TagSetLocal(TagList& list, std::string_view key, std::string_view value);
void TagSetInt(TagList& list, std::string_view key, std::int64_t value);

// TagSetLocal of each tag in turn, in one pass over the list.
void TagSetEachLocal(TagList& list, std::vector<Tag> tags);

// A value that rounds to 0 deletes the key.
void TagSetDouble(TagList& list, std::string_view key, double value, int significantDigits);
void TagDeleteMatching(TagList& list, std::string_view prefix);

// How a key starts with a prefix: letter for letter in any case, or with a '?' on either side matching any one
// character, as a lookup would match the whole key.
enum class PrefixMatch { Exact, Wildcards };

// The entries, deleted ones too, whose keys start with the prefix: of the list and its parents, outermost first, and
// each key without the prefix.
std::vector<Tag> TagEnum(const TagList& list, std::string_view prefix, PrefixMatch match = PrefixMatch::Exact);

// Copies the list's own entries, except those with a '?' in the key, into its parent.
Status TagListMerge(const TagList& list);

// A free-standing list with the values in force in the list and its parents.
std::unique_ptr<TagList> TagListClone(const TagList& list);

// Copies the settings of a source format and of an old destination into `to`, keyed for a new destination.
void TagLoadFormatKeys(const TagList& from, TagList& to, std::string_view sourceKey, std::string_view newDestKey,
                       std::string_view oldDestKey);

bool KeyHasWildcard(std::string_view key);

// A line without '=' is ignored.
void TagLineParse(TagList& list, std::string_view line);

// Looks along the search list when there is no file at the path itself. A file that is no readable settings file
// (ReadSettingsFile) sets nothing.
Status TagFileRead(TagList& list, const std::string& path);

// What a settings file that ReadSettingsFile refused with that error is reported as.
Status SettingsFileStatus(int error);

// Writes the list's own entries; a failure leaves the old file. A symbolic link stays, and the file it leads to is
// replaced.
Status TagListWrite(const TagList& list, const std::string& path);

}  // namespace qv
