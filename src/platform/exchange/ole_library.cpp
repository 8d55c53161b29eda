// The registered OLE servers, their documents, and the clients that are connected to those.

#include "platform/exchange/ole_library.h"

#include <algorithm>

#include "platform/handle_table.h"
#include "platform/text.h"
#include "platform/window/queue.h"

namespace qv {
namespace {

// Brings OLE servers and clients together through two handle tables, one of servers and one of
// their documents. A document enters by registration or through OleRequestDoc, and OleConnect then
// ties a client and an object to it. Revoking takes entries out of the tables and calls Release on
// what they held, directly or from a posted message. The tables hold plain pointers, so servers,
// documents and clients must stay alive while they are entered.
struct ServerEntry {
    std::string className;
    OleServer* server;
};

// `object` counts only while `client` is set: OleConnect sets both, but OleRevokeObject clears the
// client alone.
struct DocEntry {
    OleServerHandle server;
    std::string name;
    OleServerDoc* document = nullptr;  // Null while its server is still making it.
    OleClient* client = nullptr;
    OleObject* object = nullptr;
};

HandleTable<OleServerHandle, ServerEntry> servers;
HandleTable<OleDocHandle, DocEntry> documents;

// The null handle when no entry matches.
template <class Handle, class Entry>
Handle FindIn(const HandleTable<Handle, Entry>& table, const auto& matches) {
    const auto found = std::ranges::find_if(table.All(), [&](const auto& each) { return matches(each.second); });
    return found == table.All().end() ? Handle{} : found->first;
}

OleServerHandle ServerOfClass(std::string_view className) {
    return FindIn(servers, [&](const ServerEntry& entry) { return EqualsIgnoringCase(entry.className, className); });
}

OleDocHandle AnyDocOf(OleServerHandle server) {
    return FindIn(documents, [&](const DocEntry& entry) { return entry.server == server; });
}

void ReleaseDoc(OleDocHandle handle) {
    // The entry leaves the table before anybody is called, so a call that comes back into the
    // library no longer finds this document. The client hears of the closing while its object is
    // still unreleased, and the document goes last.
    const auto entry = documents.Take(handle);
    if (entry && entry->client) {
        entry->client->CallBack(OleNotification::Closed, *entry->object);
        entry->object->Release();
    }
    if (entry && entry->document)
        entry->document->Release();
}

void ReleaseServer(OleServerHandle handle) {
    // Searches again on each pass, because a Release may itself change the table. The server
    // follows only after its documents.
    while (AnyDocOf(handle) != OleDocHandle{})
        ReleaseDoc(AnyDocOf(handle));
    if (const auto entry = servers.Take(handle))
        entry->server->Release();
}

// A client is not called back from inside its server, which it may itself have called.
OleStatus ReleaseWhenFree(bool hasClient, std::function<void()> release) {
    if (!hasClient) {
        release();
        return OleStatus::Ok;
    }
    const auto procedure = [release = std::move(release)](const Message& message) {
        if (message.id == Msg::Close)
            release();
        return DefWindowProc(message);
    };
    // Posted rather than sent, so the release runs from a later dispatch, when the present calls
    // have returned.
    PostMessage({CreateWindow({.className = "OleRelease", .procedure = procedure}), Msg::Close});
    return OleStatus::WaitForRelease;
}

}  // namespace

OleServer::~OleServer() {
    const OleServerHandle handle = FindIn(servers, [this](const ServerEntry& entry) { return entry.server == this; });
    // Drops the entries without calling Release or the clients, as the server is already being
    // destroyed.
    while (documents.Take(AnyDocOf(handle))) {
    }
    servers.Take(handle);
}

OleServerHandle OleRegisterServer(std::string_view className, OleServer& server) {
    return OleFindServer(className) ? OleServerHandle{} : servers.Add({std::string{className}, &server});
}

OleDocHandle OleRegisterServerDoc(OleServerHandle server, std::string_view name, OleServerDoc& document) {
    return servers.Find(server) ? documents.Add({server, std::string{name}, &document}) : OleDocHandle{};
}

OleStatus OleRevokeServer(OleServerHandle server) {
    if (!servers.Find(server))
        return OleStatus::BadHandle;
    // One connected document is enough to put off the release of the whole server.
    const auto isConnected = [&](const DocEntry& entry) { return entry.server == server && entry.client; };
    // The handle is captured by value, since the release may run after this function has returned.
    return ReleaseWhenFree(FindIn(documents, isConnected) != OleDocHandle{}, [server] { ReleaseServer(server); });
}

OleStatus OleRevokeServerDoc(OleDocHandle document) {
    const DocEntry* entry = documents.Find(document);
    return entry ? ReleaseWhenFree(entry->client != nullptr, [document] { ReleaseDoc(document); })
                 : OleStatus::BadHandle;
}

void OleRevokeObject(const OleClient& client) {
    if (DocEntry* entry =
            documents.Find(FindIn(documents, [&](const DocEntry& each) { return each.client == &client; }))) {
        // Cleared before the release, so that ReleaseDoc will neither call this client nor release
        // the object a second time.
        entry->client = nullptr;
        entry->object->Release();
    }
}

OleStatus OleSavedServerDoc(OleDocHandle document) {
    const DocEntry* entry = documents.Find(document);
    if (!entry)
        return OleStatus::BadHandle;
    if (entry->client)
        entry->client->CallBack(OleNotification::Saved, *entry->object);
    return OleStatus::Ok;
}

OleServer* OleFindServer(std::string_view className) {
    const ServerEntry* entry = servers.Find(ServerOfClass(className));
    return entry ? entry->server : nullptr;
}

OleServerDoc* OleFindServerDoc(std::string_view name) {
    const DocEntry* entry = documents.Find(FindIn(documents, [&](const DocEntry& each) { return each.name == name; }));
    return entry ? entry->document : nullptr;
}

OleStatus OleRequestDoc(std::string_view className, const OleDocRequest& request, OleServerDoc*& document) {
    OleServer* server = OleFindServer(className);
    if (!server)
        return OleStatus::BadHandle;
    // Entered before the request, because the server is given the handle while it makes the
    // document. Until then the entry has a server but no document.
    const OleDocHandle handle = documents.Add({ServerOfClass(className), {}});
    const OleStatus status = request(*server, handle, document);
    // Found again rather than kept from before, as the request may have changed the table. After a
    // failure the entry is taken out.
    if (DocEntry* entry = documents.Find(handle); entry && status == OleStatus::Ok)
        entry->document = document;
    else
        documents.Take(handle);
    return status;
}

OleObject* OleConnect(const OleServerDoc& document, OleClient& client) {
    DocEntry* entry =
        documents.Find(FindIn(documents, [&](const DocEntry& each) { return each.document == &document; }));
    if (!entry)
        return nullptr;
    // A document has room for one client, so a later connection takes the place of the earlier.
    entry->client = &client;
    return entry->object = &entry->document->GetObject(client);
}

}  // namespace qv
