// The layout of DDE blocks, and who owns what a DDE message carries.

#include "platform/dde/dde_message.h"

namespace qv {
namespace {

// Packs DDE data into global memory blocks, reads it back, and frees what a message carries.
// DdeCargoOf is the single place that tells which half of lParam is an atom, a block or a plain
// number, and DiscardDdeCargo frees by its answer.
constexpr std::size_t kBlockHeaderSize = 4;

void Discard(Cargo cargo, std::uint16_t word) {
    if (cargo == Cargo::Atom)
        GlobalDeleteAtom(Atom{word});
    else if (cargo == Cargo::Block)
        GlobalFree(GlobalHandle{word});
}

}  // namespace

GlobalHandle MakeDdeBlock(const DdeData& data) {
    ByteVector bytes;
    // Each word goes low byte first, flags before format: 0x8000 is stored as 00 80.
    for (const std::uint16_t word : {data.flags, data.format}) {
        bytes.push_back(static_cast<std::uint8_t>(word));
        bytes.push_back(static_cast<std::uint8_t>(word >> 8));
    }
    bytes.insert(bytes.end(), data.value.begin(), data.value.end());
    // The value ends at its first zero when read back, so text after an embedded zero is lost.
    bytes.push_back(0);
    return GlobalAlloc(std::move(bytes));
}

std::optional<DdeData> ReadDdeBlock(GlobalHandle block) {
    const auto bytes = GlobalLock(block);
    if (bytes.size() < kBlockHeaderSize)
        return std::nullopt;
    const auto word = [bytes](std::size_t at) { return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8); };
    return DdeData{word(0), word(2), std::string{TextBeforeZero(bytes.subspan(kBlockHeaderSize))}};
}

std::optional<DdeCargo> DdeCargoOf(const Message& message) {
    switch (message.id) {
    case Msg::DdeInitiate: return DdeCargo{Cargo::Atom, Cargo::Atom};
    case Msg::DdeAck:  // Only the answer to an initiation is sent.
        // A posted acknowledgement has a status in its low word, which must not be deleted as if
        // it were an atom.
        return DdeCargo{message.delivery == Delivery::Sent ? Cargo::Atom : Cargo::Number, Cargo::Atom};
    case Msg::DdeRequest:
    case Msg::DdeUnadvise: return DdeCargo{Cargo::Number, Cargo::Atom};
    case Msg::DdeData:
    case Msg::DdePoke:
    case Msg::DdeAdvise: return DdeCargo{Cargo::Block, Cargo::Atom};
    case Msg::DdeExecute: return DdeCargo{Cargo::Number, Cargo::Block};
    default: return std::nullopt;
    }
}

void DiscardDdeCargo(const Message& message) {
    const auto cargo = DdeCargoOf(message);
    if (!cargo || message.id == Msg::DdeInitiate)  // An initiation only lends its atoms.
        return;
    Discard(cargo->low, LowWord(message.lParam));
    Discard(cargo->high, HighWord(message.lParam));
}

}  // namespace qv
