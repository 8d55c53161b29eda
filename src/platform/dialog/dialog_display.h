// What shows dialogs to a person, and how it reports what the person does. Both sides are abstract, so that a
// loadable module can take part without linking against the program.

#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/dialog/control.h"
#include "platform/window/message.h"

namespace qv {

// Each dialog is also a window of this class, which a Desktop leaves to the DialogDisplay.
constexpr std::string_view kDialogClass = "Dialog";

enum class ControlAction : std::uint8_t {
    Clicked,        // A button, check box or radio button. For Escape and the close box, kIdCancel.
    TextChanged,    // An edit field or combo box; `text` is set.
    Selected,       // A list, drop list or combo box; `selection` is set.
    DoubleClicked,  // An entry of a list, which has been reported as selected.
    Moved,          // A slider has come to rest, after a drag only on release; `position` is set.
    FocusGained,
    FocusLost,
};

struct ControlEvent {
    ControlId control = 0;
    ControlAction action = ControlAction::Clicked;
    std::string text{};
    std::vector<int> selection{};
    int position = 0;
};

// An entry or the face of an owner-drawn drop list, as the display is about to show it.
// Sizes are in the display's pixels.
struct ItemView {
    ControlId control = 0;
    int item = -1;  // -1 for a face that shows no entry.
    bool selected = false;
    bool focused = false;
    int width = 0;
    int height = 0;
    int fontHeight = 0;  // Of a line of the dialog's text.
};

class DialogInput {
public:
    // Records the change and queues its notice. No dialog procedure runs during the call.
    virtual void Report(const ControlEvent& event) = 0;

    // The dialog's procedure draws the entry at once. Nothing for a control that is not owner-drawn.
    virtual ControlImage DrawItem(const ItemView& view) = 0;

protected:
    ~DialogInput() = default;
};

enum class Modality : std::uint8_t { Modal, Modeless };

// Only what the person does is reported, never what these calls change.
class DialogDisplay {
public:
    virtual ~DialogDisplay() = default;

    // `contents` and `input` stay where they are until Close. `owner` may be another dialog.
    virtual void Open(WindowHandle dialog, WindowHandle owner, Modality modality, const DialogTemplate& contents,
                      DialogInput& input) = 0;

    // `control` is part of the contents given to Open. Any of its state may have changed.
    virtual void Update(WindowHandle dialog, const Control& control) = 0;

    // The text of an edit field is selected as well.
    virtual void Focus(WindowHandle dialog, ControlId control) = 0;

    virtual void Close(WindowHandle dialog) = 0;
};

// Null when nothing is shown.
DialogDisplay* CurrentDialogDisplay();
void SetDialogDisplay(DialogDisplay* display);

}  // namespace qv
