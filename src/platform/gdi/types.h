// Positions and colours as device contexts take them. Each converts from any record with the same field names.

#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

namespace qv::gdi {

struct Point {
    int x = 0;
    int y = 0;

    constexpr Point() = default;
    constexpr Point(int atX, int atY) : x{atX}, y{atY} {}
    template <class Other>
        requires requires(Other other) { int{other.x}; }
    constexpr Point(const Other& other) : Point{other.x, other.y} {}

    friend constexpr bool operator==(Point, Point) = default;
};

// The right and bottom edges lie outside.
struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    constexpr Rect() = default;
    constexpr Rect(int x0, int y0, int x1, int y1) : left{x0}, top{y0}, right{x1}, bottom{y1} {}
    template <class Other>
        requires requires(Other other) { int{other.left}; }
    constexpr Rect(const Other& other) : Rect{other.left, other.top, other.right, other.bottom} {}

    constexpr int Width() const { return right - left; }
    constexpr int Height() const { return bottom - top; }
    constexpr bool IsEmpty() const { return right <= left || bottom <= top; }
    constexpr bool Contains(Point at) const { return at.x >= left && at.x < right && at.y >= top && at.y < bottom; }
    constexpr Rect Moved(int dx, int dy) const { return {left + dx, top + dy, right + dx, bottom + dy}; }

    // The same area with left <= right and top <= bottom.
    constexpr Rect Ordered() const {
        return {std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
    }

    friend constexpr bool operator==(Rect, Rect) = default;
};

// All zeros when they do not meet.
constexpr Rect IntersectRect(Rect a, Rect b) {
    const Rect both{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                    std::min(a.bottom, b.bottom)};
    return both.IsEmpty() ? Rect{} : both;
}

constexpr Rect UnionRect(Rect a, Rect b) {
    if (a.IsEmpty() || b.IsEmpty())
        return a.IsEmpty() ? b : a;
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

struct Colour {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;

    constexpr Colour() = default;
    constexpr Colour(std::uint8_t r, std::uint8_t g, std::uint8_t b) : red{r}, green{g}, blue{b} {}
    template <class Other>
        requires requires(Other other) { other.red; }
    constexpr Colour(const Other& other) : Colour{other.red, other.green, other.blue} {}

    friend constexpr bool operator==(Colour, Colour) = default;
};

using Colours = std::vector<Colour>;

constexpr Colour kBlack{0, 0, 0};
constexpr Colour kWhite{255, 255, 255};

// A colour to draw with. A screen with a palette shows the nearest of its static colours or, when the colour is
// palette-relative, the nearest of the selected palette.
struct ColorRef {
    Colour colour{};
    bool paletteRelative = false;

    friend constexpr bool operator==(ColorRef, ColorRef) = default;
};

constexpr ColorRef PaletteRgb(Colour colour) {
    return {colour, true};
}

}  // namespace qv::gdi
