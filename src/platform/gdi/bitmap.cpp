// Turns the rows of device bitmaps and DIBs into colours, and back.

#include "platform/gdi/bitmap.h"

#include "platform/gdi/little_endian.h"
#include "platform/gdi/screen.h"
#include "platform/levels.h"

namespace qv::gdi {
namespace {

// Converts between packed rows of 1 to 32 bits a pixel and the 32-bit pixels of a Bitmap.
// RowFormat carries the depth, colour table and green width, so that the same pixel routines serve
// device rows and DIB rows. The public functions add what else differs: the stride and whether the
// top or the bottom row comes first. They also check or allocate the rows beforehand, because the
// pixel routines test no bounds.
constexpr int kDeepestIndexed = 8;
constexpr int kHighColourBits = 16;
constexpr int kTrueColourBits = 24;
constexpr int kRedBlueBits = 5;
constexpr int kDibGreenBits = 5;
constexpr int kDeviceGreenBits = 6;

constexpr std::size_t kInfoHeaderSize = 40;
constexpr std::size_t kWidthOffset = 4;
constexpr std::size_t kHeightOffset = 8;
constexpr std::size_t kBitsOffset = 14;
constexpr std::size_t kCompressionOffset = 16;
constexpr std::size_t kColoursUsedOffset = 32;
constexpr std::size_t kColourEntrySize = 4;

struct RowFormat {
    int bits;
    // Not owned: the table must outlive the format.
    std::span<const Colour> colours;
    int greenBits;  // Of a 16-bit pixel.
};

RowFormat DeviceFormat(int bits) {
    return {bits, DeviceColours(bits), kDeviceGreenBits};
}

bool IsKnownDepth(int bits) {
    return bits == 1 || bits == 2 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

// Rounds up to whole bytes: 3 pixels of 4 bits are 12 bits and take 2 bytes.
std::size_t RowBytes(int width, int bits) {
    return (static_cast<std::size_t>(width) * static_cast<std::size_t>(bits) + 7) / 8;
}

std::size_t DeviceStride(int width, int bits) {
    return (RowBytes(width, bits) + 1) / 2 * 2;
}

Colour ReadPixel(Bytes row, std::size_t x, const RowFormat& format) {
    const std::size_t bit = x * format.bits;
    const std::size_t at = bit / 8;
    if (format.bits <= kDeepestIndexed) {
        // The leftmost pixel sits in the highest bits. At 4 bits, pixel 2 starts at bit 8 and is
        // shifted down by 4, while pixel 3 starts at bit 12 and is shifted by 0, both from byte 1.
        const std::size_t index = row[at] >> (8 - format.bits - bit % 8) & ((1U << format.bits) - 1);
        return index < format.colours.size() ? format.colours[index] : kBlack;
    }
    if (format.bits > kHighColourBits)
        return {row[at + 2], row[at + 1], row[at]};
    // Red starts above the green bits: at bit 11 with six of them, at bit 10 with five.
    const unsigned word = NumberAt<std::uint16_t>(row, at);
    return {WidenLevel(word >> (kRedBlueBits + format.greenBits), kRedBlueBits),
            WidenLevel(word >> kRedBlueBits, format.greenBits), WidenLevel(word, kRedBlueBits)};
}

// The row starts as zeros.
void WritePixel(MutableBytes row, std::size_t x, const RowFormat& format, Colour colour) {
    const std::size_t bit = x * format.bits;
    const std::size_t at = bit / 8;
    if (format.bits <= kDeepestIndexed) {
        // Several pixels share the byte, so the index is merged in with OR, which works only while
        // its bits are still zero.
        row[at] |= static_cast<std::uint8_t>(NearestIndex(format.colours, colour) << (8 - format.bits - bit % 8));
    } else if (format.bits == kHighColourBits) {
        // Drops the low bits of each level. With six green bits, red 255, green 128 and blue 0
        // give 31 << 11 | 32 << 5 = 0xFC00, stored low byte first.
        const int word = colour.red >> (8 - kRedBlueBits) << (kRedBlueBits + format.greenBits) |
                         colour.green >> (8 - format.greenBits) << kRedBlueBits | colour.blue >> (8 - kRedBlueBits);
        row[at] = static_cast<std::uint8_t>(word);
        row[at + 1] = static_cast<std::uint8_t>(word >> 8);
    } else {
        // At 32 bits the fourth byte is not written and keeps its zero.
        row[at] = colour.blue;
        row[at + 1] = colour.green;
        row[at + 2] = colour.red;
    }
}

void ReadRow(Bytes row, const RowFormat& format, std::span<Pixel> pixels) {
    for (std::size_t x = 0; x < pixels.size(); ++x)
        pixels[x] = ToPixel(ReadPixel(row, x, format));
}

void WriteRow(std::span<const Pixel> pixels, const RowFormat& format, MutableBytes row) {
    for (std::size_t x = 0; x < pixels.size(); ++x)
        WritePixel(row, x, format, ToColour(pixels[x]));
}

// The tests of depth and width come first because they keep Stride above zero for the division.
// Dividing also avoids a product of stride and height: 11 bytes at a stride of 4 hold 2 whole
// rows.
bool IsWellFormed(const Dib& dib, std::size_t byteCount) {
    return IsKnownDepth(dib.bits) && dib.width > 0 && dib.height > 0 &&
           byteCount / dib.Stride() >= static_cast<std::size_t>(dib.height);
}

}  // namespace

std::optional<Bitmap> CreateBitmap(int width, int height, int bits, Bytes rows) {
    if (!IsKnownDepth(bits) || width <= 0 || height <= 0)
        return std::nullopt;
    const std::size_t stride = DeviceStride(width, bits);
    // At 8 bits, 9 by 2 pixels have a stride of 10 and need 10 + 9 = 19 bytes.
    if (rows.size() < stride * (height - 1) + RowBytes(width, bits))
        return std::nullopt;
    Bitmap bitmap{width, height, bits};
    for (int y = 0; y < height; ++y)
        ReadRow(rows.subspan(y * stride), DeviceFormat(bits), bitmap.Row(y));
    return bitmap;
}

ByteVector GetBitmapBits(const Bitmap& bitmap) {
    const std::size_t stride = DeviceStride(bitmap.Width(), bitmap.Bits());
    ByteVector rows(stride * bitmap.Height());
    for (int y = 0; y < bitmap.Height(); ++y)
        WriteRow(bitmap.Row(y), DeviceFormat(bitmap.Bits()), MutableBytes{rows}.subspan(y * stride));
    return rows;
}

std::optional<Dib> ParsePackedDib(Bytes packed) {
    Dib dib{.width = NumberAt<std::int32_t>(packed, kWidthOffset),
            .height = NumberAt<std::int32_t>(packed, kHeightOffset),
            .bits = NumberAt<std::uint16_t>(packed, kBitsOffset)};
    std::size_t colourCount = NumberAt<std::uint32_t>(packed, kColoursUsedOffset);
    // A count of zero stands for a full table at indexed depths, such as 16 entries at 4 bits, and
    // for no table at deeper ones.
    if (colourCount == 0 && dib.bits <= kDeepestIndexed)
        colourCount = std::size_t{1} << dib.bits;
    const std::size_t rowsOffset = kInfoHeaderSize + colourCount * kColourEntrySize;
    // The offset is compared with the size before the unsigned subtraction, which would otherwise
    // wrap. A negative height is turned down by IsWellFormed.
    if (NumberAt<std::uint32_t>(packed, 0) != kInfoHeaderSize ||
        NumberAt<std::uint32_t>(packed, kCompressionOffset) != 0 || rowsOffset > packed.size() ||
        !IsWellFormed(dib, packed.size() - rowsOffset))
        return std::nullopt;

    // Entries are stored as blue, green, red and a fourth byte, which is ignored.
    for (std::size_t at = kInfoHeaderSize; at < rowsOffset; at += kColourEntrySize)
        dib.colours.emplace_back(packed[at + 2], packed[at + 1], packed[at]);
    const Bytes rows = packed.subspan(rowsOffset, dib.Stride() * dib.height);
    dib.rows.assign(rows.begin(), rows.end());
    return dib;
}

std::optional<Bitmap> CreateDIBitmap(const Dib& dib, int bits) {
    if (!IsWellFormed(dib, dib.rows.size()))
        return std::nullopt;
    Colours colours = dib.colours;
    // Matching the table once spares a search for each pixel of an indexed DIB.
    for (Colour& colour : colours)
        colour = NearestColour(bits, colour);

    Bitmap bitmap{dib.width, dib.height, bits};
    // Turns the rows over: with a height of 3, DIB row 0 becomes bitmap row 2.
    for (int y = 0; y < dib.height; ++y)
        ReadRow(Bytes{dib.rows}.subspan(y * dib.Stride()), {dib.bits, colours, kDibGreenBits},
                bitmap.Row(dib.height - 1 - y));
    // Deep pixels went through no table, so they are matched to the target's colours one by one
    // here.
    if (dib.bits > kDeepestIndexed && bits < kTrueColourBits) {
        for (Pixel& pixel : bitmap.Pixels())
            pixel = ToPixel(NearestColour(bits, ToColour(pixel)));
    }
    return bitmap;
}

Dib GetDIBits(const Bitmap& bitmap) {
    // The depth is never 16 here, so the green width in the format plays no part.
    const RowFormat format = DeviceFormat(bitmap.Bits() > kDeepestIndexed ? kTrueColourBits : bitmap.Bits());
    Dib dib{bitmap.Width(), bitmap.Height(), format.bits, {format.colours.begin(), format.colours.end()}};
    dib.rows.resize(dib.Stride() * dib.height);
    for (int y = 0; y < dib.height; ++y)
        WriteRow(bitmap.Row(dib.height - 1 - y), format, MutableBytes{dib.rows}.subspan(y * dib.Stride()));
    return dib;
}

}  // namespace qv::gdi
