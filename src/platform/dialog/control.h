// The contents of a dialog as plain data: a tree of rows and groups whose leaves are the controls.

#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qv {

// Zero for a control that is never addressed.
using ControlId = int;

constexpr ControlId kIdOk = 1;
constexpr ControlId kIdCancel = 2;  // Also what Escape and the close box stand for.
constexpr ControlId kIdHelp = 1038;

enum class ControlKind : std::uint8_t {
    Column,   // Its children from top to bottom.
    Row,      // Its children from left to right.
    Grid,     // Its children are rows, whose cells line up in columns.
    Group,    // A column in a frame, with `text` as its title.
    Buttons,  // A row of push buttons at the right-hand side.
    Space,    // Takes up the room that is left in its row or column.
    Label,    // Its mnemonic leads to the next control that can have the focus.
    Button,
    CheckBox,
    RadioButton,  // Excludes the other radio buttons of its parent.
    Edit,
    List,
    DropList,
    ComboBox,  // A drop list with an edit field, which holds `text`.
    Slider,
    Progress,
    Picture,
};

using PackedRgb = std::uint32_t;  // 0xRRGGBB

struct ListItem {
    std::string text;
    std::vector<PackedRgb> swatches{};  // Shown before the text.
    bool selected = false;
};

struct ControlImage {
    int width = 0;
    int height = 0;
    std::vector<PackedRgb> pixels{};  // Row by row, from the top.
};

struct Control {
    ControlKind kind = ControlKind::Column;
    ControlId id = 0;
    std::string text{};  // UTF-8. In a label, button or title, '&' marks the mnemonic and "&&" is an ampersand.
    std::vector<Control> children{};

    // The least size, or zero for the usual one: of a picture in pixels at 96 dpi, else in characters and lines.
    int width = 0;
    int height = 0;

    bool visible = true;  // A hidden control takes no room.
    bool enabled = true;
    bool checked = false;
    bool isDefault = false;    // The button that Enter presses.
    bool multiSelect = false;  // Of a list.
    bool ownerDrawn = false;   // Of a drop list: the dialog's procedure draws each entry.
    std::vector<ListItem> items{};

    int minimum = 0;  // These three are of a slider or a progress bar.
    int maximum = 100;
    int position = 0;
    bool red = false;  // A progress bar is filled in red, and not in the desktop's colour.

    ControlImage image{};  // Shown centred, and reduced when it is larger than the control.
};

// The order of the tree is the tab order. Its shape never changes while the dialog is open.
struct DialogTemplate {
    std::string caption;
    Control root;
};

}  // namespace qv
