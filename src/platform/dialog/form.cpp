// Makes the rows, groups and controls of a dialog layout.

#include "platform/dialog/form.h"

namespace qv::form {
namespace {

// Builds the control tree of a dialog from nested calls, so that a layout in code has the shape of
// the dialog. Container makes the nodes that have children and Leaf the controls themselves, while
// the named functions choose the kind and the sizes. With sets one flag on a finished control and
// returns it, which lets Hidden, Disabled and the like be wrapped around one another. Nothing is
// shown or checked here; the result is plain data for a Dialog.
Control Container(ControlKind kind, Controls children, std::string_view title = {}) {
    return {.kind = kind, .text = std::string{title}, .children = children};
}

Control Leaf(ControlKind kind, ControlId id, std::string_view text = {}, int width = 0, int height = 0) {
    return {.kind = kind, .id = id, .text = std::string{text}, .width = width, .height = height};
}

// Works on its own copy, so the control passed in by a caller stays unchanged unless it was moved.
Control With(Control control, bool Control::*property, bool value) {
    control.*property = value;
    return control;
}

}  // namespace

DialogTemplate Layout(std::string_view caption, Controls column) {
    return {std::string{caption}, Column(column)};
}

Control Column(Controls children) {
    return Container(ControlKind::Column, children);
}

Control Row(Controls children) {
    return Container(ControlKind::Row, children);
}

Control Grid(Controls rows) {
    return Container(ControlKind::Grid, rows);
}

Control Group(std::string_view title, Controls children) {
    return Container(ControlKind::Group, children, title);
}

Control Buttons(Controls buttons) {
    return Container(ControlKind::Buttons, buttons);
}

Control Space() {
    // Id 0 means that Dialog cannot find it, so it can be neither changed nor focused later.
    return Leaf(ControlKind::Space, 0);
}

Control Label(std::string_view text) {
    // For a label whose text stays fixed; one that is to change while the dialog is open needs an
    // id of its own.
    return Label(0, text);
}

Control Label(ControlId id, std::string_view text, int characters) {
    return Leaf(ControlKind::Label, id, text, characters);
}

Control Button(ControlId id, std::string_view text) {
    return Leaf(ControlKind::Button, id, text);
}

Control DefaultButton(ControlId id, std::string_view text) {
    return With(Button(id, text), &Control::isDefault, true);
}

Control CheckBox(ControlId id, std::string_view text) {
    return Leaf(ControlKind::CheckBox, id, text);
}

Control Radio(ControlId id, std::string_view text) {
    return Leaf(ControlKind::RadioButton, id, text);
}

Control Edit(ControlId id, int characters) {
    return Leaf(ControlKind::Edit, id, {}, characters);
}

Control List(ControlId id, int characters, int lines) {
    return Leaf(ControlKind::List, id, {}, characters, lines);
}

Control DropList(ControlId id) {
    return Leaf(ControlKind::DropList, id);
}

Control ComboBox(ControlId id) {
    return Leaf(ControlKind::ComboBox, id);
}

Control Slider(ControlId id) {
    return Leaf(ControlKind::Slider, id);
}

Control Progress(ControlId id) {
    return Leaf(ControlKind::Progress, id);
}

Control Picture(ControlId id, int width, int height) {
    return Leaf(ControlKind::Picture, id, {}, width, height);
}

Control Hidden(Control control) {
    // It stays in the tree, so Dialog::Show can bring it back.
    return With(std::move(control), &Control::visible, false);
}

Control Disabled(Control control) {
    // Dialog::Report drops input for it until Dialog::Enable switches it on.
    return With(std::move(control), &Control::enabled, false);
}

Control MultiSelect(Control list) {
    return With(std::move(list), &Control::multiSelect, true);
}

Control OwnerDrawn(Control list) {
    // The procedure must override OnDrawItem, as the default draws nothing.
    return With(std::move(list), &Control::ownerDrawn, true);
}

Control OkCancelHelp(ControlId ok, ControlId cancel, ControlId help) {
    // The OK button is the default one, whichever ids are passed.
    return Buttons({DefaultButton(ok, "OK"), Button(cancel, "Cancel"), Button(help, "Help")});
}

}  // namespace qv::form
