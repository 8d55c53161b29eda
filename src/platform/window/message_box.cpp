// Message boxes, on the desktop or on standard error.

#include "platform/window/message_box.h"

#include <cstdio>

#include "platform/window/desktop.h"

namespace qv {

Answer MessageBox(const MessageBoxSpec& box) {
    if (Desktop* desktop = CurrentDesktop())
        return desktop->Ask(box);
    std::fprintf(stderr, "%s: %s\n", box.caption.c_str(), box.text.c_str());
    if (box.buttons == BoxButtons::Ok)
        return Answer::Ok;
    return box.buttons == BoxButtons::YesNo ? Answer::No : Answer::Cancel;
}

}  // namespace qv
