// Open dialogs: the state of their controls, their procedures, and running them modally or beside other work.

#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/dialog/dialog_display.h"
#include "platform/gdi/types.h"

namespace qv {

namespace gdi {
class Dc;
}

class DialogProcedure;

constexpr int kNoSelection = -1;

// What an entry of an owner-drawn control is drawn on. The context holds a bitmap of the entry's size, whose pixels
// are not yet set, and the dialog's font.
struct ItemDrawing {
    gdi::Dc& dc;
    ControlId control;
    int item;  // kNoSelection for a face that shows no entry.
    bool selected;
    bool focused;
    gdi::Rect area;  // In the context's pixels.
};

// A call that names a control which the dialog lacks does nothing, and answers with nothing, zero or false.
// No change made here causes a notice.
class Dialog final : public DialogInput {
public:
    explicit Dialog(DialogTemplate contents) : contents_{std::move(contents)} {}
    Dialog(const Dialog&) = delete;
    Dialog& operator=(const Dialog&) = delete;

    WindowHandle Handle() const { return handle_; }
    const std::string& Caption() const { return contents_.caption; }
    void SetCaption(std::string caption) { contents_.caption = std::move(caption); }  // Before it is shown.

    const Control* Find(ControlId id) const;
    bool Has(ControlId id) const { return Find(id) != nullptr; }
    void Change(ControlId id, const std::function<void(Control&)>& change);

    void Show(ControlId id);
    void Remove(ControlId id);
    bool IsEnabled(ControlId id) const;
    void Enable(std::initializer_list<ControlId> ids, bool enabled);

    std::string Text(ControlId id) const;
    void SetText(ControlId id, std::string_view text);

    bool IsChecked(ControlId id) const;
    void Check(ControlId id, bool checked = true);

    int Position(ControlId id) const;
    void SetPosition(ControlId id, int position);  // Kept within the control's range.

    std::vector<std::string> Items(ControlId id) const;
    void SetItems(ControlId id, const std::vector<std::string>& texts);
    int AddItem(ControlId id, std::string text);  // The new entry's index.
    void DeleteItem(ControlId id, int index);

    int Selection(ControlId id) const;  // The first selected entry.
    std::vector<std::string> SelectedItems(ControlId id) const;
    std::string SelectedText(ControlId id) const;
    void Select(ControlId id, int index);  // Any index outside the list selects nothing.

    ControlId Focused() const { return focus_; }
    void Focus(ControlId id);

    // The dialog closes once its procedure has returned.
    void End(bool accepted) { result_ = accepted; }

    void Report(const ControlEvent& event) override;
    ControlImage DrawItem(const ItemView& view) override;

private:
    friend class DialogWindow;

    DialogTemplate contents_;
    DialogProcedure* procedure_ = nullptr;
    std::vector<ControlId> removed_{0};  // Ids that lead to no control.
    WindowHandle handle_{};
    DialogDisplay* display_ = nullptr;  // Set while the dialog is shown.
    ControlId focus_ = 0;
    std::optional<bool> result_;
};

class DialogProcedure {
public:
    virtual ~DialogProcedure() = default;

    // Runs before the dialog is shown.
    virtual void OnInit(Dialog& dialog) = 0;

    // The control already has its new state.
    virtual void OnCommand(Dialog& dialog, ControlId id, ControlAction action) = 0;

    // Every other message to the dialog's window, the last being Msg::Destroy.
    virtual void OnMessage(Dialog&, const Message&) {}

    // An entry of an owner-drawn control, which the display is about to show. It must not change the dialog.
    virtual void OnDrawItem(const Dialog&, const ItemDrawing&) {}
};

// Runs a modal dialog; true when it was accepted. Without a display it is cancelled before its procedure has run.
bool DialogBox(WindowHandle owner, DialogTemplate contents, DialogProcedure& procedure);

// A modeless dialog, which lasts until it ends or its window is destroyed. kNoWindow without a display.
WindowHandle CreateDialog(WindowHandle owner, DialogTemplate contents, std::unique_ptr<DialogProcedure> procedure);

}  // namespace qv
