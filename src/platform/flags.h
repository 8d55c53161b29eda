// A typed set of the one-bit values of an enumeration.

#pragma once

#include <initializer_list>
#include <type_traits>

namespace qv {

// Keeps a combination of an enumeration's values in one integer of its underlying type. A single
// flag converts implicitly to a set, so the operations that take a set accept either.
template <class Flag>
class Flags {
public:
    using Bits = std::underlying_type_t<Flag>;

    constexpr Flags() = default;
    constexpr Flags(Flag flag) : bits_{static_cast<Bits>(flag)} {}
    constexpr Flags(std::initializer_list<Flag> flags) {
        for (const Flag flag : flags)
            Set(flag);
    }

    static constexpr Flags FromBits(Bits bits) { return static_cast<Flag>(bits); }
    constexpr Bits ToBits() const { return bits_; }

    constexpr bool Has(Flag flag) const { return HasAny(flag); }
    // One shared bit is enough, and an empty argument gives false.
    constexpr bool HasAny(Flags flags) const { return (bits_ & flags.bits_) != 0; }
    constexpr bool IsEmpty() const { return bits_ == 0; }

    constexpr void Set(Flags flags) { bits_ |= flags.bits_; }
    // The cast undoes integer promotion: with 8-bit Bits, ~0x04 is an int, and the cast brings it
    // back to 0xFB.
    constexpr void Clear(Flags flags) { bits_ &= static_cast<Bits>(~flags.bits_); }
    constexpr void Assign(Flags flags, bool on) { on ? Set(flags) : Clear(flags); }

    friend constexpr bool operator==(Flags, Flags) = default;

private:
    Bits bits_ = 0;
};

}  // namespace qv
