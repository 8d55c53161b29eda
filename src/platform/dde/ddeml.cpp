// Conversations of a DDE service.

#include "platform/dde/ddeml.h"

#include <utility>

#include "platform/dde/dde_message.h"
#include "platform/link/link.h"
#include "platform/text.h"
#include "platform/window/queue.h"

namespace qv {
namespace {

// Serves DDE clients through windows: a listener takes initiations, and each conversation gets a
// child window of its own. Messages from the conversation's client become transactions for the
// callback, whose answer is posted back as data or an acknowledgement. Closing runs through the
// conversation window's Destroy message, which tells both the client and the callback.
std::optional<DdeTransactionType> TransactionTypeOf(Msg id) {
    switch (id) {
    case Msg::DdeRequest: return DdeTransactionType::Request;
    case Msg::DdeAdvise: return DdeTransactionType::AdviseStart;
    case Msg::DdeUnadvise: return DdeTransactionType::AdviseStop;
    case Msg::DdePoke: return DdeTransactionType::Poke;
    case Msg::DdeExecute: return DdeTransactionType::Execute;
    default: return std::nullopt;
    }
}

}  // namespace

DdeService::DdeService(std::string name, DdeCallbackFunction callback)
    : name_{std::move(name)}, callback_{std::move(callback)} {
    // The procedure captures this, so the service must stay at one address while its windows live.
    listener_.Create({.className = "DdeService",
                      .reach = WindowReach::Shared,
                      .procedure = [this](const Message& message) { return OnListenerMessage(message); }});
}

LResult DdeService::OnListenerMessage(const Message& message) {
    if (message.id == Msg::DdeInitiate)
        OnInitiate(message);
    DiscardDdeCargo(message);
    return 0;
}

// A client that has not taken the acknowledgement of its last initiation would not hear of this one either.
void DdeService::OnInitiate(const Message& message) {
    const std::string service = GlobalGetAtomName(LowWord<Atom>(message.lParam));
    const std::string topic = GlobalGetAtomName(HighWord<Atom>(message.lParam));
    // An empty service name matches any service. The sender must still be a window, since the
    // answer goes there.
    if ((!service.empty() && !EqualsIgnoringCase(service, name_)) || !IsWindow(message.sender) ||
        IsSilent(message.sender))
        return;
    if (service.empty() || topic.empty()) {
        // One initiation may open several conversations, one for each topic the callback offers,
        // or none.
        for (const std::string& offered : callback_({DdeTransactionType::WildConnect, message.sender, topic}).topics)
            OpenConversation(message.sender, offered);
    } else if (callback_({DdeTransactionType::Connect, message.sender, topic}).accepted) {
        OpenConversation(message.sender, topic);
    }
}

// The acknowledgement is not waited for, so that a client that never takes it keeps nobody waiting; it still
// reaches the client before the answer to the initiation.
void DdeService::OpenConversation(WindowHandle client, const std::string& topic) {
    const DdeTransaction confirmation{DdeTransactionType::ConnectConfirm, client, topic};
    const WindowHandle window = CreateWindow({
        .className = "DdeConversation",
        .reach = WindowReach::Shared,
        .parent = listener_.Handle(),
        .procedure = [this,
                      confirmation](const Message& message) { return OnConversationMessage(message, confirmation); },
    });
    if (window == kNoWindow)
        return;
    // The callback learns of the conversation before the client does, so it is prepared for the
    // first request. Its answer is not used here.
    callback_(confirmation);
    // Both atoms are new ones for the client to delete; those of the initiation were only lent.
    SendMessage(DdeMessage(client, Msg::DdeAck, window, GlobalAddAtom(name_), GlobalAddAtom(topic)), kNoWait);
}

// The transaction is a copy of the one captured at opening, so changes made for one message do not
// reach the next. Client and topic stay fixed for the conversation.
LResult DdeService::OnConversationMessage(const Message& message, DdeTransaction transaction) {
    const bool fromClient = message.sender == transaction.client;
    if (const auto type = TransactionTypeOf(message.id); type && fromClient) {
        transaction.type = *type;
        Answer(message, std::move(transaction));
    } else if (message.id == Msg::Destroy) {
        // The window does the farewell here, so the branch below only has to destroy it, whether
        // the client ended the conversation or vanished.
        PostMessage({.window = transaction.client, .id = Msg::DdeTerminate, .sender = message.window});
        transaction.type = DdeTransactionType::Disconnect;
        callback_(transaction);
    } else if ((message.id == Msg::DdeTerminate && fromClient) ||
               (message.id == Msg::LinkLost && !IsWindow(transaction.client))) {
        DestroyWindow(message.window);
    } else {
        // Transactions from a stranger and messages that are no transaction end here, and the
        // atoms or blocks they handed over are still freed.
        DiscardDdeCargo(message);
    }
    return 0;
}

void DdeService::Answer(const Message& message, DdeTransaction transaction) {
    // Dereferenced unchecked: every message that TransactionTypeOf accepts must also have an entry
    // in DdeCargoOf.
    const DdeCargo cargo = *DdeCargoOf(message);
    if (cargo.high == Cargo::Atom)
        transaction.item = GlobalGetAtomName(HighWord<Atom>(message.lParam));
    // Poke and advise keep the format in their block, the others in the low word itself. A block
    // that is too short counts as plain text.
    transaction.format = cargo.low == Cargo::Block
                             ? ReadDdeBlock(LowWord<GlobalHandle>(message.lParam)).value_or(DdeData{}).format
                             : LowWord(message.lParam);
    // Item and format must be read before this, which deletes the atom and frees the block they
    // come from.
    DiscardDdeCargo(message);

    const DdeAnswer answer = callback_(transaction);
    // The request's own atom is gone by now, so the reply carries a new one. An execute has no
    // item and gets the null atom.
    const Atom item = GlobalAddAtom(transaction.item);
    if (answer.accepted && transaction.type == DdeTransactionType::Request) {
        // The release flag leaves the block to the client to free.
        const GlobalHandle block =
            MakeDdeBlock({DdeData::kRequested | DdeData::kRelease, transaction.format, answer.text});
        PostMessage(DdeMessage(transaction.client, Msg::DdeData, message.window, block, item));
    } else {
        const std::uint16_t status = answer.accepted ? kDdeAccepted : kDdeRefused;
        PostMessage(DdeMessage(transaction.client, Msg::DdeAck, message.window, status, item));
    }
}

}  // namespace qv
