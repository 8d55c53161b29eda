// Bitmaps in a device's own depth, and device-independent ones.

#pragma once

#include <optional>

#include "platform/bytes.h"
#include "platform/gdi/types.h"

namespace qv::gdi {

// Alpha, red, green and blue, from the high byte down.
using Pixel = std::uint32_t;

constexpr Pixel kOpaque = 0xFF000000;
constexpr Pixel kClearPixel = 0;

constexpr Pixel ToPixel(Colour colour) {
    return kOpaque | Pixel{colour.red} << 16 | Pixel{colour.green} << 8 | colour.blue;
}

constexpr Colour ToColour(Pixel pixel) {
    return {static_cast<std::uint8_t>(pixel >> 16), static_cast<std::uint8_t>(pixel >> 8),
            static_cast<std::uint8_t>(pixel)};
}

// Pixels are held as colours at every depth. The depth limits which colours occur, and gives the form in which
// CreateBitmap and GetBitmapBits pass them.
class Bitmap {
public:
    Bitmap() = default;

    // All black. Negative sizes count as zero.
    Bitmap(int width, int height, int bits)
        : width_{std::max(width, 0)}, height_{std::max(height, 0)}, bits_{bits}, pixels_(Offset(height_), kOpaque) {}

    int Width() const { return width_; }
    int Height() const { return height_; }
    int Bits() const { return bits_; }
    Rect Bounds() const { return {0, 0, width_, height_}; }

    // Top row first, without padding.
    std::span<Pixel> Pixels() { return pixels_; }
    std::span<const Pixel> Pixels() const { return pixels_; }
    std::span<Pixel> Row(int y) { return Pixels().subspan(Offset(y), Offset(1)); }
    std::span<const Pixel> Row(int y) const { return Pixels().subspan(Offset(y), Offset(1)); }

private:
    std::size_t Offset(int y) const { return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_); }

    int width_ = 0;
    int height_ = 0;
    int bits_ = 0;
    std::vector<Pixel> pixels_;
};

// Device rows run from the top and are padded to 16 bits; the last needs no padding. Up to 8 bits a pixel indexes
// DeviceColours, high bits first. 16 bits are 5-6-5 with red on top; 24 and 32 bits start with blue.
// Nothing for another depth or too few bytes.
std::optional<Bitmap> CreateBitmap(int width, int height, int bits, Bytes rows);
ByteVector GetBitmapBits(const Bitmap& bitmap);

// A device-independent bitmap of 1, 2, 4, 8, 16 (5-5-5), 24 or 32 bits.
struct Dib {
    int width = 0;
    int height = 0;
    int bits = 0;
    Colours colours{};  // Missing entries are black.
    ByteVector rows{};  // Bottom row first, each of Stride bytes; deep pixels start with blue.

    std::size_t Stride() const {
        return (static_cast<std::size_t>(width) * static_cast<std::size_t>(bits) + 31) / 32 * 4;
    }
};

// From a 40-byte header, the colour table and uncompressed rows. Nothing for any other bytes.
std::optional<Dib> ParsePackedDib(Bytes packed);

// Nothing for an unknown depth or too few rows.
std::optional<Bitmap> CreateDIBitmap(const Dib& dib, int bits);

// Up to 8 bits the bitmap's depth is kept, with DeviceColours as the table; anything deeper gives 24 bits.
Dib GetDIBits(const Bitmap& bitmap);

}  // namespace qv::gdi
