// The widgets of a dialog's controls, other than its rows and groups.

#pragma once

#include <functional>

#include "platform/dialog/dialog_display.h"

class QWidget;

namespace qv {

using ControlReporter = std::function<void(const ControlEvent&)>;
using ItemDrawer = std::function<ControlImage(const ItemView&)>;

// The caller gives it a parent. `report` hears of every change, whoever makes it; `draw` draws the entries of an
// owner-drawn control.
QWidget* MakeControl(const Control& control, const ControlReporter& report, const ItemDrawer& draw);

// Has the widget show the control's text, items, position or picture.
void ShowContents(QWidget& widget, const Control& control);

}  // namespace qv
