// Draws the icon and the percentage, and runs the system menu.

#include "platform/qt/frame_icon.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QSystemTrayIcon>
#include <utility>

namespace qv {
namespace {

// Stands in for a minimised frame with a small window and, where there is one, a tray icon. Follow
// takes over the frame's progress, and Picture draws the percentage if there is progress and the
// emblem if not. The mouse, the keyboard and the tray all open the same SystemMenu, which is
// filled anew from the frame's items each time it is about to show. A chosen command is posted to
// the frame, so its window procedure does not run inside the menu's handler.
constexpr int kGrid = 64;  // The drawings are made on a square of this side.
constexpr int kShownSide = 48;
constexpr int kMargin = 10;
constexpr int kIconSides[] = {16, 24, 32, 48, 64, 128};

// A landscape, and an arrow that leads into it.
void DrawEmblem(QPainter& painter) {
    constexpr QRgb kSky = 0x2F7FD0;
    constexpr QRgb kSun = 0xFFD54A;
    constexpr QRgb kHills = 0x7CCB6B;
    constexpr QRgb kInk = 0x1B3350;
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor{kInk});
    painter.drawRoundedRect(QRect{11, 4, 52, 50}, 5, 5);
    painter.fillRect(QRect{15, 8, 44, 42}, QColor{kSky});
    painter.setBrush(QColor{kSun});
    painter.drawEllipse(QPoint{48, 19}, 6, 6);
    painter.setBrush(QColor{kHills});
    painter.drawPolygon(QPolygon{{15, 50}, {15, 40}, {30, 21}, {42, 38}, {49, 31}, {59, 43}, {59, 50}});
    painter.setPen(QPen{QColor{kInk}, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin});
    painter.setBrush(Qt::white);
    painter.drawPolygon(QPolygon{{2, 42}, {17, 42}, {17, 34}, {33, 48}, {17, 62}, {17, 54}, {2, 54}});
}

void DrawProgress(QPainter& painter, IconProgress progress) {
    constexpr int kTextHeight = 21;
    const QPalette colours;
    const QRect box{1, 1, kGrid - 2, kGrid - 2};
    // The box is 62 units wide, so 50 percent fills 31 of them. The clamp keeps the bar inside the
    // box, while the text below shows the number as it was given.
    const QRect filled{box.left(), box.top(), box.width() * std::clamp(progress.percent, 0, 100) / 100, box.height()};
    QFont font;
    font.setPixelSize(kTextHeight);
    painter.setFont(font);
    painter.setPen(colours.color(QPalette::Dark));
    painter.setBrush(colours.button());
    painter.drawRect(box);
    // Red goes beneath the text, which stays readable on it.
    if (progress.fill == IconProgress::Fill::Red)
        painter.fillRect(filled, Qt::red);
    painter.setPen(colours.color(QPalette::ButtonText));
    painter.drawText(box, Qt::AlignCenter, QString{"%1%"}.arg(progress.percent));
    // The difference with white inverts what is already there, so this fill must come after the
    // text: box and digits both change colour in the filled part.
    painter.setCompositionMode(QPainter::CompositionMode_Difference);
    if (progress.fill == IconProgress::Fill::Inverted)
        painter.fillRect(filled, Qt::white);
}

QPixmap Picture(int side, const std::optional<IconProgress>& progress) {
    QPixmap picture{side, side};
    picture.fill(Qt::transparent);
    QPainter painter{&picture};
    painter.setRenderHint(QPainter::Antialiasing);
    // Maps the 64 units of the drawing to the whole picture, so at a side of 16 four units make
    // one pixel.
    painter.setWindow(0, 0, kGrid, kGrid);
    if (progress)
        DrawProgress(painter, *progress);
    else
        DrawEmblem(painter);
    return picture;
}

class SystemMenu final : public QMenu {
public:
    SystemMenu(WindowHandle frame, EventPump& pump, bool& helpKeyDown)
        : frame_{frame}, pump_{pump}, helpKeyDown_{helpKeyDown} {
        setWindowTitle("System Menu");
        connect(this, &QMenu::aboutToShow, [this] { Fill(); });
    }

private:
    void Fill() {
        // The frame hears of the menu before its items are read, so changes that its window
        // procedure makes to them now are shown.
        pump_.program.dispatchMessage({frame_, Msg::InitMenuPopup});
        clear();
        for (const MenuItem& item : pump_.program.getWindow(frame_)->systemMenu) {
            if (item.command == 0)
                addSeparator();
            else
                AddCommand(item);
        }
    }

    void AddCommand(const MenuItem& item) {
        QAction* action = addAction(QString::fromStdString(item.text));
        // Only a checked item is checkable; a click on any other then does not put a tick on it.
        action->setCheckable(item.checked);
        action->setChecked(item.checked);
        // The command is copied, because the item may be gone by the time the action is triggered.
        connect(action, &QAction::triggered, [this, command = item.command] {
            pump_.Post({frame_, Msg::SysCommand, command});
        });
    }

    void keyPressEvent(QKeyEvent* event) override {
        // Remembered before the menu is hidden, since it has no active action afterwards.
        QAction* highlighted = activeAction();
        if (event->key() != Qt::Key_F1 || !highlighted)
            return QMenu::keyPressEvent(event);
        // F1 on an entry asks for help with it. The flag is shared with whoever made the menu and
        // is set only while the frame handles EnterIdle, so that its procedure can find the key
        // down. The entry is then triggered as if it had been chosen, and its command follows as a
        // posted message.
        helpKeyDown_ = true;
        pump_.program.dispatchMessage({frame_, Msg::EnterIdle, kIdleInMenu});
        helpKeyDown_ = false;
        hide();
        highlighted->trigger();
    }

    WindowHandle frame_;
    EventPump& pump_;
    bool& helpKeyDown_;
};

class FrameIcon final : public ShownWindow {
public:
    FrameIcon(WindowHandle frame, EventPump& pump, bool& helpKeyDown)
        : ShownWindow{frame, pump}, menu_{frame, pump, helpKeyDown} {
        // With CustomizeWindowHint the window gets only the title and the close button that are
        // named here.
        setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
        // Appearing must not take the focus from the window in use.
        setAttribute(Qt::WA_ShowWithoutActivating);
        // The tray icon does not own the menu. As menu_ is declared before tray_, it is destroyed
        // after it.
        tray_.setContextMenu(&menu_);
        connect(&tray_, &QSystemTrayIcon::activated, [this](QSystemTrayIcon::ActivationReason reason) {
            // A plain click opens the menu here; the context click is already served by
            // setContextMenu.
            if (reason == QSystemTrayIcon::Trigger)
                menu_.popup(QCursor::pos());
        });
    }

private:
    void Follow(const Window& frame) override {
        progress_ = frame.progress;
        const QSize title = fontMetrics().size(0, windowTitle());
        // A title 30 wide and 16 high gives a window of 68 by 84: the picture is wider than the
        // title, and the margin counts on both sides.
        setFixedSize(std::max(title.width(), kShownSide) + 2 * kMargin, kShownSide + title.height() + 2 * kMargin);
        if (hasTray_) {
            tray_.setIcon(Picture(kGrid, progress_));
            tray_.setToolTip(windowTitle());
            tray_.show();
        }
    }

    void paintEvent(QPaintEvent*) override {
        QPainter painter{this};
        const QRect place{(width() - kShownSide) / 2, kMargin, kShownSide, kShownSide};
        // Drawn at the screen's own resolution: at a ratio of 2 the picture has 96 pixels for its
        // 48 units and stays sharp.
        painter.drawPixmap(place, Picture(qRound(kShownSide * devicePixelRatio()), progress_));
        painter.drawText(rect().adjusted(0, place.bottom(), 0, 0), Qt::AlignCenter, windowTitle());
    }

    void mouseReleaseEvent(QMouseEvent* event) override { menu_.popup(event->globalPosition().toPoint()); }

    // A key held down since a dialog took it comes here once the dialog has closed: it was meant for the dialog. The
    // display repeats a held key as a release and a press of the same moment, and the press is marked as a repeat only
    // when both arrived together, so the last release is kept to know the press that belongs to it.
    void keyReleaseEvent(QKeyEvent* event) override { released_ = {event->key(), event->timestamp()}; }

    void keyPressEvent(QKeyEvent* event) override {
        // If Return is released and pressed with the same timestamp, the press is ignored; with a
        // later timestamp it opens the menu.
        const bool repeated = event->isAutoRepeat() || released_ == KeyMoment{event->key(), event->timestamp()};
        if (repeated || QApplication::activeModalWidget())
            return;
        if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Menu)
            menu_.popup(mapToGlobal(rect().center()));
    }

    using KeyMoment = std::pair<int, quint64>;

    SystemMenu menu_;
    KeyMoment released_;
    QSystemTrayIcon tray_;
    // Looked up once, when the window is made; a tray that appears later is not used.
    bool hasTray_ = QSystemTrayIcon::isSystemTrayAvailable();
    std::optional<IconProgress> progress_;
};

}  // namespace

// Each size is drawn on its own instead of being scaled from another. Pixmaps need the application
// object to exist first.
QIcon ProgramIcon() {
    QIcon icon;
    for (const int side : kIconSides)
        icon.addPixmap(Picture(side, std::nullopt));
    return icon;
}

std::unique_ptr<ShownWindow> MakeFrameIcon(WindowHandle frame, EventPump& pump, bool& helpKeyDown) {
    return std::make_unique<FrameIcon>(frame, pump, helpKeyDown);
}

}  // namespace qv
