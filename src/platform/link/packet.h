// What crosses the socket between two processes, and its form in bytes.

#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qv {

enum class LinkPacketKind : std::uint16_t {
    Post = 1,
    Send,        // Answered by a Reply with the same serial.
    FindWindow,  // Likewise; `low` is the class and `high` the title.
    Reply,       // `lParam` is the answer.
    Metafile,    // `text` is the bits and `wParam` the number by which they will be claimed.
};

struct LinkPacket {
    LinkPacketKind kind{};
    std::uint16_t window = 0;  // In the receiver's numbering.
    std::uint16_t sender = 0;  // In the sender's numbering.
    std::uint16_t id = 0;
    std::uint32_t serial = 0;
    std::uint64_t wParam = 0;
    std::int64_t lParam = 0;
    std::string text{};
    // The contents of the atoms or blocks that the halves of a DDE message's lParam stand for.
    std::string low{};
    std::string high{};
};

// Who wrote a stream of packets. Only the engine hands out metafiles; it never takes one.
enum class PacketSource : std::uint8_t { Engine, Client };

// The most that the texts of one packet other than a metafile hold together.
constexpr std::size_t kMostPacketText = 16 << 20;  // Well above the longest command line.

// False, and nothing is appended, for a packet that is too large.
bool AppendPacket(std::string& bytes, const LinkPacket& packet);

enum class PacketState : std::uint8_t { Complete, Incomplete, Garbled };

// Takes a complete packet off the front of `bytes`. A header that `source` has no business writing is garbled,
// however few of the bytes that it announces have come.
PacketState TakePacket(std::string_view& bytes, LinkPacket& packet, PacketSource source);

// Its size in bytes on the way.
std::size_t PacketSize(const LinkPacket& packet);

}  // namespace qv
