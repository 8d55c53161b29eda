// A control byte n, signed: n + 1 literal units for 0 to 127, one unit 1 - n times for -127 to -1, nothing for -128.

#include "readers/raster/packbits.h"

#include "readers/raster/packets.h"

namespace qv {
namespace {

constexpr std::uint8_t kNoOperation = 128;

// Takes what fits and skips the rest, so the Stream is left at the next control byte: with 3 bytes
// of room, a literal of 5 reads 3 and passes over 2.
Status CopyLiteral(Stream& stream, std::size_t count, MutableBytes& row) {
    Packet literal{PacketKind::Literal, count};
    QV_TRY(ExpandPacket(stream, literal, row));
    return DropPacket(stream, literal);
}

Status RepeatUnit(Stream& stream, std::size_t times, std::size_t unitBytes, MutableBytes& row) {
    if (unitBytes == 1) {
        Packet repeat;
        QV_TRY(ReadRepeat(stream, times, repeat));
        return ExpandPacket(stream, repeat, row);
    }
    MutableBytes run = row.first(std::min(times * unitBytes, row.size()));
    row = row.subspan(run.size());
    // CopyLiteral shortens the view it is given, so it gets a copy and `run` keeps its length.
    MutableBytes firstUnit = run;
    QV_TRY(CopyLiteral(stream, unitBytes, firstUnit));
    // Each byte repeats the one a unit before it, so a unit AB spreads to ABABAB.
    for (std::size_t at = unitBytes; at < run.size(); ++at)
        run[at] = run[at - unitBytes];
    return Status::Ok;
}

}  // namespace

Status UnpackBits(Stream& stream, MutableBytes row, std::size_t unitBytes) {
    while (!row.empty()) {
        std::uint8_t control = 0;
        QV_TRY(ReadByte(stream, control));
        // A control of 2 copies three units; 254 is -2 as a signed byte and repeats one unit 1 + 2
        // = 3 times; 128 takes neither branch.
        if (control < kNoOperation)
            QV_TRY(CopyLiteral(stream, (control + 1U) * unitBytes, row));
        else if (control > kNoOperation)
            QV_TRY(RepeatUnit(stream, 1 - static_cast<std::int8_t>(control), unitBytes, row));
    }
    return Status::Ok;
}

}  // namespace qv
