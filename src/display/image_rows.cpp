// Reading parts of stored rows, and turning blocks of a bilevel image into greys.

#include "display/image_rows.h"

#include <bit>

#include "raster/colour.h"

namespace qv {
namespace {

// Reads a chosen part of a stored image row by row and shrinks bilevel images into greys.
// GreyScaleFits tells whether the shrinking applies. GreyScaleRow then reads the rows of each
// block through ImageRows and counts their set bits, and GreyScaleRamp supplies the colours that
// the resulting bytes index.
constexpr int kByteBits = 8;
constexpr int kLargestBlock = 16;

// The set bits of one row of a block. Weighing them by their place would let a thin line vanish at some places.
int SetBitsOfBlock(Bytes row, int factor, std::size_t block) {
    int count = 0;
    for (std::size_t bit = block * factor; bit < (block + 1) * factor; ++bit)
        count += static_cast<int>(GetRowCell(row.data(), 1, bit));
    return count;
}

}  // namespace

gdi::Rect ImageBounds(const RasterStore& image) {
    const RasterRowDesc& stored = image.Description();
    return {stored.x, stored.firstRow, stored.x + stored.width, stored.firstRow + stored.rows};
}

ImageRows::ImageRows(RasterStore& image, gdi::Rect part)
    : image_{image}, part_{gdi::IntersectRect(part, ImageBounds(image))} {}

ImageRows::ImageRows(RasterStore& image) : ImageRows{image, ImageBounds(image)} {}

Status ImageRows::Read(int row, Bytes& bytes) {
    // With 1 bit per pixel and a part that starts 11 pixels in, reading starts at byte 1 and 3
    // spare bits precede the first wanted pixel.
    const int firstBit = (part_.left - image_.Description().x) * Bits();
    const int spareBits = firstBit % kByteBits;
    bytes_.resize(DivideRoundingUp(spareBits + Width() * Bits(), kByteBits));
    QV_TRY(image_.ReadRow(part_.top + row, bytes_, firstBit / kByteBits));
    // A part that starts inside a byte is unpacked with its spare pixels and packed again without
    // them, so callers can count from bit 0.
    if (const int spare = spareBits / Bits(); spare != 0) {
        values_.resize(spare + Width());
        UnpackRow(bytes_.data(), Bits(), values_);
        PackRow(std::span{values_}.subspan(spare), Bits(), bytes_.data());
    }
    bytes = Bytes{bytes_}.first(DivideRoundingUp(Width() * Bits(), kByteBits));
    return Status::Ok;
}

bool GreyScaleFits(const ImageRows& rows, int width, int height) {
    // `width` must not be 0. The test for a factor above 1 comes before the divisions by it,
    // because enlarging gives a factor of 0.
    const int factor = rows.Width() / width;
    return rows.Bits() == 1 && factor > 1 && factor <= kLargestBlock && std::has_single_bit(unsigned(factor)) &&
           rows.Width() / factor == width && rows.Height() / factor == height;
}

Status GreyScaleRow(ImageRows& rows, int row, MutableBytes greys) {
    const int factor = rows.Width() / static_cast<int>(greys.size());
    std::vector<int> sums(greys.size());
    for (int line = 0; line < factor; ++line) {
        Bytes bits;
        QV_TRY(rows.Read(row * factor + line, bits));
        for (std::size_t block = 0; block < sums.size(); ++block)
            sums[block] += SetBitsOfBlock(bits, factor, block);
    }
    // With a factor of 4, 8 set bits of 16 give 8 * 255 / 16 = 127.
    std::ranges::transform(sums, greys.begin(), [factor](int sum) { return sum * kTopLevel / (factor * factor); });
    return Status::Ok;
}

Palette GreyScaleRamp(std::span<const Rgb> ends) {
    Palette ramp;
    // Weight 0 gives exactly the first colour and weight 255 exactly the second.
    for (int weight = 0; weight < kLevelCount; ++weight) {
        const auto mix = [&](std::uint8_t Rgb::*channel) {
            return ClampLevel(((kTopLevel - weight) * (ends[0].*channel) + weight * (ends[1].*channel)) / kTopLevel);
        };
        ramp.push_back({mix(&Rgb::red), mix(&Rgb::green), mix(&Rgb::blue)});
    }
    return ramp;
}

}  // namespace qv
