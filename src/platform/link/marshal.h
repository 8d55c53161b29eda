// Window messages to packets and back. Atoms and blocks cross by value.

#pragma once

#include <optional>

#include "platform/link/packet.h"
#include "platform/window/message.h"

namespace qv {

LinkPacket PackMessage(const Message& message);

// Makes this process's own copies of the atoms and blocks. `process` is any handle of the sender's process.
// No value for a message that has no business crossing.
std::optional<Message> UnpackMessage(LinkPacket packet, WindowHandle process);

}  // namespace qv
