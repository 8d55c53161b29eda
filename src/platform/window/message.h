// Window handles and the messages that pass between windows.

#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace qv {

// The low half numbers a window within its process. The high half is zero for this process's windows,
// and otherwise numbers the link that leads to the other process.
enum class WindowHandle : std::uint32_t {};

constexpr WindowHandle kNoWindow{};
constexpr WindowHandle kBroadcast{0xFFFF};  // Every shared window, here and across the links.

enum class Msg : std::uint16_t {
    Null = 0x0000,
    Create = 0x0001,
    Destroy = 0x0002,
    Move = 0x0003,
    Size = 0x0005,
    Activate = 0x0006,
    Paint = 0x000F,
    Close = 0x0010,
    QueryEndSession = 0x0011,
    Quit = 0x0012,
    EraseBackground = 0x0014,
    KeyDown = 0x0100,
    KeyUp = 0x0101,
    Char = 0x0102,
    Command = 0x0111,
    SysCommand = 0x0112,
    Timer = 0x0113,
    HScroll = 0x0114,
    VScroll = 0x0115,
    InitMenuPopup = 0x0117,
    EnterIdle = 0x0121,
    MouseMove = 0x0200,
    LButtonDown = 0x0201,
    LButtonUp = 0x0202,
    LButtonDoubleClick = 0x0203,
    RButtonDown = 0x0204,
    MdiActivate = 0x0222,
    RenderFormat = 0x0305,
    DestroyClipboard = 0x0307,
    LinkLost = 0x03D0,  // Another process has gone, and its windows with it; sent to the windows that talked to it.
    DdeInitiate = 0x03E0,
    DdeTerminate = 0x03E1,
    DdeAdvise = 0x03E2,
    DdeUnadvise = 0x03E3,
    DdeAck = 0x03E4,
    DdeData = 0x03E5,
    DdeRequest = 0x03E6,
    DdePoke = 0x03E7,
    DdeExecute = 0x03E8,
    User = 0x0400,  // The first of a program's own messages.
};

using WParam = std::uintptr_t;
using LParam = std::intptr_t;
using LResult = std::intptr_t;

enum class Delivery : std::uint8_t { Posted, Sent };

struct Message {
    WindowHandle window{};
    Msg id{};
    WParam wParam = 0;
    LParam lParam = 0;
    // These two keep their meaning in another process, where a handle or pointer in a parameter would not.
    WindowHandle sender{};
    std::string text{};
    Delivery delivery = Delivery::Posted;  // Filled in on the way.
};

using WindowProcedure = std::function<LResult(const Message&)>;

template <typename Low, typename High>
constexpr LParam MakeLParam(Low low, High high) {
    return LParam{static_cast<std::uint16_t>(low)} | LParam{static_cast<std::uint16_t>(high)} << 16;
}

template <typename Word = std::uint16_t>
constexpr Word LowWord(LParam value) {
    return static_cast<Word>(value & 0xFFFF);
}

template <typename Word = std::uint16_t>
constexpr Word HighWord(LParam value) {
    return static_cast<Word>(value >> 16 & 0xFFFF);
}

constexpr bool IsRemote(WindowHandle window) {
    return HighWord(static_cast<LParam>(window)) != 0;
}

// Whether both are windows of one other process.
constexpr bool AreNeighbours(WindowHandle window, WindowHandle other) {
    return IsRemote(window) && HighWord(static_cast<LParam>(window)) == HighWord(static_cast<LParam>(other));
}

// The window that the process of `neighbour` knows by `number`.
constexpr WindowHandle WindowBeside(WindowHandle neighbour, std::uint16_t number) {
    if (number == 0)
        return kNoWindow;
    return static_cast<WindowHandle>(MakeLParam(number, HighWord(static_cast<LParam>(neighbour))));
}

}  // namespace qv
