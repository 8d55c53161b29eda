// Keeps a widget for each window that shows, and asks questions in message boxes.

#include "platform/qt/windows.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QMessageBox>
#include <map>

#include "platform/qt/frame_icon.h"
#include "platform/qt/viewer.h"

namespace qv {
namespace {

// QtDesktop mirrors the program's windows in Qt widgets, each made when it is first needed while
// its window shows. Notify carries changes from the model to the widgets, where Refresh copies
// title, cursor and state and leaves the layout to the kind of widget. ProcessInput brings the
// pointer and the active MDI children into line with the model, then waits in the pump. Ask runs
// the same pump until its box is hidden.
Qt::CursorShape ShapeOf(Cursor cursor) {
    switch (cursor) {
    case Cursor::Wait: return Qt::WaitCursor;
    case Cursor::Cross: return Qt::CrossCursor;
    case Cursor::SizeWestEast: return Qt::SizeHorCursor;
    case Cursor::SizeNorthSouth: return Qt::SizeVerCursor;
    case Cursor::SizeDiagonal: return Qt::SizeFDiagCursor;
    default: return Qt::ArrowCursor;
    }
}

QMessageBox::Icon IconOf(BoxIcon icon) {
    switch (icon) {
    case BoxIcon::Error: return QMessageBox::Critical;
    case BoxIcon::Question: return QMessageBox::Question;
    default: return QMessageBox::Information;
    }
}

QMessageBox::StandardButtons ButtonsOf(BoxButtons buttons) {
    switch (buttons) {
    case BoxButtons::YesNo: return QMessageBox::Yes | QMessageBox::No;
    case BoxButtons::YesNoCancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    default: return QMessageBox::Ok;
    }
}

// A box that was not answered gives the answer that changes nothing.
Answer AnswerOf(QMessageBox::StandardButton pressed, BoxButtons buttons) {
    if (buttons == BoxButtons::Ok)
        return Answer::Ok;
    if (pressed == QMessageBox::Yes)
        return Answer::Yes;
    // Closing the box without a button gives No for YesNo and Cancel for YesNoCancel.
    return pressed == QMessageBox::No || buttons == BoxButtons::YesNo ? Answer::No : Answer::Cancel;
}

class QtDesktop final : public Desktop {
public:
    explicit QtDesktop(EventPump& pump) : pump_{pump} {}

    // A widget deletes the widgets within it, so they are taken out first.
    ~QtDesktop() override {
        for (const auto& [window, widget] : widgets_)
            widget->setParent(nullptr);
    }

    void Notify(WindowHandle window, WindowEvent event) override {
        if (event == WindowEvent::Destroyed) {
            // This deletes the widget together with any still inside it, which the map owns as
            // well. Inner windows therefore have to be reported destroyed before the outer one.
            widgets_.erase(window);
            return;
        }
        ShownWindow* widget = WidgetOf(window);
        if (!widget)
            return;
        if (event == WindowEvent::Focused)
            widget->setFocus();
        else if (event == WindowEvent::Painted)
            widget->update();
        else
            widget->Refresh();
    }

    void ProcessInput(std::span<const Watch> watches, Timeout timeout) override {
        // Both steps come before the wait, so that what the program has changed since the last
        // round shows before it sleeps.
        FollowPointer();
        RaiseActiveChildren();
        pump_.Wait(watches, timeout);
    }

    Answer Ask(const MessageBoxSpec& spec) override {
        // Looked up before the box is shown, as the box could be the active modal widget
        // afterwards. It may be null.
        QWidget* owner = QApplication::activeModalWidget();
        QMessageBox box{IconOf(spec.icon), QString::fromStdString(spec.caption), QString::fromStdString(spec.text),
                        ButtonsOf(spec.buttons)};
        // Otherwise Qt guesses the format, and a text with something like a tag in it could be
        // shown as markup.
        box.setTextFormat(Qt::PlainText);
        for (QAbstractButton* button : box.buttons())
            button->setIcon({});  // As on the buttons of the dialogs.
        QObject::connect(&box, &QDialog::finished, [this] { pump_.Wake(); });
        // Without the flags, setParent would turn the box into a plain child inside its owner. It
        // also hides the widget, so show has to follow.
        box.setParent(owner, box.windowFlags());
        box.show();
        box.activateWindow();
        pump_.RunUntil([&box] { return box.isHidden(); });
        if (owner)
            owner->activateWindow();
        return AnswerOf(box.standardButton(box.clickedButton()), spec.buttons);
    }

    bool IsKeyDown(Key key) const override {
        // Only Control and F1 are known here, and other keys count as up. This class does not
        // change helpKeyDown_ itself but hands it to MakeFrameIcon.
        if (key == Key::Control)
            return QGuiApplication::keyboardModifiers().testFlag(Qt::ControlModifier);
        return key == Key::F1 && helpKeyDown_;
    }

private:
    // Made when the window first shows. Null until then, and for a window within one that has none.
    ShownWindow* WidgetOf(WindowHandle handle) {
        // Looked for first, so a window that is hidden later keeps its widget and can still be
        // refreshed.
        if (const auto found = widgets_.find(handle); found != widgets_.end())
            return found->second.get();
        const Window* window = pump_.program.getWindow(handle);
        if (!window || window->show == ShowState::Hidden || window->className == kDialogClass)
            return nullptr;
        const bool isChild = window->kind == WindowKind::Child || window->kind == WindowKind::MdiChild;
        // The parent's widget is made first if need be, up through all the levels.
        ShownWindow* parent = isChild ? WidgetOf(window->parent) : nullptr;
        if (isChild && !parent)
            return nullptr;
        // Decided once, when the widget is made. A minimized child gets an ordinary viewer.
        const bool isIcon = !isChild && window->show == ShowState::Minimized;
        widgets_[handle] = isIcon ? MakeFrameIcon(handle, pump_, helpKeyDown_) : MakeViewer(handle, pump_, parent);
        return widgets_[handle].get();
    }

    // The program moves the pointer only during a drag, while a window has captured it.
    void FollowPointer() {
        const PointerState& pointer = pump_.program.currentPointer();
        const QPoint wanted{pointer.x, pointer.y};
        // Acts only when the program has changed the position since the last round, and so leaves
        // the person's own movements alone.
        if (std::exchange(pointerPut_, wanted) == wanted)
            return;
        if (const QWidget* widget = WidgetOf(pointer.capture)) {
            const WindowBounds onScreen = pump_.program.clientBoundsOnScreen(pointer.capture);
            const WindowBounds client = pump_.program.clientBounds(pointer.capture);
            // The window manager may have put the window elsewhere than the model says, so the
            // point goes through the widget. With the client area at 100, 100 on the model's
            // screen and 4, 24 in the widget, 150, 130 becomes 54, 54 in the widget.
            QCursor::setPos(widget->mapToGlobal(wanted + QPoint{client.x - onScreen.x, client.y - onScreen.y}));
        }
    }

    void RaiseActiveChildren() {
        for (const auto& [window, widget] : widgets_) {
            const auto active = widgets_.find(pump_.program.mdiActiveChild(window));
            // The focus shows whether the child was already brought forward, which avoids raising
            // it in each round.
            if (active != widgets_.end() && widget->focusWidget() != active->second.get()) {
                active->second->raise();
                active->second->setFocus();
                widget->update();
            }
        }
    }

    EventPump& pump_;
    bool helpKeyDown_ = false;
    QPoint pointerPut_;
    std::map<WindowHandle, std::unique_ptr<ShownWindow>> widgets_;
};

}  // namespace

void ShownWindow::Refresh() {
    const Window& window = Model();
    setWindowTitle(QString::fromStdString(window.title));
    setCursor(ShapeOf(window.cursor));
    setEnabled(window.enabled);
    // The layout comes before setVisible, so that a new window appears in its proper size.
    Follow(window);
    setVisible(window.show != ShowState::Hidden);
    update();
}

void ShownWindow::closeEvent(QCloseEvent* event) {
    // Qt would hide the widget at once. The program decides instead, when it gets the same command
    // as from a title button.
    event->ignore();
    pump_.Post({handle_, Msg::SysCommand, kScClose});
}

std::unique_ptr<Desktop> MakeDesktop(EventPump& pump) {
    return std::make_unique<QtDesktop>(pump);
}

}  // namespace qv
