// Libraries, through the host's dynamic loader.

#include "platform/library.h"

#include <dlfcn.h>

#include "platform/file.h"
#include "platform/home.h"

namespace qv {

Library::Library(std::string_view fileName) {
    // RTLD_NOW makes a library with unresolved functions fail here, not at a later call. Without a
    // file or after a failed load the handle stays null.
    if (const auto path = FindFileInAnyCase(HomeDirectory().append(fileName)))
        handle_.reset(dlopen(path->c_str(), RTLD_NOW | RTLD_LOCAL));
}

void Library::Unloader::operator()(void* handle) const {
    dlclose(handle);
}

void* Library::Find(const char* name) const {
    return handle_ ? dlsym(handle_.get(), name) : nullptr;
}

}  // namespace qv
