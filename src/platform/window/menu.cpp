// The standard system menu and the editing of menus.

#include "platform/window/menu.h"

#include <algorithm>

namespace qv {

// Builds the standard system menu and looks up or deletes items by command. Separators have
// command 0, so a search for 0 finds the first one and a deletion removes them all. A found
// pointer lasts only until the menu's vector changes.
Menu StandardSystemMenu() {
    return {{kScRestore, "&Restore"},
            {kScMove, "&Move"},
            {kScSize, "&Size"},
            {kScMinimize, "Mi&nimize"},
            {kScMaximize, "Ma&ximize"},
            {},
            {kScClose, "&Close"},
            {},
            {kScTaskList, "S&witch To..."}};
}

MenuItem* FindMenuItem(Menu& menu, WParam command) {
    const auto found = std::ranges::find(menu, command, &MenuItem::command);
    return found == menu.end() ? nullptr : &*found;
}

void DeleteMenuItem(Menu& menu, WParam command) {
    std::erase_if(menu, [command](const MenuItem& item) { return item.command == command; });
}

}  // namespace qv
