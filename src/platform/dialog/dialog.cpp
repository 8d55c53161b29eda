// The state of a dialog's controls, and the person's changes to it.

#include "platform/dialog/dialog.h"

#include <algorithm>

#include "platform/gdi/dc.h"
#include "platform/window/queue.h"

namespace qv {
namespace {

// Holds a dialog's controls as a tree and keeps it in step with the display and the person's
// input. The setters go through Change, which edits the control that Find returns and then hands
// it to the display, if there is one. Input takes the other way: Report stores the person's change
// in the tree first and then posts a Msg::Command, so the procedure later reads state that is
// already up to date. DrawItem is the exception, as it calls the procedure at once and returns the
// pixels.
constexpr std::string_view kItemFace = "Arial";
constexpr int kLargestItemSide = 4096;  // In pixels; the display asks for no more.
constexpr int kItemBits = 24;           // The display shows the entry's pixels as they are.

// Searches depth first, so the first match in tab order wins when an id occurs twice. The id of
// `root` itself is not compared.
const Control* ParentOf(const Control& root, ControlId id) {
    for (const Control& child : root.children) {
        if (const Control* parent = child.id == id ? &root : ParentOf(child, id))
            return parent;
    }
    return nullptr;
}

// Entries whose index is not in `indexes` lose their selection, and an index outside the list
// matches nothing. A combo box also takes over the text of a selected entry; with an empty
// `indexes` its text stays as it is.
void SelectOnly(Control& list, const std::vector<int>& indexes) {
    for (int index = 0; ListItem & item : list.items) {
        item.selected = std::ranges::count(indexes, index++) != 0;
        if (item.selected && list.kind == ControlKind::ComboBox)
            list.text = item.text;
    }
}

}  // namespace

const Control* Dialog::Find(ControlId id) const {
    // removed_ starts out holding 0, so the many controls with id 0 are never found by it.
    const Control* parent = std::ranges::count(removed_, id) == 0 ? ParentOf(contents_.root, id) : nullptr;
    return parent ? &*std::ranges::find(parent->children, id, &Control::id) : nullptr;
}

void Dialog::Change(ControlId id, const std::function<void(Control&)>& change) {
    // The cast is sound because contents_ is not a const member and Change itself is not const.
    auto* control = const_cast<Control*>(Find(id));
    if (!control)
        return;
    change(*control);
    // While the procedure's OnInit runs there is no display yet, so changes made there just alter
    // the tree that is later opened.
    if (display_)
        display_->Update(handle_, *control);
}

void Dialog::Show(ControlId id) {
    Change(id, [](Control& control) { control.visible = true; });
}

void Dialog::Remove(ControlId id) {
    // Hiding has to come first: once the id is in removed_, Find no longer leads to the control
    // and Change would do nothing.
    Change(id, [](Control& control) { control.visible = false; });
    removed_.push_back(id);
}

bool Dialog::IsEnabled(ControlId id) const {
    return Has(id) && Find(id)->enabled;
}

void Dialog::Enable(std::initializer_list<ControlId> ids, bool enabled) {
    for (const ControlId id : ids)
        Change(id, [enabled](Control& control) { control.enabled = enabled; });
}

std::string Dialog::Text(ControlId id) const {
    return Has(id) ? Find(id)->text : std::string{};
}

void Dialog::SetText(ControlId id, std::string_view text) {
    Change(id, [text](Control& control) { control.text = text; });
}

bool Dialog::IsChecked(ControlId id) const {
    return Has(id) && Find(id)->checked;
}

void Dialog::Check(ControlId id, bool checked) {
    // The checked radio buttons beside this one are cleared first. The nested calls pass false and
    // so skip this branch, which ends the recursion after one level.
    if (checked && Has(id) && Find(id)->kind == ControlKind::RadioButton) {
        for (const Control& sibling : ParentOf(contents_.root, id)->children) {
            if (sibling.kind == ControlKind::RadioButton && sibling.checked && sibling.id != id)
                Check(sibling.id, false);
        }
    }
    Change(id, [checked](Control& control) { control.checked = checked; });
}

int Dialog::Position(ControlId id) const {
    return Has(id) ? Find(id)->position : 0;
}

void Dialog::SetPosition(ControlId id, int position) {
    // With a range of 0 to 100, a position of 150 is stored as 100. The minimum must not exceed
    // the maximum, as std::clamp requires.
    Change(id, [position](Control& bar) { bar.position = std::clamp(position, bar.minimum, bar.maximum); });
}

std::vector<std::string> Dialog::Items(ControlId id) const {
    std::vector<std::string> texts;
    if (const Control* list = Find(id))
        std::ranges::transform(list->items, std::back_inserter(texts), &ListItem::text);
    return texts;
}

void Dialog::SetItems(ControlId id, const std::vector<std::string>& texts) {
    Change(id, [&texts](Control& list) {
        // The new entries start unselected and without swatches, so a caller that wants a
        // selection must call Select afterwards.
        list.items.clear();
        for (const std::string& text : texts)
            list.items.push_back({text});
    });
}

int Dialog::AddItem(ControlId id, std::string text) {
    Change(id, [&text](Control& list) { list.items.push_back({std::move(text)}); });
    // Entries are added at the end, so the new index is the new size less one: the third entry
    // gets 2.
    return Has(id) ? static_cast<int>(Find(id)->items.size()) - 1 : kNoSelection;
}

void Dialog::DeleteItem(ControlId id, int index) {
    Change(id, [index](Control& list) {
        // An index outside the list, kNoSelection included, deletes nothing.
        if (index >= 0 && index < std::ssize(list.items))
            list.items.erase(list.items.begin() + index);
    });
}

int Dialog::Selection(ControlId id) const {
    const Control* list = Find(id);
    if (!list)
        return kNoSelection;
    const auto found = std::ranges::find(list->items, true, &ListItem::selected);
    return found != list->items.end() ? static_cast<int>(found - list->items.begin()) : kNoSelection;
}

std::vector<std::string> Dialog::SelectedItems(ControlId id) const {
    std::vector<std::string> texts;
    if (const Control* list = Find(id)) {
        for (const ListItem& item : list->items) {
            if (item.selected)
                texts.push_back(item.text);
        }
    }
    return texts;
}

std::string Dialog::SelectedText(ControlId id) const {
    const std::vector<std::string> texts = SelectedItems(id);
    return texts.empty() ? std::string{} : texts.front();
}

void Dialog::Select(ControlId id, int index) {
    Change(id, [index](Control& list) { SelectOnly(list, {index}); });
}

void Dialog::Focus(ControlId id) {
    if (!Has(id))
        return;
    // Remembered even without a display, so that a focus set in OnInit can be passed on once the
    // dialog is open.
    focus_ = id;
    if (display_)
        display_->Focus(handle_, id);
}

void Dialog::Report(const ControlEvent& event) {
    // The display already shows what the person has typed, chosen or moved, so that is not sent back to it.
    auto* control = const_cast<Control*>(Find(event.control));
    // Input for a disabled control is dropped. Without a control, just kIdCancel gets through,
    // since Escape and the close box work in a dialog that has no Cancel button.
    if (control ? !control->enabled : event.control != kIdCancel)
        return;
    if (event.action == ControlAction::TextChanged) {
        // Typed text no longer stands for a list entry, so a combo box loses its selection.
        SelectOnly(*control, {});
        control->text = event.text;
    } else if (event.action == ControlAction::Selected) {
        SelectOnly(*control, event.selection);
    } else if (event.action == ControlAction::Moved) {
        control->position = std::clamp(event.position, control->minimum, control->maximum);
    } else if (event.action == ControlAction::FocusGained) {
        focus_ = event.control;
    } else if (event.action == ControlAction::Clicked && control && control->kind != ControlKind::Button) {
        // A click turns a check box over but can only switch a radio button on. Check also updates
        // the display, which matters for the radio buttons that are cleared by it.
        Check(event.control, control->kind == ControlKind::RadioButton || !control->checked);
    }
    // DialogWindow::Handle unpacks the id and the action from these two parameters. Text,
    // selection and position are not sent along; the procedure reads them from the dialog.
    PostMessage({handle_, Msg::Command, static_cast<WParam>(event.control), static_cast<LParam>(event.action)});
}

ControlImage Dialog::DrawItem(const ItemView& view) {
    const Control* control = Find(view.control);
    const auto inside = [](int side) { return side > 0 && side <= kLargestItemSide; };
    // With three entries, items -1 to 2 pass, -1 being the face without an entry. The sides are
    // tested before a bitmap of that size is made.
    if (!procedure_ || !control || !control->ownerDrawn || !inside(view.width) || !inside(view.height) ||
        view.item < kNoSelection || view.item >= std::ssize(control->items))
        return {};
    gdi::Bitmap pixels{view.width, view.height, kItemBits};
    gdi::Dc dc{pixels};
    dc.state.font = {.height = view.fontHeight, .face = std::string{kItemFace}};
    procedure_->OnDrawItem(*this, {dc, view.control, view.item, view.selected, view.focused, pixels.Bounds()});
    ControlImage image{view.width, view.height, {}};
    // PackedRgb is 0xRRGGBB, so the kOpaque bits are cleared from the drawn pixels.
    std::ranges::transform(pixels.Pixels(), std::back_inserter(image.pixels),
                           [](gdi::Pixel pixel) { return pixel & ~gdi::kOpaque; });
    return image;
}

}  // namespace qv
