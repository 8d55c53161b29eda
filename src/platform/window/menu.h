// Menus, and the commands of the system menu that every framed window has.

#pragma once

#include <string>
#include <vector>

#include "platform/window/message.h"

namespace qv {

// The low four bits of a system command are not part of it.
constexpr WParam kSysCommandMask = 0xFFF0;
constexpr WParam kScSize = 0xF000;
constexpr WParam kScMove = 0xF010;
constexpr WParam kScMinimize = 0xF020;
constexpr WParam kScMaximize = 0xF030;
constexpr WParam kScClose = 0xF060;
constexpr WParam kScRestore = 0xF120;
constexpr WParam kScTaskList = 0xF130;

// The wParam of Msg::EnterIdle while a menu is open.
constexpr WParam kIdleInMenu = 2;

struct MenuItem {
    WParam command = 0;  // Zero for a separator.
    std::string text{};  // '&' marks the mnemonic.
    bool checked = false;
};

using Menu = std::vector<MenuItem>;

Menu StandardSystemMenu();

// Null when the menu has no such command.
MenuItem* FindMenuItem(Menu& menu, WParam command);

void DeleteMenuItem(Menu& menu, WParam command);

}  // namespace qv
