// The server, its documents and their objects.

#include "app/exchange/ole_server.h"

#include <algorithm>
#include <list>
#include <set>

#include "app/exchange/clip_data.h"
#include "app/job.h"
#include "app/messages.h"
#include "base/path.h"
#include "display/view_queries.h"
#include "platform/exchange/ole_library.h"
#include "platform/home.h"
#include "platform/profile.h"
#include "platform/scoped_value.h"
#include "platform/window/mdi.h"
#include "platform/window/queue.h"

namespace qv {
namespace {

// Lets OLE clients embed, link and fetch pictures. ImageServer answers the library's requests with
// an ImageDoc, which in turn hands out one ImageObject; they share a Host, which ties them to the
// frame and the engine. Data is exchanged with whatever Document is current in the engine, not
// with one bound to the ImageDoc. The functions at the end start and revoke the server and pass
// changes on to the client of the latest ImageDoc. They find a server only after OleServerInit has
// succeeded.
constexpr std::string_view kProtocol = "StdFileEditing";
// The number matches the key verb\0 that OleRegDbSetup writes.
constexpr int kPrimaryVerb = 0;

// What the server, its documents and their objects share.
struct Host {
    Engine& engine;
    // Set through OleDocSetChanged and cleared when a Document is adopted.
    bool changed = false;
    // True while Show runs, so that OleDocSetChanged ignores what bringing up the frame sets off.
    bool showing = false;
    // Documents opened for a client or handed to one. The weak references keep none of them alive,
    // and ordering by owner stays valid after a Document has gone.
    std::set<std::weak_ptr<Document>, std::owner_less<>> served{};

    DocumentPtr Current() const { return DocCurrent(engine.documents); }

    bool FrameIsVisible() const {
        const Window* frame = GetWindow(engine.frame);
        return frame && frame->show != ShowState::Hidden;
    }

    void BringUpFrame() const {
        // Only a minimised or hidden frame is shown as Normal. One that is already up just gets
        // the focus, so a maximised frame keeps its size.
        if (IsIconic(engine.frame) || !FrameIsVisible())
            ShowWindow(engine.frame, ShowState::Normal);
        else
            SetFocus(engine.frame);
    }

    // Makes a Document that has just been opened the current one.
    void Adopt(const DocumentPtr& document) {
        // SendMessage returns only after the frame has handled the message, so the selection and
        // the name must be in place before it. The flag is cleared last, which also wipes a change
        // marked during that handling.
        engine.documents.selected = document;
        SendMessage({.window = engine.frame, .id = kUmDocOpened, .text = document->sourceName});
        served.insert(document);
        changed = false;
    }

    void CloseCurrentIfServed() {
        // Erasing makes this work once for each Document. One that was never served, such as a
        // picture the user opened alone, stays open.
        if (served.erase(Current()) != 0)
            PostMessage({engine.frame, Msg::Command, kCloseCommand});
    }
};

// Stands for the picture towards one client. After Release the client pointer is null, and
// notifying or revoking does nothing. The Host must outlive it, which holds because ImageServer
// owns both the Host and the documents that contain these objects.
class ImageObject final : public OleObject {
public:
    ImageObject(Host& host, OleClient& client) : host_{host}, client_{&client} {}

    OleObject* QueryProtocol(std::string_view protocol) override { return protocol == kProtocol ? this : nullptr; }
    void Release() override { client_ = nullptr; }

    OleStatus Show(bool takeFocus) override {
        const ScopedValue showing{host_.showing, true};
        host_.BringUpFrame();
        if (takeFocus)
            SetFocus(host_.engine.frame);
        return OleStatus::Ok;
    }

    OleStatus DoVerb(int verb, bool show, bool takeFocus) override {
        if (verb != kPrimaryVerb)
            return OleStatus::CannotDoVerb;
        // Without `show` the verb succeeds and does nothing.
        return show ? Show(takeFocus) : OleStatus::Ok;
    }

    OleStatus GetData(ClipFormat format, ClipData& data) override {
        const DocumentPtr document = host_.Current();
        if (!document || std::ranges::count(Formats(), format) == 0)
            return OleStatus::NoMemory;
        // Noted before the conversion, so the Document counts as served even if rendering fails.
        host_.served.insert(document);
        const Occupation occupation{host_.engine, Occupation::Kind::Exclusive};
        const ScopedValue unbroken{host_.engine.job.pumpSuppressed, true};
        Rendering rendering;
        // The link formats have no file key; their data is made from the Document's names instead
        // of being converted. `data` is assigned only on success.
        if (FormatKeyOf(format).empty())
            rendering.data = MakeLinkData(*document);
        else if (RenderAs(host_.engine, document, format, rendering) != Status::Ok)
            return OleStatus::NoMemory;
        data = std::move(rendering.data);
        return OleStatus::Ok;
    }

    OleStatus SetData(ClipFormat format, const ClipData& data) override {
        if (FormatKeyOf(format).empty())
            return OleStatus::BadFormat;
        if (IsIconic(host_.engine.frame))
            host_.BringUpFrame();
        // The data becomes a new Document that replaces the current one; the former is not
        // overwritten. It must have its name before Adopt, which sends that name to the frame.
        DocumentPtr document;
        const std::string name = Text(TextId::Untitled);
        if (ReportError(host_.engine, OpenListed(host_.engine, document, format, data), TextId::ErrorCreatingImage,
                        name))
            return OleStatus::Aborted;
        document->sourceName = name;
        host_.Adopt(document);
        return OleStatus::Ok;
    }

    ClipFormat EnumFormats(ClipFormat previous) override {
        const auto formats = Formats();
        if (previous == ClipFormat::None)
            return formats.front();
        const auto found = std::ranges::find(formats, previous);
        // The distance to the end is 0 for an unknown format and 1 for the last, and both end the
        // enumeration. Dib, fourth of the six, is 3 from the end, so Bitmap follows.
        return formats.end() - found > 1 ? found[1] : ClipFormat::None;
    }

    void OleNotifyClient(OleNotification notification) {
        if (client_)
            client_->CallBack(notification, *this);
    }

    void Revoke() const {
        if (client_)
            OleRevokeObject(*client_);
    }

private:
    // The order is the one in which EnumFormats presents them. The registered formats are looked
    // up by name, so OleServerInit must have registered them first.
    static std::vector<ClipFormat> Formats() {
        return {FindClipboardFormat(kNativeFormat),
                FindClipboardFormat(kOwnerLinkFormat),
                ClipFormat::MetafilePict,
                ClipFormat::Dib,
                ClipFormat::Bitmap,
                FindClipboardFormat(kObjectLinkFormat)};
    }

    Host& host_;
    OleClient* client_;
};

class ImageDoc final : public OleServerDoc {
public:
    ImageDoc(Host& host, OleDocHandle given) : handle{given}, host_{host} {}

    // Only asks the library to revoke the document. The members are cleared in Release.
    OleStatus Close() override { return OleRevokeServerDoc(handle); }
    // An ImageDoc has one object at a time: a further call destroys the former one and builds the
    // new one in its place.
    OleObject& GetObject(OleClient& client) override { return object.emplace(host_, client); }

    OleStatus SetHostNames(std::string_view clientName, std::string_view documentName) override {
        // For the document "Letter" in the client "Writer" this gives "Letter in Writer". A view
        // with exactly that caption is activated; otherwise the current view is renamed, and with
        // no view at all only the name is kept.
        const std::string caption = Concat(documentName, " in ", clientName);
        const Display& display = host_.engine.display;
        const auto& views = display.views.ordered;
        const auto found = std::ranges::find(views, caption, [](const DocView* view) { return ViewGetCaption(*view); });
        if (found != views.end())
            MdiActivate((*found)->window);
        else if (display.current)
            ViewSetCaption(*display.current, caption + " (100%)");
        name = documentName;
        return OleStatus::Ok;
    }

    void Release() override {
        // The empty handle marks this document for removal by the next NewDoc; it cannot be
        // destroyed here, inside its own method. The object goes before the Document is closed, so
        // that closing no longer notifies the client.
        handle = {};
        name.clear();
        object.reset();
        host_.CloseCurrentIfServed();
    }

    void Notify(OleNotification notification) {
        if (object)
            object->OleNotifyClient(notification);
    }

    // Empty once the document has been released, or before it is registered.
    OleDocHandle handle;
    std::string name;
    bool linked = false;  // It is a file of its own, and not a part of the client's.
    std::optional<ImageObject> object;

private:
    Host& host_;
};

void OleRegDbSetup() {
    const std::string program = ProgramPath();
    const std::string protocol = Concat("\\protocol\\", kProtocol, '\\');
    // Each key is appended to the class name, so the last becomes
    // QVPRO\protocol\StdFileEditing\server. The empty key gives the class itself its description.
    // In the commands, %1 stands for the file name.
    const std::pair<std::string, std::string> entries[] = {
        {"", Text(TextId::OleItem)},
        {"\\shell\\open\\command", program + " %1"},
        {"\\shell\\print\\command", program + " %1 PRN"},
        {protocol + "RequestDataFormats", "Native, CF_METAFILEPICT, CF_DIB, CF_BITMAP"},
        {protocol + "SetDataFormats", "Native"},
        {protocol + "verb\\0", "Edit"},
        {protocol + "server", program},
    };
    for (const auto& [key, value] : entries)
        RegSetValue(Concat(kOleClass, key), value);
}

}  // namespace

class ImageServer final : public OleServer {
public:
    explicit ImageServer(Engine& engine) : host{engine} {}

    OleStatus Open(OleDocHandle given, std::string_view path, OleServerDoc*& document) override {
        host.BringUpFrame();
        // The ImageDoc is made only once the file is open, so a failure leaves `document`
        // untouched.
        if (OpenOrActivate(std::string{path}) != Status::Ok)
            return OleStatus::CannotOpen;
        document = &NewDoc(given, path);
        return OleStatus::Ok;
    }

    OleStatus Create(OleDocHandle given, OleServerDoc*& document) override {
        host.BringUpFrame();
        // Sent, not posted: the open command has been handled by the next line, which checks
        // whether a picture came of it.
        SendMessage({host.engine.frame, Msg::Command, kOpenCommand});
        if (host.engine.job.source.path.empty() || !host.Current())
            return OleStatus::CannotCreate;
        // Marks the picture as opened for the client, so that releasing the document closes it.
        host.served.insert(host.Current());
        return Edit(given, document);
    }

    OleStatus CreateFromTemplate(OleDocHandle given, OleServerDoc*& document) override { return Edit(given, document); }

    OleStatus Edit(OleDocHandle given, OleServerDoc*& document) override {
        document = &NewDoc(given, {});
        return OleStatus::Ok;
    }

    // The frame is asked to close, so that a running job can end first.
    OleStatus Exit() override {
        ShowWindow(host.engine.frame, ShowState::Hidden);
        Revoke();
        SendMessage({host.engine.frame, Msg::Close});
        return OleStatus::Ok;
    }

    void Release() override {
        // Ends the wait in OleServerRevoke. An empty handle means that Revoke brought this call,
        // and the documents are dropped. Otherwise the clients have let go: a hidden frame then
        // has no further use and closes, while a visible one stays with the user.
        released = true;
        if (handle == OleServerHandle{}) {
            documents_.clear();
            host.CloseCurrentIfServed();
        } else if (!host.FrameIsVisible()) {
            PostMessage({host.engine.frame, Msg::Close});
        }
    }

    OleStatus Revoke() {
        // Cleared before the library is called, since Release may arrive during that call;
        // clearing it afterwards would leave OleServerRevoke waiting for good. The handle is
        // emptied first too, so that Release can tell a revocation apart.
        released = false;
        return OleRevokeServer(std::exchange(handle, {}));
    }

    // With a path it is a linked one.
    ImageDoc& NewDoc(OleDocHandle given, std::string_view path) {
        documents_.remove_if([](const ImageDoc& each) { return each.handle == OleDocHandle{}; });
        ImageDoc& document = documents_.emplace_back(host, given);
        document.name = path;
        document.linked = !path.empty();
        return document;
    }

    // May be a released document, as those are removed only by the next NewDoc. It has no object,
    // so notifying it does nothing.
    ImageDoc* LatestDoc() { return documents_.empty() ? nullptr : &documents_.back(); }

    Host host;
    OleServerHandle handle{};
    bool released = true;

private:
    Status OpenOrActivate(const std::string& path) {
        DocList& list = host.engine.documents;
        // A Document already open under exactly this path is used again. It is adopted either way,
        // even without a view to activate.
        const auto found = std::ranges::find(list.documents, path, &Document::sourceName);
        DocumentPtr document = found != list.documents.end() ? *found : nullptr;
        if (!document)
            QV_TRY(OpenListed(host.engine, document, {path}, StrUpr(PathGetExt(path))));
        else if (const DocView* view = DocFindView(host.engine.display, *document))
            MdiActivate(view->window);
        host.Adopt(document);
        return Status::Ok;
    }

    // A list, because the library and callers hold references to the elements, which must not move
    // when others are added or removed.
    std::list<ImageDoc> documents_;
};

namespace {

ImageDoc* LatestDoc(const Engine& engine) {
    return engine.oleServer ? engine.oleServer->LatestDoc() : nullptr;
}

}  // namespace

bool OleServerInit(Engine& engine, std::span<const std::string> arguments, ShowState& show) {
    OleRegDbSetup();
    for (const std::string_view name : {kOleClass, kNativeFormat, kOwnerLinkFormat, kObjectLinkFormat})
        RegisterClipboardFormat(name);
    auto server = std::make_shared<ImageServer>(engine);
    server->handle = OleRegisterServer(kOleClass, *server);
    if (server->handle == OleServerHandle{})
        return false;
    // The question mark matches any one character, so both -embedding and /embedding are accepted.
    const bool embedding = !arguments.empty() && MatchesWildcards(arguments[0], "?embedding");
    if (embedding && arguments.size() > 1) {
        // Made with an empty handle, because registering needs the finished object. No other
        // NewDoc may come between, as it would remove this one.
        ImageDoc& document = server->NewDoc({}, arguments[1]);
        document.handle = OleRegisterServerDoc(server->handle, document.name, document);
        if (document.handle == OleDocHandle{}) {
            server->Revoke();
            return false;
        }
    }
    show = embedding ? ShowState::Hidden : show;
    // Published only when everything has been registered; after a failure engine.oleServer stays
    // as it was.
    engine.oleServer = std::move(server);
    return true;
}

bool OleServerRevoke(Engine& engine) {
    // This copy keeps the server alive while messages are dispatched, even if the engine drops its
    // own.
    const auto server = engine.oleServer;
    if (!server || server->Revoke() == OleStatus::BadHandle)
        return false;
    DispatchUntil([&server] { return server->released; });
    return true;
}

void OleRevokeDoc(Engine& engine) {
    ImageDoc* document = LatestDoc(engine);
    if (!document)
        return;
    document->Close();
    // Checked only after Close, as the library may have called Release during it, which destroys
    // the object.
    if (document->object)
        document->object->Revoke();
}

bool OleDocSetChanged(Engine& engine, bool changed) {
    if (!engine.oleServer)
        return false;
    Host& host = engine.oleServer->host;
    if (!host.FrameIsVisible() || host.showing)
        return host.changed;
    // The client is notified at each call with true, even if the flag was already set. Passing
    // false only clears it.
    const bool former = std::exchange(host.changed, changed);
    if (ImageDoc* document = LatestDoc(engine); document && changed)
        document->Notify(OleNotification::Changed);
    return former;
}

bool OleDocSaved(Engine& engine) {
    ImageDoc* document = LatestDoc(engine);
    if (!document)
        return false;
    document->Notify(OleNotification::Changed);
    return OleSavedServerDoc(document->handle) == OleStatus::Ok;
}

bool OleQuerySave(Engine& engine) {
    const DocumentPtr current = DocCurrent(engine.documents);
    const ImageDoc* asked = LatestDoc(engine);
    if (!asked || !current || !current->flags.Has(DocumentFlag::Changed))
        return true;
    const std::string question = asked->linked ? Text(TextId::SaveLinked, {asked->name}) : Text(TextId::UpdateEmbedded);
    const Answer answer = Alert(engine.frame, question, BoxIcon::Question, BoxButtons::YesNoCancel);
    // The client may have closed the document while the question was up.
    if (ImageDoc* document = LatestDoc(engine); document && document->linked && answer == Answer::Yes)
        document->Notify(OleNotification::Closed);
    // Yes and No both let the caller go on, and nothing is saved here.
    return answer != Answer::Cancel;
}

}  // namespace qv
