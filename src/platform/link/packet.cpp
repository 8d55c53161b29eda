// A packet is a fixed header in this machine's byte order, followed by its three texts.

#include "platform/link/packet.h"

#include <cstring>

namespace qv {
namespace {

// Turns packets into bytes and cuts them back out of a stream. AppendPacket writes a Header with
// the sizes of the three texts, then the texts themselves; TakePacket reads them in the same
// order. Both put the header through IsSound, so both sides keep to the same limits.
constexpr std::uint32_t kMagic = 0x314C5651;  // "QVL1"
constexpr std::uint64_t kMostMetafile = 1 << 30;

struct Header {
    std::uint32_t magic;
    LinkPacketKind kind;
    std::uint16_t window;
    std::uint16_t sender;
    std::uint16_t id;
    std::uint32_t serial;
    std::uint64_t wParam;
    std::int64_t lParam;
    std::uint64_t textSize;
    std::uint64_t lowSize;
    std::uint64_t highSize;
};

bool IsSound(const Header& header, PacketSource source) {
    const bool isMetafile = header.kind == LinkPacketKind::Metafile;
    if (header.magic != kMagic || header.kind < LinkPacketKind::Post || header.kind > LinkPacketKind::Metafile ||
        (isMetafile && source == PacketSource::Client))
        return false;
    const std::uint64_t mostText = isMetafile ? kMostMetafile : kMostPacketText;
    // Each size is checked before the sum, which therefore cannot wrap around: three sizes of at
    // most 16 MiB make 48 MiB at most. A metafile's text has its own limit of 1 GiB.
    return header.textSize <= mostText && header.lowSize <= kMostPacketText && header.highSize <= kMostPacketText &&
           (isMetafile || header.textSize + header.lowSize + header.highSize <= kMostPacketText);
}

std::string TakeText(std::string_view& bytes, std::size_t size) {
    std::string text{bytes.substr(0, size)};
    bytes.remove_prefix(size);
    return text;
}

}  // namespace

bool AppendPacket(std::string& bytes, const LinkPacket& packet) {
    const Header header{
        kMagic,        packet.kind,   packet.window,      packet.sender,     packet.id,         packet.serial,
        packet.wParam, packet.lParam, packet.text.size(), packet.low.size(), packet.high.size()};
    // The engine is named as the source because only then does a metafile pass.
    if (!IsSound(header, PacketSource::Engine))
        return false;
    const std::size_t start = bytes.size();
    bytes.resize(start + sizeof header);
    std::memcpy(&bytes[start], &header, sizeof header);
    bytes.append(packet.text).append(packet.low).append(packet.high);
    return true;
}

PacketState TakePacket(std::string_view& bytes, LinkPacket& packet, PacketSource source) {
    Header header{};
    if (bytes.size() < sizeof header)
        return PacketState::Incomplete;
    std::memcpy(&header, bytes.data(), sizeof header);
    if (!IsSound(header, source))
        return PacketState::Garbled;
    // The header is 56 bytes, so with 100 bytes at hand and 50 announced, 44 is less than 50 and
    // nothing is taken yet. The subtraction cannot go below zero after the first check.
    if (bytes.size() - sizeof header < header.textSize + header.lowSize + header.highSize)
        return PacketState::Incomplete;
    bytes.remove_prefix(sizeof header);
    packet = {header.kind, header.window, header.sender, header.id, header.serial, header.wParam, header.lParam};
    // Each call moves the front of bytes onward, so the order must match that of AppendPacket.
    packet.text = TakeText(bytes, header.textSize);
    packet.low = TakeText(bytes, header.lowSize);
    packet.high = TakeText(bytes, header.highSize);
    return PacketState::Complete;
}

std::size_t PacketSize(const LinkPacket& packet) {
    return sizeof(Header) + packet.text.size() + packet.low.size() + packet.high.size();
}

}  // namespace qv
