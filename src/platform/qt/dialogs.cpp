// Lays out a dialog's rows and groups, and passes on what the person does in it.

#include "platform/qt/dialogs.h"

#include <QApplication>
#include <QBoxLayout>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>
#include <map>
#include <vector>

#include "platform/qt/controls.h"
#include "platform/scoped_value.h"

namespace qv {
namespace {

// Turns a tree of controls into nested Qt layouts and carries changes both ways between the two.
// QtDialogDisplay finds the DialogWidget for a window handle; its constructor builds the widgets,
// links the labels and the tab order and fills in the contents. Later changes come down through
// Update and Focus, while what the person does goes up through Report, which hands it to the
// DialogInput and then wakes the pump. While silent_ is set, nothing goes up, so the model does
// not hear its own changes.
constexpr int kDialogMargin = 12;
constexpr int kGap = 8;

// The control itself counts, and so do its descendants at any depth.
bool Holds(const Control& control, std::initializer_list<ControlKind> kinds) {
    const auto holds = [kinds](const Control& child) { return Holds(child, kinds); };
    return std::ranges::count(kinds, control.kind) != 0 || std::ranges::any_of(control.children, holds);
}

// Whether it takes a share of the room that is left over in its row or column.
bool Stretches(const Control& control, QBoxLayout::Direction direction) {
    using enum ControlKind;
    // A list can use room in both directions, also when it sits deep inside the control. A space
    // counts only as the control itself: a row does not stretch because it contains one.
    if (control.kind == Space || Holds(control, {List}))
        return true;
    // These gain from width but not from height, so a column with a slider in it stretches within
    // a row and keeps its height within a column.
    return direction == QBoxLayout::LeftToRight && Holds(control, {Buttons, Slider, Progress});
}

class DialogWidget final : public QDialog {
public:
    // The addresses of the controls in `contents` become the keys of widgets_, so the template
    // must stay in place for as long as this widget lives.
    DialogWidget(const DialogTemplate& contents, DialogInput& input, EventPump& pump, QWidget* owner)
        : QDialog{owner}, input_{input}, pump_{pump} {
        setWindowTitle(QString::fromStdString(contents.caption));
        auto* layout = new QVBoxLayout{this};
        layout->setContentsMargins(kDialogMargin, kDialogMargin, kDialogMargin, kDialogMargin);
        layout->addWidget(Build(contents.root));
        // A dialog with a list can be enlarged by the person. Any other is held at the size its
        // layout asks for.
        layout->setSizeConstraint(Holds(contents.root, {ControlKind::List}) ? QLayout::SetMinimumSize
                                                                            : QLayout::SetFixedSize);
        LinkLabelsAndTabs();
        for (const auto& [control, widget] : widgets_)
            Update(*control);
        // Qt tells of focus changes in the whole application, and ReportFocus picks out those of
        // this dialog. The loss is reported before the gain.
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget* from, QWidget* to) {
            ReportFocus(from, ControlAction::FocusLost);
            ReportFocus(to, ControlAction::FocusGained);
        });
    }

    // The widgets go while this can still hear them.
    ~DialogWidget() override {
        // Hiding moves the focus, which would be reported to the input. The root widget is then
        // deleted by hand, because QObject's destructor would do so only after widgets_ and
        // silent_ are gone.
        silent_ = true;
        hide();
        delete widgets_.front().second;
    }

    // The control is recognised by its address, so it has to be the very object that was built
    // from, not a copy. One that has no widget is passed over.
    void Update(const Control& control) {
        const auto found = std::ranges::find(widgets_, &control, &Entry::first);
        if (found == widgets_.end())
            return;
        // Setting a text or a position can make a widget signal a change as if the person had made
        // it.
        const ScopedValue quiet{silent_, true};
        QWidget& widget = *found->second;
        // Build makes the group box without MakeControl, so its title is set here.
        if (control.kind == ControlKind::Group)
            static_cast<QGroupBox&>(widget).setTitle(QString::fromStdString(control.text));
        ShowContents(widget, control);
        widget.setEnabled(control.enabled);
        widget.setVisible(control.visible);
    }

    // If several controls share the id, the first in the order of the tree gets the focus.
    void Focus(ControlId id) {
        const auto found = std::ranges::find(widgets_, id, [](const Entry& entry) { return entry.first->id; });
        if (found == widgets_.end())
            return;
        const ScopedValue quiet{silent_, true};
        found->second->setFocus(Qt::TabFocusReason);
        // With the whole text selected, typing replaces it.
        if (auto* edit = qobject_cast<QLineEdit*>(found->second))
            edit->selectAll();
    }

private:
    using Entry = std::pair<const Control*, QWidget*>;

    // The entry is added before the children are built. This puts the root at the front, where the
    // destructor expects it, and a label before the field that follows it.
    QWidget* Build(const Control& control) {
        QWidget* widget = control.kind == ControlKind::Group
                              ? new QGroupBox
                              : MakeControl(
                                    control, [this](const ControlEvent& event) { Report(event); },
                                    [this](const ItemView& view) { return input_.DrawItem(view); });
        widgets_.emplace_back(&control, widget);
        if (control.children.empty())
            return widget;
        QLayout* layout = control.kind == ControlKind::Grid ? BuildGrid(control) : BuildBox(control);
        layout->setSpacing(kGap);
        // Only a group keeps a margin, inside its frame. Those of plain rows and columns would add
        // up with each level of nesting.
        if (control.kind != ControlKind::Group)
            layout->setContentsMargins({});
        // This also makes the widget the parent of the children, which had none until now.
        widget->setLayout(layout);
        return widget;
    }

    QLayout* BuildBox(const Control& box) {
        const bool across = box.kind == ControlKind::Row || box.kind == ControlKind::Buttons;
        auto* layout = new QBoxLayout{across ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom};
        const auto stretches = [layout](const Control& child) { return Stretches(child, layout->direction()); };
        // The empty stretch in front pushes the buttons to the right end.
        if (box.kind == ControlKind::Buttons)
            layout->addStretch(1);
        for (const Control& child : box.children)
            layout->addWidget(Build(child), stretches(child) ? 1 : 0);
        // If no child takes the spare height, an empty stretch at the bottom does, which keeps the
        // children together at the top.
        if (!across && std::ranges::none_of(box.children, stretches))
            layout->addStretch();
        return layout;
    }

    // The labels stay narrow: the last column takes the room that is left. A grid would give a column no more than
    // its widgets' size hints, which are nothing for those whose width is set in characters.
    QLayout* BuildGrid(const Control& grid) {
        auto* layout = new QGridLayout;
        std::vector<int> widths;
        // Each child of the grid is a row, and only its cells become widgets. The row has no entry
        // in widgets_, so Update has no effect on it.
        for (int row = 0; const Control& cells : grid.children) {
            // Rows may differ in length. Minimum widths of 40 and 100 in one row and 60, 80 and 30
            // in the next give columns of 60, 100 and 30.
            widths.resize(std::max(widths.size(), cells.children.size()));
            for (int column = 0; const Control& cell : cells.children) {
                QWidget* widget = Build(cell);
                widths[column] = std::max(widths[column], widget->minimumWidth());
                layout->addWidget(widget, row, column++);
            }
            layout->setRowStretch(row++, Stretches(cells, QBoxLayout::TopToBottom) ? 1 : 0);
        }
        for (int column = 0; const int width : widths)
            layout->setColumnMinimumWidth(column++, width);
        layout->setColumnStretch(layout->columnCount() - 1, 1);
        return layout;
    }

    // Labels wait for the next widget that can take the focus, and their shortcuts then lead to
    // it: of two labels followed by a field, both get the field. Labels after the last such widget
    // remain their own buddies.
    void LinkLabelsAndTabs() {
        QWidget* last = nullptr;
        std::vector<QLabel*> labels;
        for (const auto& [control, widget] : widgets_) {
            if (control->kind == ControlKind::Label) {
                labels.push_back(static_cast<QLabel*>(widget));
                labels.back()->setBuddy(widget);  // Without a buddy it would show its ampersands.
            } else if (widget->focusPolicy() != Qt::NoFocus) {
                // The exchange empties the list, so that a later field does not take over these
                // labels.
                for (QLabel* label : std::exchange(labels, {}))
                    label->setBuddy(widget);
                if (last)
                    setTabOrder(last, widget);
                last = widget;
            }
        }
    }

    void Report(const ControlEvent& event) {
        if (silent_)
            return;
        // The input has the event before the pump wakes, so it is there when Wait returns.
        input_.Report(event);
        pump_.Wake();
    }

    // The widget is null when the focus comes from or goes to no widget of the program, and it may
    // belong to another dialog. Neither is found, so neither is reported.
    void ReportFocus(QWidget* widget, ControlAction action) {
        const auto found = std::ranges::find(widgets_, widget, &Entry::second);
        if (found != widgets_.end())
            Report({found->first->id, action});
    }

    // The dialog's procedure decides whether it closes.
    void reject() override { Report({kIdCancel, ControlAction::Clicked}); }

    DialogInput& input_;
    EventPump& pump_;
    std::vector<Entry> widgets_;  // In the order of the tree.
    bool silent_ = false;
};

class QtDialogDisplay final : public DialogDisplay {
public:
    explicit QtDialogDisplay(EventPump& pump) : pump_{pump} {}

    void Open(WindowHandle dialog, WindowHandle owner, Modality modality, const DialogTemplate& contents,
              DialogInput& input) override {
        // An owner that is not an open dialog gives null, and the new dialog then has no parent.
        auto widget = std::make_unique<DialogWidget>(contents, input, pump_, Find(owner));
        // The modality must be set before the dialog is shown, as Qt does not apply it to a
        // visible window. Since show is used and not exec, Open returns at once.
        widget->setModal(modality == Modality::Modal);
        widget->show();
        widget->activateWindow();
        dialogs_[dialog] = std::move(widget);
    }

    void Update(WindowHandle dialog, const Control& control) override {
        if (DialogWidget* widget = Find(dialog))
            widget->Update(control);
    }

    void Focus(WindowHandle dialog, ControlId control) override {
        if (DialogWidget* widget = Find(dialog))
            widget->Focus(control);
    }

    // The dialogs that it owns outlast it for a moment.
    void Close(WindowHandle dialog) override {
        // Qt deletes children along with their parent, but each dialog here belongs to its
        // unique_ptr in the map. Letting go of the owned ones first prevents a second deletion.
        for (const auto& [window, widget] : dialogs_) {
            if (widget->parent() == Find(dialog))
                widget->setParent(nullptr);
        }
        dialogs_.erase(dialog);
        if (QWidget* beneath = QApplication::activeModalWidget())
            beneath->activateWindow();
    }

private:
    DialogWidget* Find(WindowHandle dialog) const {
        const auto found = dialogs_.find(dialog);
        return found != dialogs_.end() ? found->second.get() : nullptr;
    }

    EventPump& pump_;
    std::map<WindowHandle, std::unique_ptr<DialogWidget>> dialogs_;
};

}  // namespace

std::unique_ptr<DialogDisplay> MakeDialogDisplay(EventPump& pump) {
    return std::make_unique<QtDialogDisplay>(pump);
}

}  // namespace qv
