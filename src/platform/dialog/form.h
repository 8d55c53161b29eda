// The words in which dialog layouts are written.

#pragma once

#include <initializer_list>
#include <string_view>

#include "platform/dialog/control.h"

namespace qv::form {

using Controls = std::initializer_list<Control>;

// A braced Controls list keeps its elements only until the end of the calling expression, so
// whatever must outlast the call has to be copied out of it.
DialogTemplate Layout(std::string_view caption, Controls column);

Control Column(Controls children);
Control Row(Controls children);
Control Grid(Controls rows);
Control Group(std::string_view title, Controls children);
Control Buttons(Controls buttons);
Control Space();

Control Label(std::string_view text);
Control Label(ControlId id, std::string_view text, int characters = 0);
Control Button(ControlId id, std::string_view text);
Control DefaultButton(ControlId id, std::string_view text);
Control CheckBox(ControlId id, std::string_view text);
Control Radio(ControlId id, std::string_view text);
Control Edit(ControlId id, int characters = 0);
Control List(ControlId id, int characters, int lines);
Control DropList(ControlId id);
Control ComboBox(ControlId id);
Control Slider(ControlId id);
Control Progress(ControlId id);
Control Picture(ControlId id, int width, int height);

// These wrappers take a control and return one, so they are written in place within a list and can
// be nested, as in Hidden(Disabled(Edit(id))).
Control Hidden(Control control);
Control Disabled(Control control);
Control MultiSelect(Control list);
Control OwnerDrawn(Control list);

// Arguments fill from the left, so another help id needs the first two as well.
Control OkCancelHelp(ControlId ok = kIdOk, ControlId cancel = kIdCancel, ControlId help = kIdHelp);

}  // namespace qv::form
