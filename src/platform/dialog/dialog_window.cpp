// The window of a dialog: it passes messages to the dialog's procedure, and opens and closes its display.

#include <utility>

#include "platform/dialog/dialog.h"
#include "platform/scoped_value.h"
#include "platform/window/queue.h"

namespace qv {
namespace {

// Joins a Dialog to a window and to the display that was set last. Open creates the window, whose
// Msg::Create leads to OnInit, and then shows the finished controls. Handle passes later messages
// to the procedure and destroys the window once a result is set. DialogBox keeps the DialogWindow
// on its stack and dispatches messages until the window is gone, while CreateDialog leaves it to
// the window's procedure to own.
DialogDisplay* currentDisplay = nullptr;

}  // namespace

class DialogWindow {
public:
    DialogWindow(DialogTemplate contents, DialogProcedure& procedure)
        : dialog_{std::move(contents)}, procedure_{procedure} {
        dialog_.procedure_ = &procedure_;
    }

    // `procedure` must lead to Handle.
    WindowHandle Open(WindowHandle owner, Modality modality, WindowProcedure procedure) {
        const WindowHandle window = CreateWindow({.className = std::string{kDialogClass},
                                                  .title = dialog_.Caption(),
                                                  .parent = owner,
                                                  .procedure = std::move(procedure)});
        if (window == kNoWindow)
            return kNoWindow;
        // Set after OnInit has run, so the display gets the whole tree in Open and no updates
        // before it.
        dialog_.display_ = currentDisplay;
        currentDisplay->Open(window, owner, modality, dialog_.contents_, dialog_);
        // Passes on the focus chosen in OnInit; if none was chosen, the id is 0 and this does
        // nothing.
        dialog_.Focus(dialog_.focus_);
        return window;
    }

    LResult Handle(const Message& message) {
        if (message.id == Msg::Create) {
            dialog_.handle_ = message.window;
            procedure_.OnInit(dialog_);
        } else if (message.id == Msg::Command) {
            Command(static_cast<ControlId>(message.wParam), static_cast<ControlAction>(message.lParam));
        } else if (message.id == Msg::Close) {
            // The close box acts as a click on Cancel, so the procedure decides whether the dialog
            // ends.
            Command(kIdCancel, ControlAction::Clicked);
        } else {
            procedure_.OnMessage(dialog_, message);
        }
        // The procedure has seen Msg::Destroy by now. display_ is cleared before Close runs, so
        // later changes to the dialog no longer reach the display.
        if (message.id == Msg::Destroy && dialog_.display_)
            std::exchange(dialog_.display_, nullptr)->Close(message.window);
        // End merely records the result, and the window is destroyed here after the procedure has
        // returned.
        if (dialog_.result_)
            DestroyWindow(message.window);
        return 0;
    }

    // A window destroyed without a call to End counts as cancelled.
    bool Accepted() const { return dialog_.result_.value_or(false); }

private:
    // A command may open another dialog or pump messages. Input that arrives meanwhile is not for this one.
    void Command(ControlId id, ControlAction action) {
        // The command is dropped, not put off, but what Report has already stored in the controls
        // stays.
        if (inCommand_)
            return;
        const ScopedValue busy{inCommand_, true};
        procedure_.OnCommand(dialog_, id, action);
    }

    Dialog dialog_;
    DialogProcedure& procedure_;
    bool inCommand_ = false;
};

DialogDisplay* CurrentDialogDisplay() {
    return currentDisplay;
}

void SetDialogDisplay(DialogDisplay* display) {
    // A dialog that is already open keeps the display it was opened on, which must therefore last
    // until that dialog closes.
    currentDisplay = display;
}

bool DialogBox(WindowHandle owner, DialogTemplate contents, DialogProcedure& procedure) {
    if (!currentDisplay)
        return false;
    DialogWindow dialog{std::move(contents), procedure};
    const WindowHandle window =
        dialog.Open(owner, Modality::Modal, [&dialog](const Message& message) { return dialog.Handle(message); });
    // The window's procedure refers to the local `dialog`, so this must not return while the
    // window exists.
    DispatchUntil([window] { return !IsWindow(window); });
    return dialog.Accepted();
}

WindowHandle CreateDialog(WindowHandle owner, DialogTemplate contents, std::unique_ptr<DialogProcedure> procedure) {
    if (!currentDisplay)
        return kNoWindow;
    // DialogWindow keeps a reference to the procedure. Moving the pointer below does not move the
    // object, so the reference stays good, and the lambda keeps both alive.
    const auto dialog = std::make_shared<DialogWindow>(std::move(contents), *procedure);
    return dialog->Open(owner, Modality::Modeless,
                        [dialog, kept = std::shared_ptr{std::move(procedure)}](const Message& message) {
                            return dialog->Handle(message);
                        });
}

}  // namespace qv
