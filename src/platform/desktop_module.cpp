// Finds and loads the desktop module.

#include "platform/desktop_module.h"

#include <dlfcn.h>

#include "platform/home.h"

namespace qv {
namespace {

// Opens the module under the install directory and calls its entry point; a failure at either step
// gives null.
DesktopModule* Load() {
    const std::string path = InstallDirectory() + "lib/qvimport/desktop.so";
    void* library = dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL);
    if (library == nullptr)
        return nullptr;
    const auto entry = reinterpret_cast<decltype(&QvDesktopModule)>(dlsym(library, "QvDesktopModule"));
    return entry != nullptr ? entry() : nullptr;
}

}  // namespace

DesktopModule* LoadDesktopModule() {
    // Load runs once, and a null result is kept too.
    static DesktopModule* const module = Load();
    return module;
}

}  // namespace qv
