// The engine's socket lies in a directory of the home that only the user can enter.

#include "platform/link/socket.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <vector>

#include "platform/file.h"
#include "platform/home.h"

namespace qv {
namespace {

// Connects the engine and its clients through a local stream socket and moves packets over it.
// Listener::Open locks the directory and binds the socket there; Connection::ToEngine connects to
// the same address, and both ends check that the peer runs as the same user. A Connection queues
// outgoing bytes and sends what the socket takes, while Transfer also receives bytes and sorts
// whole packets into a queue for Read. The sockets do not block, so waiting is left to WaitForAny
// and FlushTogether.
constexpr char kDirectoryName[] = "run";
constexpr char kSocketName[] = "engine";
constexpr std::size_t kReceiveSize = 64 << 10;

std::string DirectoryPath() {
    return HomeDirectory() + kDirectoryName;
}

// Sets errno on failure.
Descriptor OpenPrivateDirectory() {
    Descriptor directory{open(DirectoryPath().c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)};
    struct stat about {};
    if (!directory || fstat(directory.Get(), &about) != 0)
        return {};
    if (about.st_uid == geteuid() && (about.st_mode & (S_IRWXG | S_IRWXO)) == 0)
        return directory;
    // The descriptor is closed before errno is set, as closing may change errno.
    directory = {};
    errno = EACCES;
    return {};
}

// Calls bind or connect. An address holds about a hundred characters, so a deep home is reached through its descriptor.
bool AtEngineAddress(int (*call)(int, const sockaddr*, socklen_t), const Descriptor& socket,
                     const Descriptor& directory) {
    sockaddr_un address{.sun_family = AF_UNIX, .sun_path = {}};
    std::string path = DirectoryPath() + '/' + kSocketName;
    // One byte must stay free for the closing null, which the zeroed address supplies. With the
    // 108 bytes that Linux gives sun_path, 107 characters still fit and 108 take the detour.
    if (path.size() >= sizeof address.sun_path)
        path = "/proc/self/fd/" + std::to_string(directory.Get()) + '/' + kSocketName;
    path.copy(address.sun_path, path.size());
    return call(socket.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
}

Descriptor NewSocket() {
    return Descriptor{socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0)};
}

bool PeerIsThisUser(const Descriptor& socket) {
    ucred peer{};
    socklen_t size = sizeof peer;
    return getsockopt(socket.Get(), SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == geteuid();
}

// Reads errno, so it must follow the failed call directly.
bool ShouldTryLater() {
    return errno == EAGAIN || errno == EINTR;
}

bool IsOutOfDescriptors() {
    return errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM;
}

// Every call that makes a descriptor takes the lowest free number, and the limit bounds numbers; so while the
// lowest free number lies below the last kDescriptorsKeptBack, those stay free for whatever is not a link.
bool HasRoomForALink(const Descriptor& any) {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return true;
    // Duplicating any open descriptor reveals the lowest free number, and the copy is closed on
    // return. If 16 were kept back under a limit of 1024, number 1007 would leave room and 1008
    // would not.
    const Descriptor lowestFree{fcntl(any.Get(), F_DUPFD_CLOEXEC, 0)};
    return lowestFree && static_cast<rlim_t>(lowestFree.Get()) + kDescriptorsKeptBack < limit.rlim_cur;
}

LinkClock::time_point (*linkClock)() = LinkClock::now;

}  // namespace

bool WaitForAny(std::span<const Watch> watches, Timeout timeout) {
    // No timeout becomes -1, with which poll waits without end.
    const int milliseconds = timeout ? static_cast<int>(timeout->count()) : -1;
    if (watches.empty() && milliseconds == 0)
        return false;
    std::vector<pollfd> polled;
    for (const Watch& watch : watches) {
        const int events = (watch.readable ? POLLIN : 0) | (watch.writable ? POLLOUT : 0);
        polled.push_back({watch.descriptor, static_cast<short>(events), 0});
    }
    // False covers a timeout as well as a failed or interrupted poll, so a caller cannot tell them
    // apart.
    return poll(polled.data(), polled.size(), milliseconds) > 0;
}

LinkClock::time_point LinkNow() {
    return linkClock();
}

void SetLinkClock(LinkClock::time_point (*now)()) {
    linkClock = now ? now : LinkClock::now;
}

Connection::Connection(Descriptor socket, PacketSource peer) : socket_{std::move(socket)}, peer_{peer} {}

std::optional<Connection> Connection::ToEngine() {
    const Descriptor directory = OpenPrivateDirectory();
    if (!directory)
        return std::nullopt;
    Descriptor socket = NewSocket();
    if (!AtEngineAddress(connect, socket, directory) || !PeerIsThisUser(socket))
        return std::nullopt;
    return Connection{std::move(socket), PacketSource::Engine};
}

// True means that the packet is queued, not that it has arrived; what the socket does not take now
// waits for a later SendPending.
bool Connection::Write(const LinkPacket& packet) {
    if (hungUp_ || !AppendPacket(outgoing_, packet))
        return false;
    SendPending();
    return true;
}

void Connection::Transfer(std::size_t room) {
    SendPending();
    ReceivePending(room);
    std::string_view rest = incoming_;
    LinkPacket packet;
    PacketState state{};
    while ((state = TakePacket(rest, packet, peer_)) == PacketState::Complete) {
        receivedBytes_ += PacketSize(packet);
        received_.push_back(std::move(packet));
        spoken_ = true;
    }
    // The view rest points into incoming_, so the bytes are erased only once the loop is done. If
    // 150 bytes held packets of 56 and 60, the last 34 stay as the start of the next one.
    incoming_.erase(0, incoming_.size() - rest.size());
    if (state == PacketState::Garbled)
        Break();
}

void Connection::FlushTogether(std::span<Connection* const> connections) {
    // All connections share one deadline, so many slow peers take no longer than one.
    const LinkClock::time_point deadline = LinkNow() + kFlushPatience;
    for (;;) {
        std::vector<Connection*> pending;
        std::vector<pollfd> polled;
        for (Connection* connection : connections) {
            if (connection->Unsent() > 0) {
                pending.push_back(connection);
                polled.push_back({connection->socket_.Get(), POLLOUT, 0});
            }
        }
        // Rounding up keeps a last fraction of a millisecond from counting as no time left.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - LinkNow());
        if (pending.empty() || left.count() <= 0)
            return;
        const int ready = poll(polled.data(), polled.size(), static_cast<int>(left.count()));
        if (ready < 0 && errno != EINTR)
            return;
        for (std::size_t index = 0; index < pending.size(); ++index) {
            // An error or hang-up counts too: SendPending then fails and drops the output, so the
            // connection is no longer pending.
            if (polled[index].revents != 0)
                pending[index]->SendPending();
        }
    }
}

std::optional<LinkPacket> Connection::Read(bool (*mayTake)(const LinkPacket&)) {
    if (received_.empty())
        return std::nullopt;
    if (mayTake(received_.front()))
        return Take(received_.begin());
    // When the front packet may not be taken, only a reply may overtake it, so that a wait for an
    // answer can end. From Post, Send, Reply it takes the Reply and leaves the other two in order.
    const auto reply = std::ranges::find(received_, LinkPacketKind::Reply, &LinkPacket::kind);
    return reply == received_.end() ? std::nullopt : std::optional{Take(reply)};
}

// Must agree with Read: true just when Read would return a packet for the same mayTake.
bool Connection::HasPacket(bool (*mayTake)(const LinkPacket&)) const {
    return !received_.empty() &&
           (mayTake(received_.front()) || std::ranges::count(received_, LinkPacketKind::Reply, &LinkPacket::kind) != 0);
}

LinkPacket Connection::Take(std::deque<LinkPacket>::iterator at) {
    LinkPacket packet = std::move(*at);
    received_.erase(at);
    // Takes off what Transfer added for this packet, so the sum matches the queue.
    receivedBytes_ -= PacketSize(packet);
    return packet;
}

// Whole packets that were not yet read are dropped as well, whereas after a hang-up they can still
// be read.
void Connection::Break() {
    ended_ = true;
    incoming_ = std::string{};
    received_.clear();
    receivedBytes_ = 0;
}

std::optional<LinkClock::time_point> Connection::OwingSince() const {
    // A peer owes something until its first whole packet, and again while part of a packet lies in
    // incoming_. The time counts from the last bytes heard, not from the start of the packet.
    if (ended_ || (spoken_ && incoming_.empty()))
        return std::nullopt;
    return heard_;
}

// A failure is left for the receiving side to find, after the peer's last words.
void Connection::SendPending() {
    while (sent_ < outgoing_.size()) {
        // Without MSG_NOSIGNAL, writing to a closed peer would raise SIGPIPE, which by default
        // ends the process.
        const ssize_t count = send(socket_.Get(), &outgoing_[sent_], outgoing_.size() - sent_, MSG_NOSIGNAL);
        if (count < 0 && ShouldTryLater())
            return;
        // A lasting failure counts everything as sent, which ends the loop and discards the rest.
        sent_ = count < 0 ? outgoing_.size() : sent_ + static_cast<std::size_t>(count);
    }
    outgoing_ = std::string{};
    sent_ = 0;
}

// One helping at a time, so that a peer that never stops writing cannot starve the others.
void Connection::ReceivePending(std::size_t room) {
    if (ended_ || room == 0)
        return;
    std::array<char, kReceiveSize> buffer;
    const ssize_t count = recv(socket_.Get(), buffer.data(), std::min(buffer.size(), room), 0);
    if (count > 0) {
        incoming_.append(buffer.data(), static_cast<std::size_t>(count));
        heard_ = LinkNow();
    } else {
        // Zero is the end of the stream. An empty socket or an interruption leaves both flags
        // false.
        hungUp_ = ended_ = count == 0 || !ShouldTryLater();
    }
}

int Listener::Open() {
    if (const int error = MakeDirectories(DirectoryPath()))
        return error;
    Descriptor directory = OpenPrivateDirectory();
    // The lock lasts as long as the directory stays open, which is why directory_ keeps it. A
    // second engine gets EWOULDBLOCK here.
    if (!directory || flock(directory.Get(), LOCK_EX | LOCK_NB) != 0)
        return errno;
    // Only the holder of the lock may do this, or it would remove a running engine's socket. With
    // the name still there, bind would fail.
    unlinkat(directory.Get(), kSocketName, 0);  // Left by an engine that was killed.
    Descriptor socket = NewSocket();
    if (!AtEngineAddress(bind, socket, directory) || listen(socket.Get(), SOMAXCONN) != 0)
        return errno;
    directory_ = std::move(directory);
    socket_ = std::move(socket);
    // Held in reserve for TurnAway.
    spare_ = Descriptor{open("/dev/null", O_RDONLY | O_CLOEXEC)};
    return 0;
}

Listener::~Listener() {
    // After a failed Open directory_ is empty, and the socket of another engine is left alone. The
    // lock is released only after this body.
    if (directory_)
        unlinkat(directory_.Get(), kSocketName, 0);
}

Listener::Outcome Listener::Accept(std::optional<Connection>& accepted) {
    for (;;) {
        if (!HasRoomForALink(socket_))
            return IsWaiting() ? Outcome::OutOfDescriptors : Outcome::NoneWaiting;
        Descriptor socket{accept4(socket_.Get(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK)};
        if (!socket && IsOutOfDescriptors())
            return IsWaiting() ? Outcome::OutOfDescriptors : Outcome::NoneWaiting;
        if (!socket && errno != ECONNABORTED)
            return Outcome::NoneWaiting;
        // A client that has given up or belongs to another user is passed over, and the loop tries
        // the next.
        if (socket && PeerIsThisUser(socket)) {
            accepted.emplace(std::move(socket), PacketSource::Client);
            return Outcome::Accepted;
        }
    }
}

// Accepting takes a descriptor before it looks for a client, so it fails for want of one even when none waits.
bool Listener::IsWaiting() const {
    pollfd listening{socket_.Get(), POLLIN, 0};
    return poll(&listening, 1, 0) > 0;
}

bool Listener::TurnAway() {
    // Giving up the spare frees a number for accept4. The accepted socket is closed at the end of
    // the next statement, so the client sees its link end and the spare can be opened again.
    spare_ = {};
    const bool turned = Descriptor{accept4(socket_.Get(), nullptr, nullptr, SOCK_CLOEXEC)} || errno == ECONNABORTED;
    spare_ = Descriptor{open("/dev/null", O_RDONLY | O_CLOEXEC)};
    return turned;
}

}  // namespace qv
