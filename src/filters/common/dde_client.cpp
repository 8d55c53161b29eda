// A hidden window that lives for one request: it connects, names itself, asks, and closes on the reply.

#include "filters/common/dde_client.h"

#include <cstdlib>
#include <optional>
#include <vector>

#include "filters/common/engine_start.h"
#include "filters/common/host_files.h"
#include "platform/dde/dde_message.h"
#include "platform/engine_protocol.h"
#include "platform/link/link.h"
#include "platform/window/queue.h"
#include "platform/window/window.h"

namespace qv {
namespace {

// Turns a request into an item string, sends it to the engine from a hidden window and waits for
// the reply. A Conversation on the stack owns that window and the state of the exchange. The
// connection is made while CreateWindow is still running; Run then posts the request to its own
// window and dispatches messages until window_ is kNoWindow again. DdeClientProcedure finds the
// object through the static pointer current, so there can be one conversation at a time.
constexpr char kClientClass[] = "QVDDEWND";

// The engine splits arguments at commas and trims blanks, so some names would reach it as other names.
bool SurvivesTheTrip(const std::string& argument) {
    return argument.find(',') == std::string::npos && !argument.starts_with(' ') && !argument.ends_with(' ');
}

// Each argument is added with a comma behind it, and the last comma then becomes the bracket:
// Convert with /a/b.tif and /t/c.cmf gives "Convert (/a/b.tif,/t/c.cmf)". The list must not be
// empty, or the opening bracket would be overwritten. One unfit argument gives up the whole item.
std::optional<std::string> Item(std::string name, const std::vector<std::string>& arguments) {
    name += " (";
    for (const std::string& argument : arguments) {
        if (!SurvivesTheTrip(argument))
            return std::nullopt;
        name += argument + ',';
    }
    name.back() = ')';
    return name;
}

std::optional<std::string> ItemFor(const FilterState& state, FilterRequest request) {
    const std::string source = AbsolutePath(state.sourcePath);  // The engine has a directory of its own.
    const std::string mode = std::to_string(static_cast<int>(state.optionsMode));
    switch (request) {
    case FilterRequest::SetDestOptions: return Item("SetDestOptions", {state.sourceType, state.destType, mode});
    case FilterRequest::SetSourceOptions: return Item("SetSourceOptions", {source, mode});
    case FilterRequest::ImportForFilter: return Item("ImportForFilter", {source, state.sourceType, state.destType});
    case FilterRequest::Convert: return Item("Convert", {source, AbsolutePath(state.outputPath)});
    case FilterRequest::Browser: return Item("Browser", {source});
    case FilterRequest::CorelImport: return Item("CorelImport", {source, AbsolutePath(state.outputPath)});
    }
    return std::nullopt;
}

// Reads a decimal number and steps over the comma after it.
long TakeNumber(const char*& text) {
    char* end = nullptr;
    const long number = std::strtol(text, &end, 10);
    // Reading "12,640,480" three times yields 12, 640 and 480. Past the last field the pointer
    // stays on the terminator, so a missing field reads as 0.
    text = *end == ',' ? end + 1 : end;
    return number;
}

class Conversation {
public:
    Conversation(FilterState& state, FilterRequest request, std::string item)
        : state_{state}, request_{request}, item_{std::move(item)} {
        // Set before Run creates the window, because the Create message already needs it.
        current = this;
    }
    Conversation(const Conversation&) = delete;
    Conversation& operator=(const Conversation&) = delete;

    ~Conversation() {
        // The window goes while current still leads its messages to this object, so current is
        // cleared last.
        DestroyWindow(window_);
        CloseLinks();
        current = nullptr;
    }

    bool Run();
    LResult Handle(const Message& message);

    static inline Conversation* current = nullptr;

private:
    void Connect();
    void Initiate();
    void SendRequest();
    void OnAcknowledgement(const Message& message);
    void OnData(const Message& message);
    bool TakeReply(const std::string& text);
    void OnProgress(int percent);

    FilterState& state_;
    FilterRequest request_;
    std::string item_;
    WindowHandle window_{};
    // Stays kNoWindow until the engine acknowledges, which is how Connect and Run tell that nobody
    // answered.
    WindowHandle server_{};
    WindowHandle engineFrame_{};
    bool succeeded_ = false;
    bool cancelled_ = false;
};

bool Conversation::Run() {
    CreateWindow({.className = kClientClass, .reach = WindowReach::Shared, .procedure = DdeClientProcedure});
    if (server_ == kNoWindow)
        return false;
    engineFrame_ = FindWindow(kFrameClass, kFrameTitle);
    PostMessage({window_, static_cast<Msg>(request_)});
    DispatchUntil([this] { return window_ == kNoWindow; });
    return succeeded_ && !cancelled_;
}

LResult Conversation::Handle(const Message& message) {
    if (message.id == Msg::Create) {
        window_ = message.window;
        Connect();
    } else if (message.id == static_cast<Msg>(request_)) {
        SendRequest();
    } else if (message.id == Msg::DdeAck) {
        OnAcknowledgement(message);
    } else if (message.id == Msg::DdeData) {
        OnData(message);
    } else if (message.id == kUmProgress) {
        OnProgress(static_cast<int>(message.wParam));
    } else if (message.id == Msg::DdeTerminate || message.id == kUmEngineFault ||
               (message.id == Msg::LinkLost && !IsWindow(server_))) {
        DestroyWindow(window_);
    } else if (message.id == Msg::Destroy) {
        // Destroying the window, for whatever reason, leads here: the engine is told, and clearing
        // window_ ends the loop in Run.
        PostMessage({.window = server_, .id = Msg::DdeTerminate, .sender = window_});
        window_ = kNoWindow;
    } else {
        return DefWindowProc(message);
    }
    return 1;
}

// An engine that is still there and has not answered is busy, and starting another would not help.
void Conversation::Connect() {
    if (ConnectToEngine())
        Initiate();
    if (server_ == kNoWindow && !ConnectToEngine() && StartEngine() && ConnectToEngine())
        Initiate();
}

void Conversation::Initiate() {
    const Atom service = GlobalAddAtom(kServiceName);
    const Atom topic = GlobalAddAtom(kRequestTopic);
    // The acknowledgement comes back while this call is still waiting, so server_ is set when it
    // returns, and the atoms are no longer needed.
    SendMessage(DdeMessage(kBroadcast, Msg::DdeInitiate, window_, service, topic));
    GlobalDeleteAtom(service);
    GlobalDeleteAtom(topic);
}

void Conversation::SendRequest() {
    const std::string handler = "RegisterHandler (" + std::to_string(static_cast<std::uint32_t>(window_)) + ')';
    SendMessage(DdeMessage(server_, Msg::DdeRequest, window_, kTextFormat, GlobalAddAtom(handler)));
    // A request that cannot be posted gets no reply, so the window must go, or Run would keep
    // waiting.
    if (!PostMessage(DdeMessage(server_, Msg::DdeRequest, window_, kTextFormat, GlobalAddAtom(item_))))
        DestroyWindow(window_);
}

void Conversation::OnAcknowledgement(const Message& message) {
    // The first sent acknowledgement answers DdeInitiate and settles the server; a later one
    // cannot replace it.
    if (message.delivery == Delivery::Sent && server_ == kNoWindow)
        server_ = message.sender;
    else if (GlobalGetAtomName(HighWord<Atom>(message.lParam)) == item_)  // A request gets data, or a refusal.
        PostMessage({window_, Msg::Close});
    DiscardDdeCargo(message);
}

void Conversation::OnData(const Message& message) {
    const auto block = LowWord<GlobalHandle>(message.lParam);
    const std::string item = GlobalGetAtomName(HighWord<Atom>(message.lParam));
    const DdeData data = ReadDdeBlock(block).value_or(DdeData{.format = 0});
    GlobalDeleteAtom(HighWord<Atom>(message.lParam));
    const bool understood = item == item_ && data.format == kTextFormat;
    if ((data.flags & DdeData::kRelease) != 0 || !understood || IsRemote(message.sender))
        GlobalFree(block);
    if (item != item_)  // The reply to RegisterHandler.
        return;
    succeeded_ = understood && TakeReply(data.value);
    // Posted before the window is destroyed, so that it precedes DdeTerminate. The atom that came
    // with the data is deleted by now, so the answer carries a new one.
    if ((data.flags & DdeData::kAckWanted) != 0) {
        const std::uint16_t status = understood ? kDdeAccepted : kDdeRefused;
        PostMessage(DdeMessage(message.sender, Msg::DdeAck, window_, status, GlobalAddAtom(item)));
    }
    DestroyWindow(window_);
}

bool Conversation::TakeReply(const std::string& text) {
    const char* rest = text.c_str();
    const long value = TakeNumber(rest);
    // A negative number reports failure. A path such as /a/b.tif has no leading number and reads
    // as 0, so a Browser reply passes.
    if (value < 0)
        return false;
    if (request_ == FilterRequest::Browser) {
        state_.sourcePath = text;
        state_.sourceType = TypeOfFile(text).value_or(state_.sourceType);
    } else if (request_ == FilterRequest::ImportForFilter) {
        state_.metafile = ClaimMetafile(static_cast<MetafileHandle>(value), server_);
        state_.width = TakeNumber(rest);
        state_.height = TakeNumber(rest);
        return state_.metafile != MetafileHandle{};
    }
    return true;
}

// Once the host has cancelled it is not asked again, and the engine gets a single cancel command.
// The conversation goes on until the window is destroyed, but Run then answers false whatever the
// reply was.
void Conversation::OnProgress(int percent) {
    if (cancelled_ || !state_.onProgress || state_.onProgress(percent))
        return;
    cancelled_ = true;
    PostMessage({engineFrame_, Msg::Command, kCancelCommand});
}

}  // namespace

// An unfit argument fails here, before any window exists. So does a request made while another is
// running, for instance from the progress callback, which is called inside Run's message loop. The
// temporary Conversation lives until Run has returned.
bool DdeClientRequest(FilterState& state, FilterRequest request) {
    auto item = ItemFor(state, request);
    return item && !Conversation::current && Conversation{state, request, *std::move(item)}.Run();
}

bool RequestOptions(FilterState& state) {
    return DdeClientRequest(state, FilterRequest::SetSourceOptions) &&
           DdeClientRequest(state, FilterRequest::SetDestOptions);
}

LResult DdeClientProcedure(const Message& message) {
    return Conversation::current ? Conversation::current->Handle(message) : 0;
}

}  // namespace qv
