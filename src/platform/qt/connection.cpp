// Starts Qt on the display, and shares the clipboard with its other programs.

#include "platform/qt/connection.h"

#include <QApplication>
#include <QClipboard>
#include <QIcon>
#include <QMimeData>
#include <QPluginLoader>
#include <QPointer>
#include <clocale>
#include <cstdio>

#include "platform/qt/dialogs.h"
#include "platform/qt/frame_icon.h"
#include "platform/qt/screen.h"
#include "platform/qt/windows.h"

namespace qv {
namespace {

// Data that is made when another program asks for it.
class PromisedData final : public QMimeData {
public:
    PromisedData(const std::vector<std::string>& mimeTypes, ClipboardOffer& offer, EventPump& pump)
        : offer_{offer}, pump_{pump} {
        for (const std::string& type : mimeTypes)
            types_.append(QString::fromStdString(type));
    }

    QStringList formats() const override { return types_; }

private:
    QVariant retrieveData(const QString& type, QMetaType) const override {
        if (!types_.contains(type))
            return {};
        pump_.Wake();  // Rendering posts messages.
        const ByteVector file = offer_.Render(type.toStdString());
        return QByteArray{reinterpret_cast<const char*>(file.data()), std::ssize(file)};
    }

    QStringList types_;
    ClipboardOffer& offer_;
    EventPump& pump_;
};

class QtClipboard final : public SystemClipboard, private QObject {
public:
    explicit QtClipboard(EventPump& pump) : pump_{pump} {}

    void Announce(const std::vector<std::string>& mimeTypes, ClipboardOffer& offer) override {
        disconnect(watch_);
        if (mimeTypes.empty())
            return Withdraw();
        data_ = new PromisedData{mimeTypes, offer, pump_};
        // Qt deletes the data when another program takes the clipboard.
        watch_ = connect(data_, &QObject::destroyed, this, [this, &offer] {
            pump_.Defer([this, &offer] {
                if (!data_)
                    offer.Displaced();
            });
        });
        QGuiApplication::clipboard()->setMimeData(data_);
    }

private:
    void Withdraw() const {
        if (data_)
            QGuiApplication::clipboard()->clear();
    }

    EventPump& pump_;
    QPointer<QMimeData> data_;
    QMetaObject::Connection watch_;
};

class QtConnection final : public DisplayConnection {
public:
    QtConnection(const ProgramCalls& calls, XConnection server) : pump_{calls}, screen_{pump_, std::move(server)} {
        std::setlocale(LC_ALL, "C");  // Qt has set the user's, in which numbers may be written with a comma.
        QApplication::setQuitOnLastWindowClosed(false);
        QApplication::setWindowIcon(ProgramIcon());
    }

    Desktop& Windows() override { return *windows_; }
    DialogDisplay& Dialogs() override { return *dialogs_; }
    SystemClipboard& Clipboard() override { return clipboard_; }
    RealScreen& Screen() override { return screen_; }
    void RingBell() override { QApplication::beep(); }

private:
    std::array<std::string, 3> words_{"qvimport", "-platform", "xcb"};
    std::array<char*, 4> arguments_{words_[0].data(), words_[1].data(), words_[2].data(), nullptr};
    int argumentCount_ = static_cast<int>(words_.size());

    EventPump pump_;  // As the application ends, a clipboard manager may still ask for the data.
    QApplication application_{argumentCount_, arguments_.data()};
    XScreen screen_;
    QtClipboard clipboard_{pump_};
    std::unique_ptr<Desktop> windows_ = MakeDesktop(pump_);
    std::unique_ptr<DialogDisplay> dialogs_ = MakeDialogDisplay(pump_);
};

// Qt's warnings are about its surroundings, and mean nothing to the user of this program.
void PrintFailuresOnly(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "%s\n", qUtf8Printable(text));
}

}  // namespace

// Qt aborts the process when it lacks the display or its plug-in for it, so both are tried first.
std::unique_ptr<DisplayConnection> MakeConnection(const ProgramCalls& calls) {
    XConnection server = ConnectToXServer();
    if (!server || !QPluginLoader{"platforms/libqxcb"}.load())
        return nullptr;
    qInstallMessageHandler(PrintFailuresOnly);
    return std::make_unique<QtConnection>(calls, std::move(server));
}

}  // namespace qv
