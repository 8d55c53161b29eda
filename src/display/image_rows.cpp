// Reading parts of stored rows, and turning blocks of a bilevel image into greys.

#include "display/image_rows.h"

#include <bit>

#include "raster/colour.h"

namespace qv {
namespace {

constexpr int kByteBits = 8;
constexpr int kLargestBlock = 16;

// What one row of a block adds to its grey, from the row's bits taken as a number.
int RowShare(Bytes row, int factor, std::size_t block) {
    static constexpr std::uint8_t kOfTwoBits[] = {0, 42, 85, 127};
    static constexpr std::uint8_t kOfFourBits[] = {0, 4, 8, 13, 17, 21, 25, 29, 34, 38, 42, 46, 50, 55, 59, 63};
    const auto ofByte = [&](std::size_t index) { return row[index] >> 3; };
    switch (factor) {
    case 2: return kOfTwoBits[GetRowCell(row.data(), factor, block)];
    case 4: return kOfFourBits[GetRowCell(row.data(), factor, block)];
    case kByteBits: return ofByte(block);
    default: return (ofByte(2 * block) + ofByte(2 * block + 1)) / 2;
    }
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
    const int firstBit = (part_.left - image_.Description().x) * Bits();
    const int spareBits = firstBit % kByteBits;
    bytes_.resize(DivideRoundingUp(spareBits + Width() * Bits(), kByteBits));
    QV_TRY(image_.ReadRow(part_.top + row, bytes_, firstBit / kByteBits));
    if (const int spare = spareBits / Bits(); spare != 0) {
        values_.resize(spare + Width());
        UnpackRow(bytes_.data(), Bits(), values_);
        PackRow(std::span{values_}.subspan(spare), Bits(), bytes_.data());
    }
    bytes = Bytes{bytes_}.first(DivideRoundingUp(Width() * Bits(), kByteBits));
    return Status::Ok;
}

bool GreyScaleFits(const ImageRows& rows, int width, int height) {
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
            sums[block] += RowShare(bits, factor, block);
    }
    // Sixteen rows have shares as large as those of eight.
    const int divisor = factor == kLargestBlock ? 2 : 1;
    std::ranges::transform(sums, greys.begin(), [divisor](int sum) { return ClampLevel(sum / divisor); });
    return Status::Ok;
}

Palette GreyScaleRamp(std::span<const Rgb> ends) {
    Palette ramp;
    for (int weight = 0; weight < kLevelCount; ++weight) {
        const auto mix = [&](std::uint8_t Rgb::*channel) {
            return ClampLevel(((kTopLevel - weight) * (ends[0].*channel) + weight * (ends[1].*channel)) / kTopLevel);
        };
        ramp.push_back({mix(&Rgb::red), mix(&Rgb::green), mix(&Rgb::blue)});
    }
    return ramp;
}

}  // namespace qv
