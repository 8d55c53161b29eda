// Controls that show and edit a tag. A dialog lists them in a table, one row for each.

#pragma once

#include <span>

#include "app/dialogs/resource_list.h"
#include "base/tag_list.h"

namespace qv {

// Whose setting a tag is, and so what its key starts with.
enum class Per : std::uint8_t { Program, Source, Dest, Pair, FaxType };

struct TagName {
    Per owner;
    std::string_view suffix;
};

struct TagPrefixes {
    std::string source{};
    std::string dest{};
    std::string faxType{};

    std::string Key(TagName name) const;
};

struct ValueRange {
    double minimum = 0;
    double maximum = 0;
};

struct Binding {
    enum class Kind : std::uint8_t { Check, Real, Int, Text, List, Choice, RealCombo, Radio, Scroll, ColourMode };

    Kind kind;
    ControlId control;
    TagName tag;
    ControlId label = 0;    // Named in the range message.
    ControlId partner = 0;  // The field of a slider, the last radio button, or the second check box.
    ListId names = ListId::None;
    ListId values = ListId::None;
    ValueRange range{};
    ControlId whenAbsent = 0;  // The radio buttons for no value, and for one that is not in the list.
    ControlId whenUnknown = 0;
};

// A disabled control deletes its tag, or stores 0 if it holds a whole number.
namespace bind {

using Kind = Binding::Kind;

constexpr Binding Check(ControlId box, TagName tag) {
    return {Kind::Check, box, tag};
}

constexpr Binding Real(ControlId field, ControlId label, TagName tag, ValueRange range) {
    return {.kind = Kind::Real, .control = field, .tag = tag, .label = label, .range = range};
}

constexpr Binding Int(ControlId field, ControlId label, TagName tag, ValueRange range) {
    return {.kind = Kind::Int, .control = field, .tag = tag, .label = label, .range = range};
}

constexpr Binding Text(ControlId field, TagName tag) {
    return {Kind::Text, field, tag};
}

// Without names the list and its label are removed. Without values the names are stored.
constexpr Binding List(ControlId list, ControlId label, TagName tag, ListId names, ListId values = ListId::None) {
    return {.kind = Kind::List, .control = list, .tag = tag, .label = label, .names = names, .values = values};
}

// A list that the dialog has filled itself.
constexpr Binding Choice(ControlId list, TagName tag) {
    return {Kind::Choice, list, tag};
}

constexpr Binding RealCombo(ControlId combo, TagName tag, ListId numbers) {
    return {.kind = Kind::RealCombo, .control = combo, .tag = tag, .names = numbers};
}

// A button beyond the end of the list deletes the tag.
constexpr Binding Radio(ControlId first, ControlId last, TagName tag, ListId values, ControlId whenAbsent = 0,
                        ControlId whenUnknown = 0) {
    return {.kind = Kind::Radio,
            .control = first,
            .tag = tag,
            .partner = last,
            .values = values,
            .whenAbsent = whenAbsent != 0 ? whenAbsent : first,
            .whenUnknown = whenUnknown};
}

constexpr Binding Scroll(ControlId slider, ControlId field, ControlId label, TagName tag, ValueRange range) {
    return {.kind = Kind::Scroll, .control = slider, .tag = tag, .label = label, .partner = field, .range = range};
}

// Two check boxes that exclude each other: G for grey, B for black, and C for neither.
constexpr Binding ColourMode(ControlId grey, ControlId black, TagName tag) {
    return {.kind = Kind::ColourMode, .control = grey, .tag = tag, .partner = black};
}

}  // namespace bind

// A row whose control the dialog lacks is passed over.
void DlgLoad(Dialog& dialog, TagList& tags, const TagPrefixes& prefixes, std::span<const Binding> bindings);

// Writes only the tags that change. False when a value is out of range, of which the first is shown to the user.
bool DlgStore(Dialog& dialog, TagList& tags, const TagPrefixes& prefixes, std::span<const Binding> bindings);

// Keeps the two controls of a slider or of a colour mode in step.
void DlgFollow(Dialog& dialog, std::span<const Binding> bindings, ControlId id, ControlAction action);

// An empty field stands for 0.
void DlgShowReal(Dialog& dialog, ControlId field, double value);

// Selects that entry, or the last. The buttons are enabled only while the list has one.
void SelectOrDisable(Dialog& dialog, ControlId list, int index, std::initializer_list<ControlId> buttons);

// An entry's key is its text up to the first tab, blank or '-'.
std::string DlgGetListItemKey(const Dialog& dialog, ControlId list, int index);

// Tries the selected entry first.
int DlgFindListItem(const Dialog& dialog, ControlId list, std::string_view key);

// Switches a tag between ON and OFF, and the check mark of a window's menu command with it. True for ON.
bool MenuToggleTag(WindowHandle window, WParam command, TagList& tags, std::string_view key);

// Empty for an absent tag.
std::string TagText(const TagList& tags, std::string_view key);

// In any letter case.
bool TagEquals(const TagList& tags, std::string_view key, std::string_view value);

// The rest of each key that starts with the prefix and has a value, with that value.
std::vector<Tag> TagsInForce(const TagList& tags, std::string_view prefix);

// The significant digits of a real in a tag.
constexpr int kTagDigits = 32;

}  // namespace qv
