// Copies what a message's parameters stand for into its packet, and out again.

#include "platform/link/marshal.h"

#include <utility>

#include "platform/dde/dde_message.h"

namespace qv {
namespace {

// Carries a window message to another process by value. PackMessage copies the fields and, when
// DdeCargoOf finds cargo in lParam, reads the contents behind its two halves into low and high.
// UnpackMessage reverses this: it asks MayCross first, then makes local atoms and blocks from
// those contents and builds lParam anew from their numbers.
std::string ContentsOf(Cargo cargo, std::uint16_t word) {
    if (cargo == Cargo::Atom)
        return GlobalGetAtomName(Atom{word});
    return std::string{cargo == Cargo::Block ? AsText(GlobalLock(GlobalHandle{word})) : ""};
}

std::uint16_t WordFor(Cargo cargo, std::uint16_t number, const std::string& contents) {
    if (cargo == Cargo::Atom)
        return static_cast<std::uint16_t>(GlobalAddAtom(contents));
    if (cargo == Cargo::Block)
        return static_cast<std::uint16_t>(GlobalAlloc({contents.begin(), contents.end()}));
    return number;
}

// The other system messages tell a window about its own life, which only its own process knows.
bool MayCross(const Message& message) {
    // The broadcast form may pass, but a posted one is refused.
    if (message.id == Msg::DdeInitiate)
        return message.delivery == Delivery::Sent;
    if (message.id > Msg::DdeInitiate && message.id <= Msg::DdeExecute)
        return message.window != kBroadcast;  // Its cargo can have but one owner.
    return message.id == Msg::Close || message.id == Msg::Command || message.id == Msg::SysCommand ||
           message.id >= Msg::User;
}

}  // namespace

LinkPacket PackMessage(const Message& message) {
    LinkPacket packet{
        .kind = message.delivery == Delivery::Sent ? LinkPacketKind::Send : LinkPacketKind::Post,
        .window = static_cast<std::uint16_t>(message.window),
        .sender = static_cast<std::uint16_t>(message.sender),
        .id = static_cast<std::uint16_t>(message.id),
        .wParam = message.wParam,
        .lParam = message.lParam,
        .text = message.text,
    };
    // A half that is neither atom nor block leaves its text empty, and its number travels inside
    // lParam.
    if (const auto cargo = DdeCargoOf(message)) {
        packet.low = ContentsOf(cargo->low, LowWord(message.lParam));
        packet.high = ContentsOf(cargo->high, HighWord(message.lParam));
    }
    return packet;
}

std::optional<Message> UnpackMessage(LinkPacket packet, WindowHandle process) {
    Message message{
        .window = WindowHandle{packet.window},
        .id = Msg{packet.id},
        .wParam = packet.wParam,
        .lParam = packet.lParam,
        .sender = WindowBeside(process, packet.sender),
        .text = std::move(packet.text),
        .delivery = packet.kind == LinkPacketKind::Send ? Delivery::Sent : Delivery::Posted,
    };
    // This comes before WordFor, so that a refused message leaves no new atom or block behind.
    if (!MayCross(message))
        return std::nullopt;
    if (const auto cargo = DdeCargoOf(message)) {
        // The sender's numbers mean nothing here: an atom that was 5 there may be 9 here, so each
        // half is replaced, while a plain number passes through WordFor unchanged.
        message.lParam = MakeLParam(WordFor(cargo->low, LowWord(packet.lParam), packet.low),
                                    WordFor(cargo->high, HighWord(packet.lParam), packet.high));
    }
    return message;
}

}  // namespace qv
