// The library through which OLE 1 servers and their clients meet, within one process.

#pragma once

#include <functional>
#include <string_view>

#include "platform/exchange/clipboard.h"

namespace qv {

enum class OleStatus : std::uint8_t {
    Ok,
    WaitForRelease,  // Release will be called when messages are next dispatched.
    BadHandle,
    NoMemory,
    Aborted,
    BadFormat,
    CannotSetPalette,
    CannotCreate,
    CannotOpen,
    CannotExecute,
    CannotDoVerb,
};

enum class OleNotification : std::uint8_t { Changed, Saved, Closed };

enum class OleServerHandle : std::uint16_t {};
enum class OleDocHandle : std::uint16_t {};

class OleObject;

class OleClient {
public:
    virtual void CallBack(OleNotification notification, OleObject& object) = 0;

protected:
    ~OleClient() = default;
};

// A server's objects, documents and the server itself override only what they support.
class OleObject {
public:
    virtual OleObject* QueryProtocol(std::string_view protocol) = 0;
    virtual void Release() = 0;
    virtual OleStatus Show(bool takeFocus) = 0;
    virtual OleStatus DoVerb(int verb, bool show, bool takeFocus) = 0;
    virtual OleStatus GetData(ClipFormat format, ClipData& data) = 0;
    virtual OleStatus SetData(ClipFormat format, const ClipData& data) = 0;
    virtual OleStatus SetTargetDevice(Bytes) { return OleStatus::Ok; }
    virtual OleStatus SetBounds(gdi::Rect) { return OleStatus::Ok; }

    // ClipFormat::None starts the list and ends it.
    virtual ClipFormat EnumFormats(ClipFormat previous) = 0;
    virtual OleStatus SetColorScheme(const gdi::Colours&) { return OleStatus::CannotSetPalette; }

protected:
    ~OleObject() = default;
};

class OleServerDoc {
public:
    virtual OleStatus Save() { return OleStatus::Ok; }
    virtual OleStatus Close() = 0;
    virtual OleStatus SetHostNames(std::string_view clientName, std::string_view documentName) = 0;
    virtual OleStatus SetDocDimensions(gdi::Rect) { return OleStatus::Ok; }
    virtual OleObject& GetObject(OleClient& client) = 0;
    virtual void Release() = 0;
    virtual OleStatus SetColorScheme(const gdi::Colours&) { return OleStatus::CannotSetPalette; }
    virtual OleStatus Execute(std::string_view) { return OleStatus::CannotExecute; }

protected:
    ~OleServerDoc() = default;
};

class OleServer {
public:
    // Each makes the document that the library will know by `handle`.
    virtual OleStatus Open(OleDocHandle handle, std::string_view path, OleServerDoc*& document) = 0;
    virtual OleStatus Create(OleDocHandle handle, OleServerDoc*& document) = 0;
    virtual OleStatus CreateFromTemplate(OleDocHandle handle, OleServerDoc*& document) = 0;
    virtual OleStatus Edit(OleDocHandle handle, OleServerDoc*& document) = 0;

    virtual OleStatus Exit() = 0;
    virtual void Release() = 0;
    virtual OleStatus Execute(std::string_view) { return OleStatus::CannotExecute; }

protected:
    // The library forgets the server and its documents.
    ~OleServer();
};

// For servers. Both registrations give the null handle when they fail; a class has one server.
OleServerHandle OleRegisterServer(std::string_view className, OleServer& server);
OleDocHandle OleRegisterServerDoc(OleServerHandle server, std::string_view name, OleServerDoc& document);

// What is revoked is released, with all that is in it: at once, or later when a client must first hear that it has
// closed.
OleStatus OleRevokeServer(OleServerHandle server);
OleStatus OleRevokeServerDoc(OleDocHandle document);
void OleRevokeObject(const OleClient& client);

OleStatus OleSavedServerDoc(OleDocHandle document);

// For clients. Null when nothing of that name is registered.
OleServer* OleFindServer(std::string_view className);
OleServerDoc* OleFindServerDoc(std::string_view name);

// `request` calls one of the server's four methods that make a document.
using OleDocRequest = std::function<OleStatus(OleServer&, OleDocHandle, OleServerDoc*&)>;
OleStatus OleRequestDoc(std::string_view className, const OleDocRequest& request, OleServerDoc*& document);

// The client must last until it is revoked or its document is released. Null for an unknown document.
OleObject* OleConnect(const OleServerDoc& document, OleClient& client);

}  // namespace qv
