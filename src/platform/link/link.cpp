// Routes messages between this process's windows and its connections.

#include "platform/link/link.h"

#include <algorithm>
#include <memory>
#include <set>
#include <utility>

#include "platform/dde/dde_message.h"
#include "platform/handle_table.h"
#include "platform/link/marshal.h"
#include "platform/link/socket.h"
#include "platform/scoped_value.h"
#include "platform/window/queue.h"
#include "platform/window/window.h"

namespace qv {
namespace {

// What the engine holds of what its clients have sent and it has not served yet, in all. Past that, each client
// may still bring a small packet, so that one sending a large one slowly holds nobody up.
constexpr std::size_t kMostBuffered = 32 << 20;
constexpr std::size_t kSmallPacket = 4 << 10;
// What the engine holds for a client that has not read it yet, before it reads that client's questions again.
constexpr std::size_t kMostUnsent = 1 << 20;
// Newcomers let in at one time, so that a stream of them cannot keep the engine from its messages.
constexpr int kMostLetInAtOnce = 64;

enum class LinkId : std::uint16_t {};

struct Link {
    Connection connection;
    std::map<std::uint32_t, std::optional<LResult>> awaited{};  // Replies, by serial.
    std::set<std::uint32_t> unheeded{};  // What was sent without a wait and is not answered yet, by serial.
    // The windows here that have exchanged messages with the process: they are told when it goes. Those that
    // have gone are swept out whenever the set has doubled since the last sweep.
    std::set<WindowHandle> partners{};
    std::size_t partnersSwept = 0;
    LinkPacket lastMetafile{};
    bool silent = false;   // A wait for its reply has run out; it is not waited for again until it answers.
    bool unread = true;    // Accepted, and not read from yet: what it sent at once may already be there.
    bool leaving = false;  // Its process counts as gone, while the last words to it go out.
    int outcomesOwed = 0;  // Jobs that its process has handed over and waits to hear the end of.
};

// Below this many partners, those that have gone are not swept out.
constexpr std::size_t kFewestPartnersSwept = 16;

std::unique_ptr<Listener> listener;
// Shared, so that a link outlives a wait during which it is dropped.
HandleTable<LinkId, std::shared_ptr<Link>> links;
std::uint32_t lastSerial = 0;
int waits = 0;                // Replies being waited for, one inside the other.
int sendsInsideWaits = 0;     // Sent messages being served while a reply is waited for.
bool listenerPaused = false;  // Until a link goes: no descriptor is left even to turn a process away.

LinkId LinkIdOf(WindowHandle window) {
    return HighWord<LinkId>(static_cast<LParam>(window));
}

// Also a link that is leaving, which may still be written to.
std::shared_ptr<Link> LinkTo(WindowHandle window) {
    const auto* found = links.Find(LinkIdOf(window));
    return found ? *found : nullptr;
}

void AddPartner(Link& link, WindowHandle window) {
    if (window == kNoWindow || IsRemote(window) || !link.partners.insert(window).second ||
        link.partners.size() < std::max(2 * link.partnersSwept, kFewestPartnersSwept))
        return;
    std::erase_if(link.partners, [](WindowHandle partner) { return GetWindow(partner) == nullptr; });
    link.partnersSwept = link.partners.size();
}

void AddLink(Connection connection) {
    links.Add(std::make_shared<Link>(Link{std::move(connection)}));
}

// A wait serves a sent message, which may wait in turn, only one level deep, so that a peer who sends and never
// answers cannot stack waits without end. What is not served keeps its place until the wait ends.
bool MayServe(const LinkPacket& packet) {
    return packet.kind != LinkPacketKind::Send || waits == 0 || sendsInsideWaits == 0;
}

// The message's receivers. Private windows are out of another process's reach.
std::vector<WindowHandle> ReceiversOf(const Message& message) {
    std::vector<WindowHandle> receivers = SharedWindows();
    if (message.window != kBroadcast)
        std::erase_if(receivers, [&](WindowHandle window) { return window != message.window; });
    return receivers;
}

LResult DeliverHere(Message message) {
    const std::vector<WindowHandle> receivers = ReceiversOf(message);
    if (receivers.empty())
        DiscardDdeCargo(message);
    LResult result = 0;
    for (const WindowHandle receiver : receivers) {
        message.window = receiver;
        result = message.delivery == Delivery::Sent ? SendMessage(message) : PostMessage(message);
    }
    if (message.id == Msg::DdeInitiate) {  // Here the link is the lender of its atoms.
        GlobalDeleteAtom(LowWord<Atom>(message.lParam));
        GlobalDeleteAtom(HighWord<Atom>(message.lParam));
    }
    return result;
}

void Serve(Link& link, WindowHandle process, LinkPacket packet) {
    const LinkPacketKind kind = packet.kind;
    LinkPacket reply{.kind = LinkPacketKind::Reply, .serial = packet.serial};
    if (kind == LinkPacketKind::Reply) {
        link.silent = false;
        link.unheeded.erase(packet.serial);
        if (const auto waiting = link.awaited.find(packet.serial); waiting != link.awaited.end())
            waiting->second = packet.lParam;
    } else if (kind == LinkPacketKind::Metafile) {
        link.lastMetafile = std::move(packet);
    } else if (kind == LinkPacketKind::FindWindow) {
        reply.lParam = static_cast<LResult>(FindLocalWindow(packet.low, packet.high));
    } else if (auto message = UnpackMessage(std::move(packet), process)) {
        const ScopedValue inside{sendsInsideWaits, sendsInsideWaits + (waits > 0 && kind == LinkPacketKind::Send)};
        if (message->window != kBroadcast)
            AddPartner(link, message->window);
        reply.lParam = DeliverHere(*std::move(message));
    } else {
        return link.connection.Break();
    }
    if (kind == LinkPacketKind::Send || kind == LinkPacketKind::FindWindow)
        link.connection.Write(reply);
}

std::size_t BufferedInAll() {
    std::size_t total = 0;
    for (const auto& [id, link] : links.All())
        total += link->connection.Buffered();
    return total;
}

// How much more may be taken in from a link. The engine's own messages to a client are not limited, but a client
// that does not read its answers is not heard until it does.
std::size_t RoomFor(const Connection& connection, std::size_t bufferedInAll) {
    if (const LinkPacket* next = connection.Next(); next && !MayServe(*next))
        return 0;  // What is there must wait, and reading on would only pile up more.
    if (!listener)
        return SIZE_MAX;
    if (connection.Unsent() > kMostUnsent)
        return 0;
    const std::size_t own = connection.Buffered();
    return std::max(kMostBuffered - std::min(bufferedInAll, kMostBuffered), kSmallPacket - std::min(own, kSmallPacket));
}

// Only the partners hear of it, so that closing a link costs the same however many others there are. They hear
// while the link can still carry what they say in answer, such as a terminate for each conversation; then it closes.
void Drop(WindowHandle process) {
    const auto link = LinkTo(process);
    if (!link || std::exchange(link->leaving, true))
        return;
    listenerPaused = false;
    for (const WindowHandle partner : std::vector<WindowHandle>{link->partners.begin(), link->partners.end()})
        SendMessage({partner, Msg::LinkLost});
    links.Take(LinkIdOf(process));
}

void ServeLink(WindowHandle process, std::size_t& bufferedInAll) {
    const auto link = LinkTo(process);
    if (!link)
        return;
    Connection& connection = link->connection;
    const std::size_t before = connection.Buffered();
    connection.Transfer(RoomFor(connection, bufferedInAll));
    link->unread = false;
    while (auto packet = connection.Read(MayServe))
        Serve(*link, process, *std::move(packet));
    bufferedInAll = bufferedInAll - std::min(before, bufferedInAll) + connection.Buffered();
    if (connection.IsOver())
        Drop(process);
}

void ServeLinksOf(const std::vector<WindowHandle>& processes) {
    std::size_t bufferedInAll = BufferedInAll();
    for (const WindowHandle process : processes)
        ServeLink(process, bufferedInAll);
}

WindowHandle ProcessOf(LinkId id) {
    return static_cast<WindowHandle>(MakeLParam(kBroadcast, id));
}

using Since = std::optional<LinkClock::time_point> (*)(WindowHandle process, const Link& link);

// The process whose link has been quiet longest, by `since`, which gives no value for a link that does not count.
// kNoWindow when none counts.
WindowHandle QuietLongest(Since since) {
    WindowHandle longest = kNoWindow;
    LinkClock::time_point earliest = LinkClock::time_point::max();
    for (const auto& [id, link] : links.All()) {
        if (link->leaving)
            continue;
        if (const std::optional<LinkClock::time_point> at = since(ProcessOf(id), *link); at && *at < earliest) {
            longest = ProcessOf(id);
            earliest = *at;
        }
    }
    return longest;
}

std::optional<LinkClock::time_point> OwingSince(WindowHandle /*process*/, const Link& link) {
    return link.connection.OwingSince();
}

// A client that has just been let in is heard before it may give way.
std::optional<LinkClock::time_point> HeardOwingSince(WindowHandle process, const Link& link) {
    return link.unread ? std::nullopt : OwingSince(process, link);
}

// Since when a client has been idle and owed nothing: what it has sent is handled and answered, and the answers
// have left; no job that it has handed over runs or waits.
std::optional<LinkClock::time_point> OwedNothingSince(WindowHandle process, const Link& link) {
    const Connection& connection = link.connection;
    if (connection.Buffered() > 0 || connection.Unsent() > 0 || IsServing(process) || link.outcomesOwed > 0)
        return std::nullopt;
    return connection.HeardAt();
}

// When the patience with the client that has owed a packet longest runs out. No value when none owes one, or when
// this process is no engine.
std::optional<LinkClock::time_point> NextDeadline() {
    const auto link = listener ? LinkTo(QuietLongest(OwingSince)) : nullptr;
    if (!link)
        return std::nullopt;
    return *link->connection.OwingSince() + kOwingPatience;
}

std::vector<WindowHandle> UnreadLinks() {
    std::vector<WindowHandle> unread;
    for (const auto& [id, link] : links.All()) {
        if (link->unread && !link->leaving)
            unread.push_back(ProcessOf(id));
    }
    return unread;
}

bool HasUnservedPackets() {
    return std::ranges::any_of(links.All(), [](const auto& entry) {
        return !entry.second->leaving && entry.second->connection.HasPacket(MayServe);
    });
}

void DropThoseOwingTooLong() {
    const LinkClock::time_point overdue = LinkNow() - kOwingPatience;
    std::vector<WindowHandle> dropped;
    for (const auto& [id, link] : links.All()) {
        if (const auto owing = link->connection.OwingSince(); owing && *owing <= overdue)
            dropped.push_back(ProcessOf(id));
    }
    for (const WindowHandle process : dropped)
        Drop(process);
}

// When descriptors run out, the client that has owed a packet longest makes room for the one that waits. Clients
// that were just let in are heard first, as they may turn out to owe one; then the client idle longest that is owed
// nothing makes room. Without such a client the one that waits is turned away.
void AcceptClients() {
    std::optional<Connection> accepted;
    for (int letIn = 0; letIn < kMostLetInAtOnce;) {
        const Listener::Outcome outcome = listener->Accept(accepted);
        if (outcome == Listener::Outcome::NoneWaiting)
            return;
        if (outcome == Listener::Outcome::Accepted) {
            AddLink(*std::exchange(accepted, std::nullopt));
            ++letIn;
        } else if (const WindowHandle owing = QuietLongest(HeardOwingSince); owing != kNoWindow)
            Drop(owing);
        else if (const std::vector<WindowHandle> unread = UnreadLinks(); !unread.empty())
            ServeLinksOf(unread);
        else if (const WindowHandle idle = QuietLongest(OwedNothingSince); idle != kNoWindow)
            Drop(idle);
        else if (!listener->TurnAway())
            return void(listenerPaused = true);
    }
}

// Writes a packet and serves the links until its reply is there, unless `patience` is zero. A silent peer is not
// waited for.
LResult Ask(WindowHandle process, LinkPacket packet, Timeout patience) {
    const auto link = LinkTo(process);
    packet.serial = ++lastSerial;
    if (!link || !link->connection.Write(packet))
        return 0;
    if (patience == kNoWait) {
        link->unheeded.insert(packet.serial);
        return 0;
    }
    const LinkClock::time_point asked = LinkNow();
    const std::optional<LResult>& reply = link->awaited[packet.serial];
    const ScopedValue waiting{waits, waits + 1};
    while (!reply && IsLinked(process) && !IsSilent(process)) {
        Timeout left = patience;
        if (left && (*left -= std::chrono::duration_cast<std::chrono::milliseconds>(LinkNow() - asked)).count() <= 0) {
            link->silent = true;
            break;
        }
        WaitForAny(LinkWatches(), LinkTimeout(left));
        ServeLinks();
    }
    return link->awaited.extract(packet.serial).mapped().value_or(0);
}

// The receiver gets copies, so the originals have served their purpose.
LinkPacket PackAndRelease(const Message& message) {
    LinkPacket packet = PackMessage(message);
    DiscardDdeCargo(message);
    return packet;
}

}  // namespace

int ListenAsEngine() {
    auto opened = std::make_unique<Listener>();
    const int error = opened->Open();
    if (error == 0)
        listener = std::move(opened);
    return error;
}

bool ConnectToEngine() {
    ServeLinks();  // Finds out whether an earlier link still holds.
    if (listener || !links.All().empty())
        return true;
    auto connection = Connection::ToEngine();
    if (!connection)
        return false;
    AddLink(*std::move(connection));
    return true;
}

void CloseLinks() {
    listener.reset();
    CloseClientLinks();
}

void CloseClientLinks() {
    std::vector<std::shared_ptr<Link>> closing;
    std::vector<Connection*> connections;
    for (const WindowHandle process : LinkedProcesses()) {
        closing.push_back(*links.Take(LinkIdOf(process)));
        connections.push_back(&closing.back()->connection);
    }
    Connection::FlushTogether(connections);
}

bool IsLinked(WindowHandle window) {
    const auto link = LinkTo(window);
    return link && !link->leaving;
}

bool IsSilent(WindowHandle window) {
    const auto link = LinkTo(window);
    return link && (link->silent || !link->unheeded.empty());
}

std::vector<WindowHandle> LinkedProcesses() {
    std::vector<WindowHandle> processes;
    for (const auto& [id, link] : links.All()) {
        if (!link->leaving)
            processes.push_back(ProcessOf(id));
    }
    return processes;
}

void OweOutcome(WindowHandle window) {
    if (const auto link = LinkTo(window))
        ++link->outcomesOwed;
}

void SettleOutcome(WindowHandle window) {
    if (const auto link = LinkTo(window); link && link->outcomesOwed > 0)
        --link->outcomesOwed;
}

bool PostAcrossLink(const Message& message) {
    const LinkPacket packet = PackAndRelease(message);
    const auto link = LinkTo(message.window);
    if (!link)
        return false;
    AddPartner(*link, message.sender);
    return link->connection.Write(packet);
}

LResult SendAcrossLink(const Message& message, Timeout patience) {
    if (const auto link = LinkTo(message.window))
        AddPartner(*link, message.sender);
    return Ask(message.window, PackAndRelease(message), patience);
}

WindowHandle FindRemoteWindow(std::string_view className, std::string_view title) {
    const LinkPacket question{
        .kind = LinkPacketKind::FindWindow, .low = std::string{className}, .high = std::string{title}};
    for (const WindowHandle process : LinkedProcesses()) {
        if (const std::uint16_t number = LowWord(Ask(process, question, std::nullopt)))
            return WindowBeside(process, number);
    }
    return kNoWindow;
}

bool GiveMetafile(MetafileHandle metafile, WindowHandle receiver) {
    if (GetWindow(receiver))
        return true;
    const auto bits = GetMetaFileBits(metafile);
    const LinkPacket packet{.kind = LinkPacketKind::Metafile,
                            .wParam = static_cast<std::uint16_t>(metafile),
                            .text = std::string{bits.begin(), bits.end()}};
    DeleteMetaFile(metafile);
    const auto link = LinkTo(receiver);
    return link && link->connection.Write(packet);
}

MetafileHandle ClaimMetafile(MetafileHandle given, WindowHandle giver) {
    if (!IsRemote(giver))
        return given;
    const auto link = LinkTo(giver);
    if (!link || link->lastMetafile.text.empty() || link->lastMetafile.wParam != static_cast<std::uint16_t>(given))
        return {};
    const std::string bits = std::exchange(link->lastMetafile, {}).text;
    return SetMetaFileBits({bits.begin(), bits.end()});
}

// A link that may not take in more is watched only for writing, lest the wait never sleep.
std::vector<Watch> LinkWatches() {
    std::vector<Watch> watches;
    if (listener && !listenerPaused)
        watches.push_back(listener->Watched());
    const std::size_t bufferedInAll = BufferedInAll();
    for (const auto& [id, link] : links.All()) {
        if (link->leaving)
            continue;
        Watch watch = link->connection.Watched();
        watch.readable = RoomFor(link->connection, bufferedInAll) > 0;
        if (watch.readable || watch.writable)
            watches.push_back(watch);
    }
    return watches;
}

Timeout LinkTimeout(Timeout timeout) {
    if (LinksAreDue())
        return kNoWait;
    const std::optional<LinkClock::time_point> deadline = NextDeadline();
    if (!deadline)
        return timeout;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - LinkNow());
    return timeout ? std::min(*timeout, left) : left;
}

bool LinksAreDue() {
    const std::optional<LinkClock::time_point> deadline = NextDeadline();
    return HasUnservedPackets() || (deadline && *deadline <= LinkNow());
}

// A client is judged on what it has sent only after that has been read.
void ServeLinks() {
    ServeLinksOf(LinkedProcesses());
    if (listener) {
        DropThoseOwingTooLong();
        AcceptClients();
    }
}

}  // namespace qv
