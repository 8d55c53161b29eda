// Raw DDE messages. Each names its sender, and its lParam holds two words, which may be atoms or blocks.

#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/dde/atom.h"
#include "platform/global_memory.h"
#include "platform/window/message.h"

namespace qv {

constexpr std::uint16_t kTextFormat = 1;  // The clipboard format of plain text.

// The status word of an acknowledgement.
constexpr std::uint16_t kDdeRefused = 0;
constexpr std::uint16_t kDdeAccepted = 0x8000;

// The block of a data or poke message.
struct DdeData {
    static constexpr std::uint16_t kRequested = 0x1000;
    static constexpr std::uint16_t kRelease = 0x2000;  // The receiver frees the block.
    static constexpr std::uint16_t kAckWanted = 0x8000;

    std::uint16_t flags = 0;
    std::uint16_t format = kTextFormat;
    std::string value{};
};

GlobalHandle MakeDdeBlock(const DdeData& data);

// No value for a block that is too short.
std::optional<DdeData> ReadDdeBlock(GlobalHandle block);

template <typename Low, typename High>
Message DdeMessage(WindowHandle to, Msg id, WindowHandle from, Low low, High high) {
    return {.window = to, .id = id, .lParam = MakeLParam(low, high), .sender = from};
}

enum class Cargo : std::uint8_t { Number, Atom, Block };

// What the two words of a message's lParam are.
struct DdeCargo {
    Cargo low = Cargo::Number;
    Cargo high = Cargo::Number;
};

// No value for a message whose lParam is just a number.
std::optional<DdeCargo> DdeCargoOf(const Message& message);

// Frees what a message has handed over to a receiver that has no use for it.
void DiscardDdeCargo(const Message& message);

}  // namespace qv
