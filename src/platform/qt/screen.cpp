// Copies the screen, and lets the person choose a window or an area of it.

#include "platform/qt/screen.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QWidget>

#include "platform/qt/images.h"

namespace qv {
namespace {

// Grab copies the root window into a bitmap, and Select covers the screen with that copy until the
// person has chosen or given up. For the choice of a window, CollectWindows first walks the
// server's window tree, so the Selector itself only compares rectangles. An empty list of windows
// is what tells the Selector that an area is to be dragged. Mouse events pass through PixelOf to
// Follow, which keeps the marked rectangle. End stores the result, hides the widget and wakes the
// pump, so that Run can return.
constexpr int kTrueColourBits = 24;
constexpr int kDeepestWindow = 20;
constexpr int kOutlineThickness = 4;
constexpr int kDashLength = 8;  // The gaps are as long.
constexpr int kLongestSolidSide = 40;

// xcb allocates a reply with malloc and leaves it to the caller to free. It is null when the
// request failed, for example because the window has just been closed.
template <class Reply>
auto Owned(Reply* reply) {
    return std::unique_ptr<Reply, void (*)(void*)>{reply, std::free};
}

xcb_window_t RootOf(xcb_connection_t* server) {
    return xcb_setup_roots_iterator(xcb_get_setup(server)).data->root;
}

// Within its parent; nothing for a window that does not show.
std::optional<gdi::Rect> VisibleBounds(xcb_connection_t* server, xcb_window_t window) {
    const auto state =
        Owned(xcb_get_window_attributes_reply(server, xcb_get_window_attributes(server, window), nullptr));
    if (!state || state->map_state != XCB_MAP_STATE_VIEWABLE || state->_class == XCB_WINDOW_CLASS_INPUT_ONLY)
        return std::nullopt;
    const auto shape = Owned(xcb_get_geometry_reply(server, xcb_get_geometry(server, window), nullptr));
    if (!shape)
        return std::nullopt;
    // X gives the place of the border's outer corner but a size without the border. A window at
    // 10, 20 with a border of 2 and a size of 100 by 50 gives 12, 22, 112, 72.
    const int border = shape->border_width;
    return gdi::Rect{0, 0, shape->width, shape->height}.Moved(shape->x + border, shape->y + border);
}

struct PlacedWindow {
    xcb_window_t id;
    // On the screen and not clipped, since the places of the children count from here.
    gdi::Point origin;
    gdi::Rect visible;
    int depth;
};

// Appends what shows of a window and of those within it, from the back to the front.
void CollectWindows(xcb_connection_t* server, const PlacedWindow& window, std::vector<gdi::Rect>& areas) {
    areas.push_back(window.visible);
    const auto tree = Owned(xcb_query_tree_reply(server, xcb_query_tree(server, window.id), nullptr));
    if (!tree || window.depth == kDeepestWindow)
        return;
    // The server lists children from the bottom of the stack to the top, which gives `areas` its
    // order.
    for (const xcb_window_t child : std::span{xcb_query_tree_children(tree.get()), tree->children_len}) {
        if (const auto inParent = VisibleBounds(server, child)) {
            const gdi::Rect bounds = inParent->Moved(window.origin.x, window.origin.y);
            const gdi::Rect visible = IntersectRect(bounds, window.visible);
            CollectWindows(server, {child, {bounds.left, bounds.top}, visible, window.depth + 1}, areas);
        }
    }
}

// Covers the screen with a copy of it. Without `windows` to choose from, an area is dragged out.
class Selector final : public QWidget {
public:
    Selector(EventPump& pump, const gdi::Bitmap& copy, std::vector<gdi::Rect> windows, gdi::Point cursor)
        : QWidget{nullptr, Qt::X11BypassWindowManagerHint}, pump_{pump}, copy_{copy}, windows_{std::move(windows)} {
        setWindowTitle("Screen Capture");
        setGeometry(screen()->virtualGeometry());
        setCursor(Qt::CrossCursor);
        setMouseTracking(true);
        Follow(cursor);
    }

    std::optional<gdi::Rect> Run() {
        show();
        // A window that bypasses the window manager is not given the focus, so Escape would not
        // arrive without the grab.
        grabKeyboard();
        pump_.RunUntil([this] { return isHidden(); });
        return chosen_;
    }

private:
    gdi::Point PixelOf(const QMouseEvent& event) const {
        const QPoint at = (event.scenePosition() * devicePixelRatio()).toPoint();  // The others are rounded.
        return {std::clamp(at.x(), 0, copy_.Width() - 1), std::clamp(at.y(), 0, copy_.Height() - 1)};
    }

    void Follow(gdi::Point cursor) {
        const gdi::Rect former = marked_;
        // There is no early exit: the last match is the frontmost window. A cursor outside them
        // all leaves the former mark.
        for (const gdi::Rect& window : windows_) {
            if (window.Contains(cursor))
                marked_ = window;
        }
        if (anchor_) {
            marked_ = gdi::Rect{anchor_->x, anchor_->y, cursor.x, cursor.y}.Ordered();
            // Takes in the pixel under the cursor, as the right and bottom edges lie outside a
            // rectangle. From 10, 10 to 12, 15 the mark becomes 10, 10, 13, 16, which is 3 by 6
            // pixels.
            ++marked_.right;
            ++marked_.bottom;
        }
        if (marked_ != former)
            update();
    }

    void End(std::optional<gdi::Rect> chosen) {
        chosen_ = chosen;
        releaseKeyboard();
        hide();
        pump_.Wake();
    }

    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && windows_.empty())
            anchor_ = PixelOf(*event);
    }

    void mouseMoveEvent(QMouseEvent* event) override { Follow(PixelOf(*event)); }

    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::RightButton)
            return End(std::nullopt);
        if (event->button() != Qt::LeftButton)
            return;
        Follow(PixelOf(*event));
        // A click without a drag marks one pixel. That, or an area one pixel wide or high, is
        // dropped, and the person can start again.
        if (!windows_.empty() || (marked_.Width() > 1 && marked_.Height() > 1))
            return End(marked_);
        anchor_.reset();
        marked_ = {};
        update();
    }

    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Escape)
            End(std::nullopt);
    }

    void paintEvent(QPaintEvent*) override {
        QPainter painter{this};
        painter.scale(1 / devicePixelRatio(), 1 / devicePixelRatio());
        painter.drawImage(0, 0, ViewOf(copy_));
        // Difference with white inverts what lies below, so the outline shows on light and dark
        // pixels.
        painter.setCompositionMode(QPainter::CompositionMode_Difference);
        for (const QRect& part : Outline())
            painter.fillRect(part, Qt::white);
    }

    // Thick and dashed round a window, thin round an area.
    QRegion Outline() const {
        const QRect area{marked_.left, marked_.top, marked_.Width(), marked_.Height()};
        const int inset = windows_.empty() ? 1 : kOutlineThickness;
        QRegion outline = QRegion{area} - area.adjusted(inset, inset, -inset, -inset);
        if (windows_.empty())
            return outline;
        // Each strip cuts a gap into the top and the bottom edge at once. For a width of 100 the
        // gaps start at 8, 24, 40, 56 and 72, so the corners stay solid.
        for (int at = kDashLength; area.width() > kLongestSolidSide && at < area.width() - 2 * kDashLength;
             at += 2 * kDashLength)
            outline -= QRect{area.left() + at, area.top(), kDashLength, area.height()};
        for (int at = kDashLength; area.height() > kLongestSolidSide && at < area.height() - 2 * kDashLength;
             at += 2 * kDashLength)
            outline -= QRect{area.left(), area.top() + at, area.width(), kDashLength};
        return outline;
    }

    EventPump& pump_;
    const gdi::Bitmap& copy_;
    std::vector<gdi::Rect> windows_;  // From the back to the front.
    std::optional<gdi::Point> anchor_;
    gdi::Rect marked_;
    std::optional<gdi::Rect> chosen_;
};

}  // namespace

XConnection ConnectToXServer() {
    XConnection server{xcb_connect(nullptr, nullptr), xcb_disconnect};
    // xcb_connect reports a failure through an object that is not null and must still be
    // disconnected, which reset does.
    if (xcb_connection_has_error(server.get()) != 0)
        server.reset();
    return server;
}

gdi::Bitmap XScreen::Grab() {
    const QPixmap grabbed = QGuiApplication::primaryScreen()->grabWindow(RootOf(server_.get()));
    const QImage image = grabbed.toImage().convertToFormat(QImage::Format_RGB32);
    gdi::Bitmap copy{image.width(), image.height(), kTrueColourBits};
    // A QImage has no padding between rows of 32-bit pixels, so one pointer can run through them
    // all.
    const auto* pixels = reinterpret_cast<const gdi::Pixel*>(image.constBits());
    for (gdi::Pixel& pixel : copy.Pixels())
        pixel = *pixels++ | gdi::kOpaque;
    return copy;
}

gdi::Point XScreen::CursorPosition() {
    xcb_connection_t* server = server_.get();
    const auto pointer = Owned(xcb_query_pointer_reply(server, xcb_query_pointer(server, RootOf(server)), nullptr));
    return pointer ? gdi::Point{pointer->root_x, pointer->root_y} : gdi::Point{};
}

std::optional<gdi::Rect> XScreen::Select(const gdi::Bitmap& copy, SelectionMode mode) {
    // PixelOf clamps to the last row and column, which needs at least one of each.
    if (copy.Bounds().IsEmpty())
        return std::nullopt;
    std::vector<gdi::Rect> windows;
    // The root goes in first, with the whole screen. The list is therefore never empty in this
    // mode, and a cursor over no other window marks the screen.
    if (mode == SelectionMode::Window)
        CollectWindows(server_.get(), {RootOf(server_.get()), {}, copy.Bounds(), 0}, windows);
    return Selector{pump_, copy, std::move(windows), CursorPosition()}.Run();
}

}  // namespace qv
