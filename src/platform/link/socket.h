// The Unix socket through which processes that share a home reach its engine.

#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <string>

#include "platform/descriptor.h"
#include "platform/link/packet.h"
#include "platform/window/desktop.h"

namespace qv {

// Descriptors that links leave free, for the engine's own files: a job's source and its companions, the
// destination, the temporary and swap files and up to seven soft-font typefaces, or the settings being saved.
constexpr int kDescriptorsKeptBack = 16;

// How long the end of a process waits, in all, for its peers to take what it has written to them.
constexpr std::chrono::seconds kFlushPatience{1};

// Sleeps until a watch is ready, and says whether one is.
bool WaitForAny(std::span<const Watch> watches, Timeout timeout);

// The time by which links judge how long their peers have kept them waiting: the monotonic clock, unless a test
// has put its own in place (null puts the monotonic clock back).
using LinkClock = std::chrono::steady_clock;
LinkClock::time_point LinkNow();
void SetLinkClock(LinkClock::time_point (*now)());

// One end of a stream of packets. It never blocks, so a peer that has stopped holds nobody up.
class Connection {
public:
    Connection(Descriptor socket, PacketSource peer);

    // No value when no engine of this user listens.
    static std::optional<Connection> ToEngine();

    bool Write(const LinkPacket& packet);

    // Moves whatever bytes can move now, in both directions, taking in at most `room` bytes. A garbled packet
    // breaks the connection.
    void Transfer(std::size_t room = SIZE_MAX);

    // Waits until everything written to them has left, for as long as their peers keep reading, and for
    // kFlushPatience at most in all.
    static void FlushTogether(std::span<Connection* const> connections);

    // The next packet that has arrived, when `mayTake` allows it; otherwise the first reply behind it, since
    // answering a reply never waits.
    std::optional<LinkPacket> Read(bool (*mayTake)(const LinkPacket&));

    // Drops what has not been read yet, and reads no more. What is written still goes out.
    void Break();

    // Whether Read would give a packet.
    bool HasPacket(bool (*mayTake)(const LinkPacket&)) const;
    const LinkPacket* Next() const { return received_.empty() ? nullptr : &received_.front(); }
    bool IsOver() const { return ended_ && received_.empty(); }
    Watch Watched() const { return {.descriptor = socket_.Get(), .writable = Unsent() > 0}; }

    // What has arrived and is not read yet, in bytes.
    std::size_t Buffered() const { return incoming_.size() + receivedBytes_; }
    // What is written and has not left yet, in bytes.
    std::size_t Unsent() const { return outgoing_.size() - sent_; }

    // Since when the peer has owed the first packet or the rest of one. No value when it owes nothing.
    std::optional<LinkClock::time_point> OwingSince() const;
    // When the peer last sent anything.
    LinkClock::time_point HeardAt() const { return heard_; }

private:
    void SendPending();
    void ReceivePending(std::size_t room);
    LinkPacket Take(std::deque<LinkPacket>::iterator at);

    Descriptor socket_;
    PacketSource peer_;
    std::string outgoing_;
    std::size_t sent_ = 0;  // How much of `outgoing_` has left.
    std::string incoming_;  // The start of the next packet.
    std::deque<LinkPacket> received_;
    std::size_t receivedBytes_ = 0;
    LinkClock::time_point heard_ = LinkNow();  // When bytes last came.
    bool spoken_ = false;                      // A whole packet has come.
    bool ended_ = false;                       // Nothing more is read.
    bool hungUp_ = false;                      // The peer has closed its end.
};

// The engine's listening socket. Only one process at a time can have it.
class Listener {
public:
    // Zero or an errno value: EWOULDBLOCK when another process is the engine.
    int Open();
    ~Listener();

    enum class Outcome : std::uint8_t { Accepted, NoneWaiting, OutOfDescriptors };

    Outcome Accept(std::optional<Connection>& accepted);

    // Closes the connection of the process that waits longest, so that it is not offered again and again while
    // every descriptor that a link may have is in use. False when even that cannot be done.
    bool TurnAway();

    Watch Watched() const { return {socket_.Get()}; }

private:
    bool IsWaiting() const;

    Descriptor directory_;  // Locked for as long as it is open, so a killed engine leaves no lock.
    Descriptor socket_;
    Descriptor spare_;  // Given up for a moment, to turn a process away when every other descriptor is in use.
};

}  // namespace qv
