// Routes messages between this process's windows and its connections.

#include "platform/link/link.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "platform/dde/dde_message.h"
#include "platform/handle_table.h"
#include "platform/link/marshal.h"
#include "platform/link/socket.h"
#include "platform/window/queue.h"
#include "platform/window/window.h"

namespace qv {
namespace {

using Clock = std::chrono::steady_clock;

enum class LinkId : std::uint16_t {};

struct Link {
    Connection connection;
    std::map<std::uint32_t, std::optional<LResult>> awaited{};  // Replies, by serial.
    LinkPacket lastMetafile{};
};

std::unique_ptr<Listener> listener;
// Shared, so that a link outlives a wait during which it is dropped.
HandleTable<LinkId, std::shared_ptr<Link>> links;
std::uint32_t lastSerial = 0;

LinkId LinkIdOf(WindowHandle window) {
    return HighWord<LinkId>(static_cast<LParam>(window));
}

std::shared_ptr<Link> LinkTo(WindowHandle window) {
    const auto* found = links.Find(LinkIdOf(window));
    return found ? *found : nullptr;
}

void AddLink(Connection connection) {
    links.Add(std::make_shared<Link>(Link{std::move(connection)}));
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
        if (const auto waiting = link.awaited.find(packet.serial); waiting != link.awaited.end())
            waiting->second = packet.lParam;
    } else if (kind == LinkPacketKind::Metafile) {
        link.lastMetafile = std::move(packet);
    } else if (kind == LinkPacketKind::FindWindow) {
        reply.lParam = static_cast<LResult>(FindLocalWindow(packet.low, packet.high));
    } else if (auto message = UnpackMessage(std::move(packet), process)) {
        reply.lParam = DeliverHere(*std::move(message));
    } else {
        link.connection.Break();
    }
    if (kind == LinkPacketKind::Send || kind == LinkPacketKind::FindWindow)
        link.connection.Write(reply);
}

void ServeLink(WindowHandle process) {
    const auto link = LinkTo(process);
    if (!link)
        return;
    link->connection.Transfer();
    while (auto packet = link->connection.Read())
        Serve(*link, process, *std::move(packet));
    if (link->connection.IsOver() && links.Take(LinkIdOf(process)))
        DeliverHere({kBroadcast, Msg::LinkLost});
}

// Writes a packet and serves the links until its reply is there.
LResult Ask(WindowHandle process, LinkPacket packet, Timeout patience) {
    const auto link = LinkTo(process);
    packet.serial = ++lastSerial;
    if (!link || !link->connection.Write(packet))
        return 0;
    const Clock::time_point asked = Clock::now();
    const std::optional<LResult>& reply = link->awaited[packet.serial];
    while (!reply && IsLinked(process)) {
        Timeout left = patience;
        if (left && (*left -= std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - asked)).count() <= 0)
            break;
        if (!HasUnservedPackets())
            WaitForAny(LinkWatches(), left);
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
    for (const WindowHandle process : LinkedProcesses())
        (*links.Take(LinkIdOf(process)))->connection.Flush();
}

bool IsLinked(WindowHandle window) {
    return links.Find(LinkIdOf(window)) != nullptr;
}

std::vector<WindowHandle> LinkedProcesses() {
    std::vector<WindowHandle> processes;
    for (const auto& [id, link] : links.All())
        processes.push_back(static_cast<WindowHandle>(MakeLParam(kBroadcast, id)));
    return processes;
}

bool PostAcrossLink(const Message& message) {
    const LinkPacket packet = PackAndRelease(message);
    const auto link = LinkTo(message.window);
    return link && link->connection.Write(packet);
}

LResult SendAcrossLink(const Message& message, Timeout patience) {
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

std::vector<Watch> LinkWatches() {
    std::vector<Watch> watches;
    if (listener)
        watches.push_back(listener->Watched());
    for (const auto& [id, link] : links.All())
        watches.push_back(link->connection.Watched());
    return watches;
}

bool HasUnservedPackets() {
    return std::ranges::any_of(links.All(), [](const auto& entry) { return entry.second->connection.HasPacket(); });
}

void ServeLinks() {
    while (auto connection = listener ? listener->Accept() : std::nullopt)
        AddLink(*std::move(connection));
    for (const WindowHandle process : LinkedProcesses())
        ServeLink(process);
}

}  // namespace qv
