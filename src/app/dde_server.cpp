// Finds the handler of a DDE item, which has the form Name (arguments).

#include "app/dde_server.h"

#include <algorithm>
#include <new>

#include "app/dde_items.h"
#include "platform/engine_protocol.h"
#include "platform/profile.h"

namespace qv {
namespace {

// Answers the DDE transactions of the service that DdeInit registers. DdeCallback settles
// connections itself and hands the rest to OnItem, which looks the item up in kItems, and RunItem
// calls the row's handler for a request. The handler's text becomes the reply, or the row's idle
// reply when that text is empty. While the engine counts an exclusive occupation, DdeCallback
// refuses everything, apart from noting a disconnect.
enum class ItemFlag : std::uint8_t {
    Guarded = 1,          // Every other transaction is refused while it runs.
    ProfileDefaults = 2,  // Without arguments it takes those that WIN.INI has under its name.
};

struct Item {
    std::string_view topic;
    std::string_view name;
    DdeItemHandler* handler = nullptr;  // Without one the item is known, and gives no data.
    Flags<ItemFlag> flags{};
    std::string_view idleReply{};  // For a transaction that is no request, and for no arguments where some are needed.
};

// Declared ahead of the table because kItems holds their addresses while ListSysItems walks
// kItems.
DdeItemHandler ListSysItems, ListTopics;

constexpr std::string_view kTopics[] = {"System", "Execute", "Poke", "Request", "Advise"};
constexpr Flags<ItemFlag> kLongJob{ItemFlag::Guarded, ItemFlag::ProfileDefaults};

// A row with neither handler nor idle reply, such as Execute Open, yields an empty text, which
// OnItem reports as not accepted. The row still matters, since an advise start is accepted for any
// item found here.
constexpr Item kItems[] = {
    {"System", "Formats", nullptr, {}, "TEXT"},
    {"System", "SysItems", ListSysItems},
    {"System", "Topics", ListTopics},
    {"Execute", "Open"},
    {"Execute", "SaveAs"},
    {"Execute", "Paste"},
    {"Execute", "Copy"},
    {"Execute", "Print"},
    {"Execute", "Capture"},
    {"Poke", "Cancel"},
    {"Poke", "SetFile"},
    {"Poke", "View"},
    {"Request", "System"},
    {"Request", "Completion"},
    {"Request", "Warning"},
    {"Request", "Error"},
    {"Request", "ViewInfo"},
    {"Request", "VimbraTags"},
    {"Request", "Import", DdeImport, kLongJob, "cancel "},
    {"Request", "Export"},
    {"Request", "Convert", DdeConvert, kLongJob, "-1"},
    {"Request", "SetDestOptions", DdeSetDestOptions, ItemFlag::ProfileDefaults, "0"},
    {"Request", "SetSourceOptions", DdeSetSourceOptions, ItemFlag::ProfileDefaults, "0"},
    {"Request", "ImportForFilter", DdeImportForFilter, kLongJob, "-1"},
    {"Request", "SetTag", DdeSetTag, {}, "0"},
    {"Request", "ImportToClipboard", DdeImportToClipboard, kLongJob, "2"},
    {"Request", "SourceFormatsList", DdeSourceFormatsList, ItemFlag::Guarded},
    {"Request", "Open", nullptr, {}, "-1"},
    {"Request", "Print", nullptr, {}, "-1"},
    {"Request", "RegisterHandler", DdeRegisterHandler, ItemFlag::Guarded, "0"},
    {"Request", "Minimize", DdeMinimize, {}, "0"},
    {"Request", "Close", DdeClose, {}, "0"},
    {"Request", "PrintOptions", nullptr, {}, "0"},
    {"Request", "Browser", DdeBrowser, ItemFlag::Guarded, "-1"},
    {"Request", "CorelImport", DdeCorelImport, kLongJob, "-1"},
    {"Advise", "Completion"},
    {"Advise", "Warning"},
    {"Advise", "Error"},
};

// Reads the same table that dispatches, so a new System row is listed without a change here.
std::string ListSysItems(Engine&, const DdeRequest&) {
    std::string names;
    for (const Item& item : kItems) {
        if (item.topic == "System")
            AppendListed(names, '\t', item.name);
    }
    return names;
}

std::string ListTopics(Engine&, const DdeRequest&) {
    std::string names;
    for (const std::string_view topic : kTopics)
        AppendListed(names, '\t', topic);
    return names;
}

// Topic and name must both match, as Open stands under Execute and under Request. The result
// points into the constant table, so it stays valid, and is null for an unknown item.
const Item* FindItem(const DdeTransaction& transaction) {
    // "Import (a,b)" is cut to "Import " and then loses its blank. Without a parenthesis find
    // gives npos, and substr keeps the whole text.
    std::string name = transaction.item.substr(0, transaction.item.find('('));
    std::erase(name, ' ');
    const auto* found = std::ranges::find_if(kItems, [&](const Item& item) {
        return EqualsIgnoringCase(item.topic, transaction.topic) && EqualsIgnoringCase(item.name, name);
    });
    return found == std::end(kItems) ? nullptr : found;
}

std::string ArgumentsOf(const Item& item, std::string_view text) {
    const std::size_t open = text.find('(');
    text = open == std::string_view::npos ? "" : text.substr(open + 1);
    // Only one closing parenthesis goes, so "SetTag (a(1))" leaves "a(1)".
    if (text.ends_with(')'))
        text.remove_suffix(1);
    // An empty pair of parentheses counts as no arguments, just like a bare name, and both bring
    // in the profile's text where the row allows it.
    if (text.empty() && item.flags.Has(ItemFlag::ProfileDefaults))
        return GetProfileString(kServiceName, item.name).value_or("");
    return std::string{text};
}

// The try block spans the whole body, so the occupation has already ended when the handler for
// bad_alloc builds its reply. Other exceptions pass on to the caller.
std::string RunItem(Engine& engine, const Item& item, const DdeTransaction& transaction) try {
    if (!item.handler || transaction.type != DdeTransactionType::Request)
        return std::string{item.idleReply};
    // Held until the function returns, so it covers both the reading of the arguments and the
    // handler's run.
    const Occupation occupation{
        engine, item.flags.Has(ItemFlag::Guarded) ? Occupation::Kind::Exclusive : Occupation::Kind::Shared};
    const std::string reply = item.handler(engine, {ArgumentsOf(item, transaction.item), transaction.client});
    return reply.empty() ? std::string{item.idleReply} : reply;
} catch (const std::bad_alloc&) {
    return DdeResult(Status::NoMemory);
}

// An empty name asks for all topics. An unknown one gives an empty list, though the answer is
// still marked as accepted.
DdeAnswer OfferTopics(const std::string& asked) {
    DdeAnswer answer{.accepted = true};
    for (const std::string_view topic : kTopics) {
        if (asked.empty() || EqualsIgnoringCase(asked, topic))
            answer.topics.emplace_back(topic);
    }
    return answer;
}

// The request scope stays: a filter opens a new conversation for every request.
void OnDisconnect(JobRecord& job, WindowHandle client) {
    // Only the window that the job remembers is forgotten, so the disconnect of another client
    // leaves the job's window in place.
    if (job.clientWindow == WindowBeside(client, static_cast<std::uint16_t>(job.clientWindow)))
        job.clientWindow = kNoWindow;
}

DdeAnswer OnItem(Engine& engine, const DdeTransaction& transaction) {
    const Item* item = FindItem(transaction);
    // An advise start is judged by the item's existence alone and runs no handler.
    if (!item || transaction.type == DdeTransactionType::AdviseStart)
        return {.accepted = item != nullptr};
    const std::string reply = RunItem(engine, *item, transaction);
    return {.accepted = !reply.empty(), .text = reply};
}

}  // namespace

void DdeInit(Engine& engine) {
    // The callback keeps a reference to the engine, which must therefore stay where it is for as
    // long as the service lives.
    engine.ddeService.emplace(std::string{kServiceName}, [&engine](const DdeTransaction& transaction) {
        return DdeCallback(engine, transaction);
    });
}

DdeAnswer DdeCallback(Engine& engine, const DdeTransaction& transaction) {
    using enum DdeTransactionType;
    // Comes before the check for an exclusive occupation, or a client that leaves during a long
    // job would stay recorded as its window.
    if (transaction.type == Disconnect)
        OnDisconnect(engine.job, transaction.client);
    if (engine.exclusiveOccupations > 0)
        return {};
    switch (transaction.type) {
    // The topic is not looked at here. A conversation on an unknown topic fails later, when
    // FindItem matches no row.
    case Connect: return {.accepted = true};
    case WildConnect: return OfferTopics(transaction.topic);
    case ConnectConfirm:
    case Disconnect:
    case AdviseStop: return {};
    default: return OnItem(engine, transaction);
    }
}

}  // namespace qv
