// Expanding run-length packets.

#include "readers/raster/packets.h"

#include "base/fields.h"

namespace qv {

Status ReadWord(Stream& stream, std::uint16_t& word, std::endian order) {
    std::array<std::uint8_t, sizeof word> field{};
    QV_TRY(ReadBytes(stream, field));
    word = FieldReader{field, order}.U16();
    return Status::Ok;
}

// 0x85 gives five copies of the next byte, and 0x05 five literals that are still in the Stream.
// 0x80 reads its byte too, though it repeats it no times.
Status ReadCountedPacket(Stream& stream, std::uint8_t control, Packet& packet) {
    constexpr std::uint8_t kRepeatBit = 0x80;
    if (control >= kRepeatBit)
        return ReadRepeat(stream, control - kRepeatBit, packet);
    packet = {PacketKind::Literal, control};
    return Status::Ok;
}

Status ExpandPacket(Stream& stream, Packet& packet, MutableBytes& row) {
    // Packet and row both shrink by the part that fits: a count of 10 against a row of 4 leaves a
    // count of 6 and an empty row.
    const MutableBytes part = row.first(std::min(packet.count, row.size()));
    packet.count -= part.size();
    row = row.subspan(part.size());
    // An Unchanged packet is neither filled nor read, so its part of the row keeps its bytes.
    if (packet.kind == PacketKind::Repeat)
        std::fill(part.begin(), part.end(), packet.value);
    return packet.kind == PacketKind::Literal ? AsEndOfFile(ReadBytes(stream, part)) : Status::Ok;
}

Status DropPacket(Stream& stream, Packet& packet) {
    // The count is cleared for every kind, but only literal bytes are in the Stream to be skipped.
    const auto count = static_cast<std::int64_t>(std::exchange(packet.count, 0));
    return packet.kind == PacketKind::Literal && count > 0 ? stream.Skip(count) : Status::Ok;
}

Status FillFromRecord(Stream& stream, std::size_t size, MutableBytes& row, Status (*readPacket)(Stream&, Packet&)) {
    const std::int64_t end = stream.Position() + static_cast<std::int64_t>(size);
    while (stream.Position() < end && !row.empty()) {
        Packet packet;
        QV_TRY(readPacket(stream, packet));
        // A literal may claim more than the record holds: 10 with 4 bytes left becomes 4.
        if (packet.kind == PacketKind::Literal)
            packet.count = std::min<std::size_t>(packet.count, end - stream.Position());
        QV_TRY(ExpandPacket(stream, packet, row));
    }
    // Goes to the record's end even if the row was full sooner, since the next record starts
    // there.
    return stream.Seek(end);
}

}  // namespace qv
