// Conversions and small sums that are defined for every input.

#pragma once

#include <array>
#include <concepts>
#include <cstdint>
#include <limits>
#include <numbers>
#include <utility>

namespace qv {

// The nearest value of the narrower type.
template <std::integral To, std::integral From>
constexpr To Saturate(From value) {
    if (std::cmp_less(value, std::numeric_limits<To>::min()))
        return std::numeric_limits<To>::min();
    if (std::cmp_greater(value, std::numeric_limits<To>::max()))
        return std::numeric_limits<To>::max();
    return static_cast<To>(value);
}

// Truncates toward zero; NaN gives 0.
template <std::integral To, std::floating_point From>
constexpr To Saturate(From value) {
    if (value <= static_cast<From>(std::numeric_limits<To>::min()))
        return std::numeric_limits<To>::min();
    if (value >= static_cast<From>(std::numeric_limits<To>::max()))
        return std::numeric_limits<To>::max();
    return value == value ? static_cast<To>(value) : To{0};
}

// For a count that is not negative and a positive unit.
template <std::integral T>
constexpr T DivideRoundingUp(T count, std::type_identity_t<T> unit) {
    return (count + unit - 1) / unit;
}

template <std::integral T>
constexpr T RoundUpTo(T count, std::type_identity_t<T> unit) {
    return DivideRoundingUp(count, unit) * unit;
}

constexpr double DegreesToRadians(double degrees) {
    return degrees * std::numbers::pi / 180;
}

constexpr double RadiansToDegrees(double radians) {
    return radians * 180 / std::numbers::pi;
}

// The table's element, or `fallback` for an index outside the table.
template <class Element>
constexpr Element ElementOr(const auto& table, std::int64_t index, Element fallback) {
    return index >= 0 && index < std::ssize(table) ? table[static_cast<std::size_t>(index)] : fallback;
}

// Square roots, rounded down.
std::uint32_t ISqrt32(std::uint32_t value);
std::uint16_t ISqrt16(std::uint16_t value);

}  // namespace qv
