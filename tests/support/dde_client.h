// A DDE client for tests, made of raw messages.

#pragma once

#include "platform/dde/dde_message.h"
#include "platform/engine_protocol.h"
#include "platform/link/link.h"
#include "platform/window/queue.h"

namespace qv {

// Holds DDE conversations through one window, whose procedure turns incoming messages into a
// server handle, a list of topics and a pending reply. The constructor connects to the engine and
// broadcasts the opening message; Ask then posts a transaction to the server and dispatches
// messages until Handle has filled the reply. There is a single reply slot, so only one
// transaction can be under way at a time.
class TestClient {
public:
    static constexpr char kRefused[] = "(refused)";
    static constexpr char kAccepted[] = "(accepted)";
    static constexpr char kEnded[] = "(ended)";

    // An empty topic opens a conversation on every one.
    explicit TestClient(std::string_view topic = kRequestTopic) {
        window_.Create(
            {.reach = WindowReach::Shared, .procedure = [this](const Message& message) { return Handle(message); }});
        ConnectToEngine();
        const Atom service = GlobalAddAtom("qvimport");
        const Atom topicAtom = GlobalAddAtom(topic);
        SendMessage(DdeMessage(kBroadcast, Msg::DdeInitiate, window_.Handle(), service, topicAtom));
        GlobalDeleteAtom(service);
        GlobalDeleteAtom(topicAtom);
    }

    // The reply's text, or one of the texts above.
    std::string Ask(std::string_view item, Msg transaction = Msg::DdeRequest) {
        // Drops what came in between transactions, such as an end of the conversation, which would
        // otherwise pass for this answer.
        reply_.reset();
        if (!PostMessage(DdeMessage(server, transaction, window_.Handle(), kTextFormat, GlobalAddAtom(item))))
            return kEnded;
        DispatchUntil([this] { return reply_.has_value(); });
        return *std::exchange(reply_, std::nullopt);
    }

    std::string Register() {
        return Ask("RegisterHandler (" + std::to_string(static_cast<int>(window_.Handle())) + ')');
    }

    WindowHandle server{};
    std::vector<std::string> topics;
    std::function<void(const Message&)> onNotice = [](const Message&) {};

private:
    LResult Handle(const Message& message) {
        // Delivery tells the two kinds of acknowledgement apart: a sent one answers the opening
        // broadcast, a posted one a transaction. When several topics answer, the server is the
        // last sender.
        if (message.id == Msg::DdeAck && message.delivery == Delivery::Sent) {
            server = message.sender;
            topics.push_back(GlobalGetAtomName(HighWord<Atom>(message.lParam)));
        } else if (message.id == Msg::DdeAck) {
            reply_ = LowWord(message.lParam) == kDdeAccepted ? kAccepted : kRefused;
        } else if (message.id == Msg::DdeData) {
            reply_ = ReadDdeBlock(LowWord<GlobalHandle>(message.lParam))->value;
        } else if (message.id == Msg::DdeTerminate || message.id == Msg::LinkLost) {
            // A reply that has already arrived wins over the end of the conversation.
            reply_ = reply_.value_or(kEnded);
        } else if (message.id >= Msg::User) {
            onNotice(message);
        }
        return DefWindowProc(message);
    }

    std::optional<std::string> reply_;
    // Declared last and so destroyed first, while the members that its procedure uses still exist.
    OwnedWindow window_;
};

}  // namespace qv
