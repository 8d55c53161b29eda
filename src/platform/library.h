// A library that is loaded by its name while the program runs.

#pragma once

#include <memory>
#include <string_view>

namespace qv {

class Library {
public:
    Library() = default;

    // Looks in the home directory, in any letter case, and nowhere else.
    explicit Library(std::string_view fileName);

    // Null when the library is not loaded or lacks the function.
    template <class Function>
    Function* GetProcAddress(const char* name) const {
        return reinterpret_cast<Function*>(Find(name));
    }

private:
    struct Unloader {
        void operator()(void* handle) const;
    };

    void* Find(const char* name) const;

    std::unique_ptr<void, Unloader> handle_;
};

}  // namespace qv
