// What the run-length codings on bytes share: their data is a series of packets, which may run on from row to row.

#pragma once

#include <algorithm>
#include <bit>

#include "base/stream.h"

namespace qv {

// Unlike the Stream's exact reads, these fail with the Stream's own error: EndOfFile, ShortRead or worse.
inline Status ReadByte(Stream& stream, std::uint8_t& byte) {
    const int value = stream.GetByte();
    byte = static_cast<std::uint8_t>(value);
    return static_cast<Status>(std::min(value, 0));
}

inline Status ReadBytes(Stream& stream, MutableBytes bytes) {
    return stream.Read(bytes) == bytes.size() ? Status::Ok : stream.Error();
}

Status ReadWord(Stream& stream, std::uint16_t& word, std::endian order = std::endian::little);

// For formats to which a read that is cut short is the end of the file like any other.
constexpr Status AsEndOfFile(Status status) {
    return status == Status::ShortRead ? Status::EndOfFile : status;
}

constexpr Status AsUnexpectedEnd(Status status) {
    return IsEndOfData(status) ? Status::UnexpectedEnd : status;
}

enum class PacketKind {
    Literal,    // The bytes follow in the Stream.
    Repeat,     // Copies of `value`.
    Unchanged,  // The bytes that the row holds already.
};

struct Packet {
    PacketKind kind = PacketKind::Literal;
    std::size_t count = 0;  // Of the bytes still to come.
    std::uint8_t value = 0;
};

// Makes `packet` that many copies of the Stream's next byte.
inline Status ReadRepeat(Stream& stream, std::size_t count, Packet& packet) {
    packet = {PacketKind::Repeat, count};
    return ReadByte(stream, packet.value);
}

// A count in the low seven bits, then one byte to repeat when the high bit is set and literal bytes when not.
Status ReadCountedPacket(Stream& stream, std::uint8_t control, Packet& packet);

// Fills the front of `row` with as much of the packet as fits, and shortens both.
Status ExpandPacket(Stream& stream, Packet& packet, MutableBytes& row);

// Passes over what is left of the packet.
Status DropPacket(Stream& stream, Packet& packet);

// Fills the front of `row`, and shortens it, from the packets in the next `size` bytes. What does not fit is dropped.
Status FillFromRecord(Stream& stream, std::size_t size, MutableBytes& row, Status (*readPacket)(Stream&, Packet&));

// Fills the row, first from `packet` and then from those that `readPacket(stream, packet)` gives. What is left of the
// last one stays in `packet`.
template <class ReadPacket>
Status FillFromPackets(Stream& stream, Packet& packet, MutableBytes row, ReadPacket readPacket) {
    while (!row.empty()) {
        if (packet.count == 0)
            QV_TRY(readPacket(stream, packet));
        QV_TRY(ExpandPacket(stream, packet, row));
    }
    return Status::Ok;
}

}  // namespace qv
