// The Unix socket through which processes that share a home reach its engine.

#pragma once

#include <deque>
#include <optional>
#include <span>
#include <string>

#include "platform/descriptor.h"
#include "platform/link/packet.h"
#include "platform/window/desktop.h"

namespace qv {

// Sleeps until a watch is ready, and says whether one is.
bool WaitForAny(std::span<const Watch> watches, Timeout timeout);

// One end of a stream of packets. It never blocks, so a peer that has stopped holds nobody up.
class Connection {
public:
    explicit Connection(Descriptor socket) : socket_{std::move(socket)} {}

    // No value when no engine of this user listens.
    static std::optional<Connection> ToEngine();

    bool Write(const LinkPacket& packet);

    // Moves whatever bytes can move now, in both directions. A garbled packet breaks the connection.
    void Transfer();

    // Waits until everything written has left, for as long as the peer keeps reading.
    void Flush();

    // The next packet that has arrived.
    std::optional<LinkPacket> Read();

    // Drops what has not been read yet, and reads no more.
    void Break();

    bool HasPacket() const { return !received_.empty(); }
    bool IsOver() const { return ended_ && received_.empty(); }
    Watch Watched() const { return {socket_.Get(), sent_ < outgoing_.size()}; }

private:
    void SendPending();
    void ReceivePending();

    Descriptor socket_;
    std::string outgoing_;
    std::size_t sent_ = 0;  // How much of `outgoing_` has left.
    std::string incoming_;  // The start of the next packet.
    std::deque<LinkPacket> received_;
    bool ended_ = false;
};

// The engine's listening socket. Only one process at a time can have it.
class Listener {
public:
    // Zero or an errno value: EWOULDBLOCK when another process is the engine.
    int Open();
    ~Listener();

    // No value when no process of this user is waiting.
    std::optional<Connection> Accept();

    Watch Watched() const { return {socket_.Get()}; }

private:
    Descriptor directory_;  // Locked for as long as it is open, so a killed engine leaves no lock.
    Descriptor socket_;
};

}  // namespace qv
