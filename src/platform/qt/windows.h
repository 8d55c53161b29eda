// Shows the windows of the model, other than its dialogs.

#pragma once

#include <QWidget>
#include <memory>

#include "platform/qt/event_pump.h"

namespace qv {

// The widget of one window. It is destroyed while the window still exists.
class ShownWindow : public QWidget {
public:
    // Takes over the window's present state.
    void Refresh();

protected:
    ShownWindow(WindowHandle window, EventPump& pump) : handle_{window}, pump_{pump} {}

    const Window& Model() const { return *pump_.program.getWindow(handle_); }

    const WindowHandle handle_;
    EventPump& pump_;

private:
    // What is particular to the kind of window.
    virtual void Follow(const Window& window) = 0;

    void closeEvent(QCloseEvent* event) override;
};

std::unique_ptr<Desktop> MakeDesktop(EventPump& pump);

}  // namespace qv
