// Loads controls from their tags, and stores them back.

#include "app/dialogs/tag_controls.h"

#include <algorithm>

#include "app/texts.h"
#include "app/units.h"
#include "base/numeric.h"
#include "platform/window/window.h"

namespace qv {
namespace {

// One row of a table, at work on one dialog.
struct BoundControl : Binding {
    Dialog& dialog;
    TagList& tags;
    // The full key, with the prefixes of the source or destination already in front.
    std::string key;
    // Shared by the rows of one pass. Being a reference, it can be cleared through a const
    // BoundControl, and later rows see that.
    bool& optionsAccepted;

    std::string Value() const { return TagText(tags, key); }
    bool Enabled() const { return dialog.IsEnabled(control); }
};

void StoreValue(const BoundControl& bound, std::string_view value) {
    // A missing tag equals an empty value, so clearing what was never set creates no tag. A
    // difference in case alone does not count as a change either.
    if (!TagEquals(bound.tags, bound.key, value))
        TagSet(bound.tags, bound.key, value);
}

void StoreIfEnabled(const BoundControl& bound, std::string_view value) {
    // A disabled control does not apply to the current choices, so its tag is emptied, whatever
    // the control still shows.
    StoreValue(bound, bound.Enabled() ? value : "");
}

void DlgRangeMessage(const BoundControl& bound) {
    std::string name = StrUpr(bound.dialog.Text(bound.label));
    // Strips the marks that a label carries besides its name: &Width: becomes WIDTH in the
    // message.
    std::erase_if(name, [](char c) { return !IsLetter(c) && c != ' '; });
    MessageBox({bound.dialog.Handle(),
                Text(TextId::OutOfRange, {name, RealToText(bound.range.minimum), RealToText(bound.range.maximum)}),
                Text(TextId::ErrorCaption)});
}

// Nothing when there is no number to store: the field is empty, which deletes the tag, or out of range.
template <class Number>
std::optional<Number> ReadField(const BoundControl& bound, ControlId field, Number (*parse)(std::string_view)) {
    const std::string text = bound.dialog.Text(field);
    if (text.empty()) {
        StoreValue(bound, "");
        return std::nullopt;
    }
    // A number in a disabled field is not checked against the range, because the user could not
    // correct it. It counts as 0.
    if (!bound.Enabled())
        return 0;
    const Number value = parse(text);
    if (static_cast<double>(value) >= bound.range.minimum && static_cast<double>(value) <= bound.range.maximum)
        return value;
    // Only the first bad field gets a message and the focus. Later ones find the flag already
    // cleared and are just not stored.
    if (std::exchange(bound.optionsAccepted, false)) {
        DlgRangeMessage(bound);
        bound.dialog.Focus(field);
    }
    return std::nullopt;
}

void StoreIntField(const BoundControl& bound, ControlId field) {
    // Compares numbers, not texts, so a tag that spells the same number differently is not
    // rewritten.
    if (const auto value = ReadField(bound, field, LeadingInteger); value && *value != TagGetInt(bound.tags, bound.key))
        TagSetInt(bound.tags, bound.key, *value);
}

void DlgLoadCheckFromTag(const BoundControl& bound) {
    // Does not clear the box for other values, so it relies on the box starting out unchecked.
    if (EqualsIgnoringCase(bound.Value(), "ON"))
        bound.dialog.Check(bound.control);
}

void DlgStoreCheckToTag(const BoundControl& bound) {
    StoreIfEnabled(bound, bound.dialog.IsChecked(bound.control) ? "ON" : "OFF");
}

void DlgLoadRealFromTag(const BoundControl& bound) {
    DlgShowReal(bound.dialog, bound.control, TagGetDouble(bound.tags, bound.key));
}

void DlgStoreRealToTag(const BoundControl& bound) {
    const auto value = ReadField(bound, bound.control, LeadingReal);
    // After a row has been refused, no further real numbers are stored. An unchanged number leaves
    // the tag's text as it was.
    if (value && bound.optionsAccepted && *value != TagGetDouble(bound.tags, bound.key))
        TagSetDouble(bound.tags, bound.key, *value, kTagDigits);
}

void DlgLoadIntFromTag(const BoundControl& bound) {
    // A value of 0 is shown as an empty field, as for real numbers.
    DlgShowReal(bound.dialog, bound.control, TagGetInt(bound.tags, bound.key));
}

void DlgStoreIntToTag(const BoundControl& bound) {
    StoreIntField(bound, bound.control);
}

void DlgLoadTextFromTag(const BoundControl& bound) {
    if (!bound.Value().empty())
        bound.dialog.SetText(bound.control, bound.Value());
}

void DlgStoreTextToTag(const BoundControl& bound) {
    StoreIfEnabled(bound, bound.dialog.Text(bound.control));
}

void DlgSelectListFromTag(const BoundControl& bound) {
    // Without a list of values the texts of the items are the values themselves. A value found in
    // neither way selects the first item.
    const auto values = bound.values != ListId::None ? ResListSplit(bound.values) : bound.dialog.Items(bound.control);
    bound.dialog.Select(bound.control, std::max(IndexOfText(values, bound.Value()), 0));
}

void DlgFillListFromTag(const BoundControl& bound) {
    // No names means that the choice does not exist here. With the control gone, TransferAll skips
    // the row on storing, and the tag stays untouched.
    if (bound.names == ListId::None) {
        bound.dialog.Remove(bound.control);
        return bound.dialog.Remove(bound.label);
    }
    bound.dialog.SetItems(bound.control, ResListSplit(bound.names));
    DlgSelectListFromTag(bound);
}

void DlgStoreListToTag(const BoundControl& bound) {
    // Without a selection the tag keeps its value. Otherwise the entry at the selected position is
    // stored, so names and values must be in the same order.
    if (const int index = bound.dialog.Selection(bound.control); index != kNoSelection)
        StoreIfEnabled(bound, bound.values != ListId::None ? ResListItem(bound.values, index)
                                                           : bound.dialog.SelectedText(bound.control));
}

void DlgFillRealCombo(const BoundControl& bound) {
    std::string value = bound.Value();
    // Brings a number with a decimal point into the form that RealToText gives, for the comparison
    // with the list.
    if (value.find('.') != std::string::npos)
        value = RealToText(LeadingReal(value));
    bound.dialog.SetItems(bound.control, ResListSplit(bound.names));
    bound.dialog.Select(bound.control, ResListIndex(bound.names, value));
    // Comes after the selection, so that a value that the list does not offer still appears in the
    // field.
    bound.dialog.SetText(bound.control, value);
}

void DlgLoadRadioFromTag(const BoundControl& bound) {
    const int index = ResListIndex(bound.values, bound.Value());
    // The buttons have consecutive ids from control to partner, in the order of the values. With
    // ids 100 to 102, index 1 checks 101, while index 3 would lie past the last button and counts
    // as unknown.
    const bool known = index != kNoSelection && bound.control + index <= bound.partner;
    bound.dialog.Check(bound.Value().empty() ? bound.whenAbsent : known ? bound.control + index : bound.whenUnknown);
}

void DlgStoreRadioToTag(const BoundControl& bound) {
    ControlId button = bound.control;
    while (button <= bound.partner && !bound.dialog.IsChecked(button))
        ++button;
    StoreValue(bound, ResListItem(bound.values, button - bound.control));
}

void DlgLoadScrollFromTag(const BoundControl& bound) {
    const int value = TagGetInt(bound.tags, bound.key);
    // The slider gets its range before its position, so that the value is placed on the scale of
    // this row.
    bound.dialog.Change(bound.control, [&bound](Control& slider) {
        slider.minimum = static_cast<int>(bound.range.minimum);
        slider.maximum = static_cast<int>(bound.range.maximum);
    });
    bound.dialog.SetPosition(bound.control, value);
    bound.dialog.SetText(bound.partner, std::to_string(value));
}

void DlgStoreScrollToTag(const BoundControl& bound) {
    // Reads the number field beside the slider, not the slider, so a typed number goes through the
    // same range check as other fields.
    StoreIntField(bound, bound.partner);
}

void LoadColourMode(const BoundControl& bound) {
    bound.dialog.Check(bound.control, EqualsIgnoringCase(bound.Value(), "G"));
    bound.dialog.Check(bound.partner, EqualsIgnoringCase(bound.Value(), "B"));
}

void StoreColourMode(const BoundControl& bound) {
    // Neither box checked means colour, stored as C. Loading needs no case for it, since any value
    // but G or B clears both boxes.
    StoreValue(bound, bound.dialog.IsChecked(bound.control) ? "G" : bound.dialog.IsChecked(bound.partner) ? "B" : "C");
}

using Transfer = void (*)(const BoundControl&);

// TransferAll picks the load or the store column through a pointer to member, so one loop serves
// both directions.
struct Transfers {
    Binding::Kind kind;
    Transfer load;
    Transfer store;
};

// A new kind needs a row here, because TransferAll uses the result of its search without a check.
// List and Choice differ only in loading: Choice expects the items to be in the control already.
constexpr Transfers kTransfers[] = {
    {bind::Kind::Check, DlgLoadCheckFromTag, DlgStoreCheckToTag},
    {bind::Kind::Real, DlgLoadRealFromTag, DlgStoreRealToTag},
    {bind::Kind::Int, DlgLoadIntFromTag, DlgStoreIntToTag},
    {bind::Kind::Text, DlgLoadTextFromTag, DlgStoreTextToTag},
    {bind::Kind::List, DlgFillListFromTag, DlgStoreListToTag},
    {bind::Kind::Choice, DlgSelectListFromTag, DlgStoreListToTag},
    {bind::Kind::RealCombo, DlgFillRealCombo, DlgStoreTextToTag},
    {bind::Kind::Radio, DlgLoadRadioFromTag, DlgStoreRadioToTag},
    {bind::Kind::Scroll, DlgLoadScrollFromTag, DlgStoreScrollToTag},
    {bind::Kind::ColourMode, LoadColourMode, StoreColourMode},
};

bool TransferAll(Dialog& dialog, TagList& tags, const TagPrefixes& prefixes, std::span<const Binding> bindings,
                 Transfer Transfers::*direction) {
    // Only ReadField clears this, so loading leaves it true.
    bool optionsAccepted = true;
    for (const Binding& binding : bindings) {
        const Transfer transfer = std::ranges::find(kTransfers, binding.kind, &Transfers::kind)->*direction;
        // One table may serve dialogs that lack some of its controls. Their rows are skipped and
        // their tags keep their values.
        if (dialog.Has(binding.control))
            transfer({binding, dialog, tags, prefixes.Key(binding.tag), optionsAccepted});
    }
    return optionsAccepted;
}

}  // namespace

std::string TagPrefixes::Key(TagName name) const {
    // With source PIC and destination MAC, the suffix W of the destination gives MACW, and INV of
    // the pair gives PICMACINV. Other owners use the suffix alone.
    switch (name.owner) {
    case Per::Source: return Concat(source, name.suffix);
    case Per::Dest: return Concat(dest, name.suffix);
    case Per::Pair: return Concat(source, dest, name.suffix);
    case Per::FaxType: return Concat(faxType, name.suffix);
    default: return std::string{name.suffix};
    }
}

void DlgLoad(Dialog& dialog, TagList& tags, const TagPrefixes& prefixes, std::span<const Binding> bindings) {
    TransferAll(dialog, tags, prefixes, bindings, &Transfers::load);
}

bool DlgStore(Dialog& dialog, TagList& tags, const TagPrefixes& prefixes, std::span<const Binding> bindings) {
    // False means that a field was out of range. Tags written by other rows are not taken back, so
    // a caller that must not keep them has to see to that.
    return TransferAll(dialog, tags, prefixes, bindings, &Transfers::store);
}

// Keeps paired controls in step while the dialog is open. Tags are not touched before DlgStore.
void DlgFollow(Dialog& dialog, std::span<const Binding> bindings, ControlId id, ControlAction action) {
    for (const Binding& row : bindings) {
        // The number follows the slider as it moves, but the slider follows the number only when
        // its field loses the focus, not at each key. Checking one box of a colour mode clears the
        // other, while both may be off.
        if (row.kind == bind::Kind::Scroll && id == row.control && action == ControlAction::Moved)
            dialog.SetText(row.partner, std::to_string(dialog.Position(id)));
        else if (row.kind == bind::Kind::Scroll && id == row.partner && action == ControlAction::FocusLost)
            dialog.SetPosition(row.control, Saturate<int>(LeadingInteger(dialog.Text(id))));
        else if (row.kind == bind::Kind::ColourMode && (id == row.control || id == row.partner) && dialog.IsChecked(id))
            dialog.Check(id == row.control ? row.partner : row.control, false);
    }
}

void DlgShowReal(Dialog& dialog, ControlId field, double value) {
    // Zero stands for not set and leaves the field empty. ReadField takes an empty field the same
    // way and clears the tag.
    dialog.SetText(field, value == 0 ? "" : RealToText(value));
}

void SelectOrDisable(Dialog& dialog, ControlId list, int index, std::initializer_list<ControlId> buttons) {
    const int count = static_cast<int>(dialog.Items(list).size());
    // An index past the end falls back to the last item. In an empty list it becomes -1, and the
    // buttons are disabled below.
    dialog.Select(list, std::min(index, count - 1));
    dialog.Enable(buttons, count != 0);
}

std::string DlgGetListItemKey(const Dialog& dialog, ControlId list, int index) {
    const Control* control = dialog.Find(list);
    // A missing control or an index outside the list gives an empty key.
    const std::string text = control ? ElementOr(control->items, index, ListItem{}).text : "";
    // The key ends at the first tab, space or hyphen, so an item reading ABC - Text has the key
    // ABC. Without any of them the whole text is the key.
    return text.substr(0, text.find_first_of("\t -"));
}

int DlgFindListItem(const Dialog& dialog, ControlId list, std::string_view key) {
    // Filled with the items only to get the right length. Each entry is then replaced by its key.
    std::vector<std::string> keys = dialog.Items(list);
    for (int index = 0; std::string & each : keys)
        each = DlgGetListItemKey(dialog, list, index++);
    const int selected = dialog.Selection(list);
    // Several items may share a key. The selected one is preferred if it matches, so that a search
    // does not jump to an earlier item with the same key.
    return EqualsIgnoringCase(DlgGetListItemKey(dialog, list, selected), key) ? selected : IndexOfText(keys, key);
}

bool MenuToggleTag(WindowHandle window, WParam command, TagList& tags, std::string_view key) {
    // Anything but ON counts as off, a missing tag included, so the first toggle switches on.
    const bool on = !TagEquals(tags, key, "ON");
    TagSet(tags, key, on ? "ON" : "OFF");
    ChangeWindow(window, [command, on](Window& changed) {
        // The menu's tick is set from the new state, not flipped, so it cannot drift away from the
        // tag.
        if (MenuItem* item = FindMenuItem(changed.systemMenu, command))
            item->checked = on;
    });
    return on;
}

std::string TagText(const TagList& tags, std::string_view key) {
    return TagGet(tags, key).value_or("");
}

bool TagEquals(const TagList& tags, std::string_view key, std::string_view value) {
    // Ignores case, and a missing tag equals the empty value. Code that must tell missing from
    // empty has to use TagGet.
    return EqualsIgnoringCase(TagText(tags, key), value);
}

std::vector<Tag> TagsInForce(const TagList& tags, std::string_view prefix) {
    // Follows the children down to the innermost list, whichever list the caller holds.
    if (tags.child)
        return TagsInForce(*tags.child, prefix);
    std::vector<Tag> found = TagEnum(*TagListClone(tags), prefix);
    // A deleted tag can still be present with a marker as its value, so it must be taken out here
    // or callers would list it.
    std::erase_if(found, [](const Tag& tag) { return EqualsIgnoringCase(tag.value, kDeletedTag); });
    return found;
}

}  // namespace qv
