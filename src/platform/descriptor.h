// The owner of a file descriptor.

#pragma once

#include <unistd.h>

#include <utility>

namespace qv {

// Closes its descriptor when destroyed. A negative number means it owns none, the state a move
// leaves behind.
class Descriptor {
public:
    Descriptor() = default;
    explicit Descriptor(int number) : number_{number} {}
    Descriptor(Descriptor&& other) noexcept : number_{std::exchange(other.number_, -1)} {}
    // Taking the value and swapping lets the parameter close the old descriptor on return.
    Descriptor& operator=(Descriptor other) noexcept {
        std::swap(number_, other.number_);
        return *this;
    }
    ~Descriptor() {
        if (*this)
            close(number_);
    }

    explicit operator bool() const { return number_ >= 0; }
    int Get() const { return number_; }

private:
    int number_ = -1;
};

}  // namespace qv
