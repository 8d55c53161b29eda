// The console of this process.

#include "app/console.h"

#include <cstdio>
#include <utility>

#include "platform/signals.h"
#include "platform/system.h"

namespace qv {

// With the directory "/home/u/", "a.cmf" becomes "/home/u/a.cmf". An empty directory leaves each
// name as it is.
std::string Console::Resolve(const std::string& name) const {
    return name.empty() || name.starts_with('/') ? name : directory_ + name;
}

std::string_view Console::AsTyped(std::string_view path) const {
    return path.starts_with(directory_) ? path.substr(directory_.size()) : path;
}

void StandardErrorConsole::Say(std::string_view line) {
    WipePercent();
    std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

void StandardErrorConsole::ShowPercent(int percent) {
    // Once a percentage has been shown, the terminal is not asked again until a wipe clears the
    // flag.
    percentVisible_ = percentVisible_ || StandardErrorIsTerminal();
    if (percentVisible_)
        std::fprintf(stderr, "%3d%%\r", percent);
}

bool StandardErrorConsole::Interrupted() const {
    return WasInterrupted();
}

void StandardErrorConsole::WipePercent() {
    // The exchange clears the flag, so a second wipe, such as the destructor's, prints nothing.
    // Four blanks cover "100%".
    if (std::exchange(percentVisible_, false))
        std::fputs("    \r", stderr);
}

}  // namespace qv
