// Shows a window's pixels, and turns the mouse, the keys and the scroll bars into its messages.

#include "platform/qt/viewer.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionTitleBar>

#include "platform/qt/images.h"

namespace qv {
namespace {

// Viewer paints the bitmap that the program keeps for a window, and turns what Qt reports into
// messages for that window. Input goes out through Post and Defer of the pump, and the results
// come back when Refresh calls Follow, which lays out the widget and its scroll bars from the
// model. The model thus decides on bounds and scroll positions, and the widgets ask it for
// changes. ChildViewer draws a frame around this and keeps the presses outside the client area for
// itself, as title buttons or as the start of a drag.
constexpr QSize kLeastChildSize{4 * kIconSide, kFrameHeight};

constexpr std::pair<Qt::Key, Key> kKeys[] = {
    {Qt::Key_Backspace, Key::Backspace}, {Qt::Key_Return, Key::Return}, {Qt::Key_Enter, Key::Return},
    {Qt::Key_Control, Key::Control},     {Qt::Key_Escape, Key::Escape}, {Qt::Key_PageUp, Key::PageUp},
    {Qt::Key_PageDown, Key::PageDown},   {Qt::Key_End, Key::End},       {Qt::Key_Home, Key::Home},
    {Qt::Key_Left, Key::Left},           {Qt::Key_Up, Key::Up},         {Qt::Key_Right, Key::Right},
    {Qt::Key_Down, Key::Down},           {Qt::Key_F1, Key::F1},
};

constexpr std::pair<QStyle::SubControl, WParam> kTitleButtons[] = {
    {QStyle::SC_TitleBarMinButton, kScMinimize},
    {QStyle::SC_TitleBarMaxButton, kScMaximize},
    {QStyle::SC_TitleBarNormalButton, kScRestore},
    {QStyle::SC_TitleBarCloseButton, kScClose},
};

QRect ToQt(WindowBounds bounds) {
    return {bounds.x, bounds.y, bounds.width, bounds.height};
}

ScrollRequest RequestOf(int action) {
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub: return ScrollRequest::LineUp;
    case QAbstractSlider::SliderSingleStepAdd: return ScrollRequest::LineDown;
    case QAbstractSlider::SliderPageStepSub: return ScrollRequest::PageUp;
    case QAbstractSlider::SliderPageStepAdd: return ScrollRequest::PageDown;
    // A thumb that was dragged and let go arrives here as SliderMove.
    default: return ScrollRequest::ThumbPosition;
    }
}

void Place(QScrollBar& bar, const WindowScrollBar& state, QRect place) {
    bar.setGeometry(place);
    bar.setRange(state.minimum, state.maximum);
    // A thumb that is being held is not pulled away from the mouse. setValue triggers no action,
    // so placing the bar sends no scroll message back.
    if (!bar.isSliderDown())
        bar.setValue(state.position);
    bar.setVisible(state.shown);
}

// The client area and the scroll bars.
class Viewer : public ShownWindow {
public:
    Viewer(WindowHandle window, EventPump& pump, QWidget* parent) : ShownWindow{window, pump} {
        setParent(parent);
        setMouseTracking(true);
        setFocusPolicy(Qt::StrongFocus);
        setAttribute(Qt::WA_NoMousePropagation);
        Connect(horizontal_, Msg::HScroll);
        Connect(vertical_, Msg::VScroll);
    }

protected:
    QRect Client() const { return ToQt(pump_.program.clientBounds(handle_)); }

    void RequestBounds(QRect bounds) {
        // Runs later, from the pump. The handle and the program are captured but not the widget,
        // which may be gone by then.
        pump_.Defer([&program = pump_.program, window = handle_, bounds] {
            program.moveWindow(window, {bounds.x(), bounds.y(), bounds.width(), bounds.height()});
        });
    }

    void paintEvent(QPaintEvent*) override {
        QPainter painter{this};
        painter.setClipRect(Client());
        painter.fillRect(Client(), Model().className == kMdiClientClass ? palette().dark() : QBrush{Qt::white});
        if (const gdi::Bitmap* pixels = pump_.program.windowPixels(handle_))
            painter.drawImage(Client().topLeft(), ViewOf(*pixels));
    }

    // Double clicks come here too, because QWidget hands them on as presses. Only the type of the
    // event tells them apart.
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() == Qt::RightButton)
            PostMouse(Msg::RButtonDown, *event);
        else if (event->button() == Qt::LeftButton)
            PostMouse(event->type() == QEvent::MouseButtonDblClick ? Msg::LButtonDoubleClick : Msg::LButtonDown,
                      *event);
    }

    void mouseMoveEvent(QMouseEvent* event) override { PostMouse(Msg::MouseMove, *event); }

    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton)
            PostMouse(Msg::LButtonUp, *event);
    }

private:
    // The thumb stays where it is until the window's procedure moves it.
    void Connect(QScrollBar& bar, Msg id) {
        // Without tracking, a dragged thumb triggers its action once, when it is let go, and not
        // at each step on the way.
        bar.setTracking(false);
        connect(&bar, &QScrollBar::actionTriggered, [this, &bar, id](int action) {
            const ScrollRequest request = RequestOf(action);
            pump_.Post({handle_, id, static_cast<WParam>(request), MakeLParam(bar.sliderPosition(), 0)});
            // Qt takes the slider position as the new value once this handler returns, so a step
            // is undone here, after its message was made. With the value at 10 and a step of 1,
            // the message carries 11 and the bar goes back to 10.
            if (request != ScrollRequest::ThumbPosition)
                bar.setSliderPosition(bar.value());
        });
    }

    // Where a window lies on the screen is left to the window manager.
    void Follow(const Window& window) override {
        // The wanted size is noted before the resize, so that resizeEvent finds nothing new and
        // does not send it back to the model. If the person makes the window 500 wide, resizeEvent
        // notes that first, and the model's answer of 500 causes no further resize here.
        if (parentWidget())
            setGeometry(ToQt(window.bounds));
        else if (const QSize wanted = ToQt(window.bounds).size(); wanted != reportedSize_)
            resize(reportedSize_ = wanted);
        const QRect client = Client();
        const int room = window.show == ShowState::Minimized ? 0 : kScrollBarRoom;
        // QRect's bottom and right are the last pixels inside, so one more gives the first row or
        // column beyond the client area.
        Place(horizontal_, window.horizontalBar, {client.left(), client.bottom() + 1, client.width(), room});
        Place(vertical_, window.verticalBar, {client.right() + 1, client.top(), room, client.height()});
    }

    void resizeEvent(QResizeEvent*) override {
        // The exchange notes the new size in any case. A widget with a parent gets its size from
        // the model and has nothing to report.
        if (!parentWidget() && std::exchange(reportedSize_, size()) != size())
            RequestBounds({ToQt(Model().bounds).topLeft(), size()});
    }

    void PostMouse(Msg id, const QMouseEvent& event) {
        const PointerState& pointer = pump_.program.currentPointer();
        // A release, or a move with a button held, counts even outside the client area, so that
        // the window sees the end of a drag that left it.
        const bool dragging = id == Msg::LButtonUp || (id == Msg::MouseMove && event.buttons() != Qt::NoButton);
        if (!dragging && !Client().contains(event.pos()))
            return;
        QPoint at = event.pos() - Client().topLeft();
        if (pointer.clip) {
            // The clip is in screen coordinates and the message in client ones. With the client
            // area at 100, 50 on the screen, a clip at 120, 60 of 200 by 100 allows 20 to 219
            // across and 10 to 109 down, so 300, 5 becomes 219, 10.
            const QPoint origin = ToQt(pump_.program.clientBoundsOnScreen(handle_)).topLeft();
            const QRect limit = ToQt(*pointer.clip).translated(-origin);
            // Left and top are applied last and win if the clip is empty, a case that std::clamp
            // does not allow.
            at = {std::max(limit.left(), std::min(at.x(), limit.right())),
                  std::max(limit.top(), std::min(at.y(), limit.bottom()))};
        }
        pump_.Post({handle_, id, 0, MakeLParam(at.x(), at.y())});
    }

    void PostKey(Msg id, const QKeyEvent& event) {
        // A key that is not in the table sends nothing.
        for (const auto& [qtKey, key] : kKeys) {
            if (event.key() == qtKey)
                pump_.Post({handle_, id, static_cast<WParam>(key)});
        }
    }

    void keyPressEvent(QKeyEvent* event) override { PostKey(Msg::KeyDown, *event); }
    void keyReleaseEvent(QKeyEvent* event) override { PostKey(Msg::KeyUp, *event); }

    // Members are destroyed before the QWidget base, so the bars have left their parent by the
    // time it deletes its children.
    QScrollBar horizontal_{Qt::Horizontal, this};
    QScrollBar vertical_{Qt::Vertical, this};
    QSize reportedSize_;  // What the widget and the model last agreed on.
};

// Adds the frame of an MDI child: its title moves it, and its edge sizes it.
class ChildViewer final : public Viewer {
public:
    using Viewer::Viewer;

private:
    struct Drag {
        QPoint start;  // On the screen.
        // As it was when the button went down. The whole drag is reckoned from here.
        QRect bounds;
        bool moves = false;
    };

    // Painting and hit testing both start from this, so a button is hit where it is drawn.
    QStyleOptionTitleBar TitleBar() const {
        QStyleOptionTitleBar bar;
        bar.initFrom(this);
        bar.rect = {kFrameThickness, kFrameThickness, width() - kFrameWidth, kTitleHeight};
        bar.text = windowTitle();
        bar.icon = windowIcon();
        bar.titleBarFlags = Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint;
        bar.titleBarState = Model().show == ShowState::Maximized ? Qt::WindowMaximized : Qt::WindowNoState;
        const bool active = pump_.program.mdiActiveChild(Model().parent) == handle_;
        bar.state.setFlag(QStyle::State_Active, active);
        bar.titleBarState |= active ? QStyle::State_Active : QStyle::State_None;
        return bar;
    }

    void paintEvent(QPaintEvent* event) override {
        // The painter of the frame must have ended before the base class opens its own, as a
        // widget takes one painter at a time. That is why the frame has a method to itself.
        PaintFrame();
        Viewer::paintEvent(event);
    }

    void PaintFrame() {
        QPainter painter{this};
        painter.fillRect(rect(), palette().window());
        painter.setPen(palette().color(QPalette::Shadow));
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
        const QStyleOptionTitleBar bar = TitleBar();
        style()->drawComplexControl(QStyle::CC_TitleBar, &bar, &painter, this);
    }

    void mousePressEvent(QMouseEvent* event) override {
        pump_.Defer([&program = pump_.program, window = handle_] { program.mdiActivate(window); });
        // Comes before the other tests, so a press anywhere on a minimized child restores it.
        if (Model().show == ShowState::Minimized)
            return pump_.Post({handle_, Msg::SysCommand, kScRestore});
        if (Client().contains(event->pos()))
            return Viewer::mousePressEvent(event);
        const QStyleOptionTitleBar bar = TitleBar();
        const QStyle::SubControl hit = style()->hitTestComplexControl(QStyle::CC_TitleBar, &bar, event->pos(), this);
        for (const auto& [button, command] : kTitleButtons) {
            if (hit == button)
                return pump_.Post({handle_, Msg::SysCommand, command});
        }
        // A press above the client area moves the child, and one beside or below it sizes the
        // child. A maximized child does neither.
        if (Model().show == ShowState::Normal)
            drag_ = {event->globalPosition().toPoint(), geometry(), event->pos().y() < Client().top()};
    }

    void mouseMoveEvent(QMouseEvent* event) override {
        if (!drag_)
            return Viewer::mouseMoveEvent(event);
        // Reckoned on the screen from the start of the drag, since the widget itself moves under
        // the mouse. While sizing, nothing happens until the release.
        if (drag_->moves)
            RequestBounds(drag_->bounds.translated(event->globalPosition().toPoint() - drag_->start));
    }

    // A new size has the picture rendered again, so it is asked for only once.
    void mouseReleaseEvent(QMouseEvent* event) override {
        const std::optional<Drag> drag = std::exchange(drag_, std::nullopt);
        if (!drag)
            return Viewer::mouseReleaseEvent(event);
        const QPoint by = event->globalPosition().toPoint() - drag->start;
        // The top left corner stays. A child of 300 by 200 dragged by 20, -30 asks for 320 by 170,
        // unless the least size is larger. A press without movement asks for nothing.
        const QSize size = (drag->bounds.size() + QSize{by.x(), by.y()}).expandedTo(kLeastChildSize);
        if (!drag->moves && !by.isNull())
            RequestBounds({drag->bounds.topLeft(), size});
    }

    std::optional<Drag> drag_;
};

}  // namespace

std::unique_ptr<ShownWindow> MakeViewer(WindowHandle window, EventPump& pump, QWidget* parent) {
    // The window must exist, as the result of getWindow is used unchecked.
    if (pump.program.getWindow(window)->kind == WindowKind::MdiChild)
        return std::make_unique<ChildViewer>(window, pump, parent);
    return std::make_unique<Viewer>(window, pump, parent);
}

}  // namespace qv
