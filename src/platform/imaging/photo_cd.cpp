// Photo CD decoding. The three small resolutions are stored plain. Each of the two large ones is
// the one before it, enlarged, plus Huffman-coded corrections.

#include "platform/imaging/photo_cd.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace qv {
namespace {

using Plane = PhotoCdImage::Plane;

constexpr std::int64_t kSectorBytes = 2048;
constexpr std::int64_t kInfoSector = 1;
constexpr std::string_view kSignature = "PCD_IPI";
constexpr std::size_t kRotationAt = 1538;  // Within the information sector.

struct PlainImage {
    std::int64_t sector;
    int width;
    int height;
};
// In the order of PhotoCdResolution, which starts at 1, so an index is the resolution less 1.
constexpr std::array<PlainImage, 3> kPlainImages{{{4, 192, 128}, {23, 384, 256}, {96, 768, 512}}};

constexpr std::int64_t kFourBaseSector = 388;
// Counted from the first sector that the reader of the four-base corrections has not fetched.
constexpr std::int64_t kSectorsBeforeSixteenBase = 12;

Plane MakePlane(int width, int height) {
    return {width, height, ByteVector(static_cast<std::size_t>(width * height))};
}

std::uint8_t Clamped(int value) {
    return static_cast<std::uint8_t>(std::clamp(value, 0, 255));
}

// Twice the width and height; the new samples are the means of their neighbours.
Plane Doubled(const Plane& small) {
    Plane large = MakePlane(2 * small.width, 2 * small.height);
    // Even rows and columns repeat the stored samples, since `above` and `below` are then the same
    // row; odd ones lie between two. At the right and bottom edges the last sample stands in for
    // the missing neighbour. A row of 10, 20 becomes 10, 15, 20, 20.
    for (int y = 0; y < large.height; ++y) {
        const std::uint8_t* above = small.Row(y / 2);
        const std::uint8_t* below = small.Row(std::min((y + 1) / 2, small.height - 1));
        std::uint8_t* out = large.Row(y);
        for (int x = 0; x < small.width; ++x) {
            const int right = std::min(x + 1, small.width - 1);
            *out++ = static_cast<std::uint8_t>((above[x] + below[x] + 1) / 2);
            *out++ = static_cast<std::uint8_t>((above[x] + below[x] + above[right] + below[right] + 2) / 4);
        }
    }
    return large;
}

// The bits of the file from a sector on, most significant first. Zeros follow the end.
class SectorBits {
public:
    SectorBits(const ReadAt& read, std::int64_t sector) : read_(read), nextSector_(sector) {}

    std::uint32_t Peek(int count) {
        // Bytes enter at the low end and the newest `held_` bits are the unread ones. With 3 held
        // and 16 wanted, two bytes come in, 19 are held, and the shift drops the lowest 3. Bits
        // already taken stay above and are masked off. `count` must be below 32 for the mask.
        for (; held_ < count; held_ += 8)
            window_ = window_ << 8 | NextByte();
        return static_cast<std::uint32_t>(window_ >> (held_ - count)) & ((1U << count) - 1);
    }
    std::uint32_t Take(int count) {
        const std::uint32_t bits = Peek(count);
        held_ -= count;
        return bits;
    }
    bool Exhausted() const { return exhausted_; }
    std::int64_t NextSector() const { return nextSector_; }

private:
    std::uint8_t NextByte() {
        if (used_ == filled_) {
            // A short last sector is still served in full: only a read that yields no bytes sets
            // `exhausted_`. `nextSector_` is already past the sector being served, which Refine
            // relies on.
            filled_ = read_(nextSector_++ * kSectorBytes, sector_);
            used_ = 0;
            exhausted_ = filled_ == 0;
        }
        return exhausted_ ? 0 : sector_[used_++];
    }

    // Only a reference, so the function must outlive this object.
    const ReadAt& read_;
    std::int64_t nextSector_;
    std::array<std::uint8_t, kSectorBytes> sector_{};
    std::size_t used_ = 0;
    std::size_t filled_ = 0;
    std::uint64_t window_ = 0;
    int held_ = 0;
    bool exhausted_ = false;
};

constexpr int kLongestCode = 16;

struct Correction {
    std::uint8_t codeBits = 0;  // 0: no code begins so.
    std::int8_t delta = 0;
};
using CodeTable = std::vector<Correction>;  // Indexed by the next kLongestCode bits.

// A count, then for each code its length, its bits (left-aligned) and its correction.
bool ReadCodeTable(SectorBits& bits, CodeTable& table) {
    // Entries that no code fills keep a length of 0, by which CorrectRow recognises damaged data.
    table.resize(std::size_t{1} << kLongestCode);
    // The count and the lengths are stored less 1, so a stored 0 means one code, or a code of one
    // bit.
    for (std::uint32_t left = bits.Take(8) + 1; left > 0; --left) {
        const std::uint32_t length = bits.Take(8) + 1;
        const std::uint32_t code = bits.Take(kLongestCode);
        const Correction correction{static_cast<std::uint8_t>(length), static_cast<std::int8_t>(bits.Take(8))};
        // Must come before the shift below, which a greater length would make negative.
        if (length > kLongestCode)
            return false;
        // Each code fills every entry that begins with its bits, so one lookup decodes it whatever
        // follows. A code 101 of length 3 has a spread of 8192 and fills 0xA000 to 0xBFFF.
        // Clearing the low bits of `code` keeps the fill inside the table.
        const std::uint32_t spread = 1U << (kLongestCode - length);
        std::fill_n(table.begin() + (code & ~(spread - 1)), spread, correction);
    }
    return true;
}

bool FindRowMark(SectorBits& bits) {
    constexpr int kMarkBits = 24;
    constexpr std::uint32_t kRowMark = 0xFFFFFE;
    // A mark may start at any bit, so the search moves one bit at a time; of 30 ones and a zero it
    // drops the first 7 ones. Zeros follow the end of the file without limit, so the test for
    // exhaustion is what ends a fruitless search.
    while (bits.Peek(kMarkBits) != kRowMark && !bits.Exhausted())
        bits.Take(1);
    return bits.Take(kMarkBits) == kRowMark;
}

bool CorrectRow(SectorBits& bits, const CodeTable& table, Plane& plane, int y) {
    for (std::uint8_t& sample : std::span(plane.Row(y), static_cast<std::size_t>(plane.width))) {
        // Looks at 16 bits but takes only the code's own length; the rest belongs to the next
        // sample or the next mark.
        const Correction correction = table[bits.Peek(kLongestCode)];
        if (correction.codeBits == 0)
            return false;
        bits.Take(correction.codeBits);
        sample = Clamped(sample + correction.delta);
    }
    return true;
}

// One code table for each plane, the luma first; then marked rows, up to one below the picture.
bool CorrectPlanes(SectorBits& bits, std::span<Plane* const> planes) {
    constexpr int kRowNumberBits = 13;
    // The 3 is no valid plane, as there are at most three, so channel 1 fails the range check
    // below. With luma alone, channels 2 and 3 fail it too.
    constexpr std::array<std::size_t, 4> kPlaneOfChannel{0, 3, 1, 2};  // Channel 1 is not assigned.
    std::vector<CodeTable> tables(planes.size());
    for (CodeTable& table : tables)
        if (!ReadCodeTable(bits, table))
            return false;
    while (FindRowMark(bits)) {
        const std::size_t plane = kPlaneOfChannel[bits.Take(2)];
        const auto row = static_cast<int>(bits.Take(kRowNumberBits));
        bits.Take(1);
        // The only successful end: data that stops before a row number past the picture is
        // refused. Tested before the plane, so that this closing row may name any channel.
        if (row >= planes[0]->height)
            return true;
        // Rows are numbered in luma rows, and chroma has half as many: number 2046 corrects chroma
        // row 1023.
        if (plane >= planes.size() || !CorrectRow(bits, tables[plane], *planes[plane], plane == 0 ? row : row / 2))
            return false;
    }
    return false;
}

// PhotoYCC to video RGB, in units of 1/65536. Highlights above reference white are clipped.
void StoreCell(int luma, int blueChroma, int redChroma, std::uint8_t* cell) {
    constexpr int kLumaGain = 89024, kHalf = 32768;
    constexpr int kBlueZero = 156, kBlueGain = 145352, kBlueInGreen = 28198;
    constexpr int kRedZero = 137, kRedGain = 119374, kRedInGreen = 60761;
    // kHalf makes the shifts below round to nearest. With both chromas at their zero points all
    // three colours are equal: luma 100 gives 136, and from 189 up the result is clipped to 255.
    const int level = luma * kLumaGain + kHalf;
    const int blue = blueChroma - kBlueZero;
    const int red = redChroma - kRedZero;
    cell[0] = Clamped((level + blue * kBlueGain) >> 16);
    cell[1] = Clamped((level - blue * kBlueInGreen - red * kRedInGreen) >> 16);
    cell[2] = Clamped((level + red * kRedGain) >> 16);
    cell[3] = 0;
}

}  // namespace

std::optional<PhotoCdImage> PhotoCdImage::Open(const ReadAt& read, PhotoCdResolution resolution) {
    std::array<std::uint8_t, kSectorBytes> info{};
    if (read(kInfoSector * kSectorBytes, info) != info.size() ||
        !std::equal(kSignature.begin(), kSignature.end(), info.begin()))
        return std::nullopt;
    PhotoCdImage image;
    image.quarterTurns_ = info[kRotationAt] % 4;
    // The two large resolutions start from Base, which Refine then enlarges.
    if (!image.ReadPlainImage(read, std::min(resolution, PhotoCdResolution::Base)))
        return std::nullopt;
    if (resolution > PhotoCdResolution::Base && !image.Refine(read, resolution))
        return std::nullopt;
    // ReadRow uses one index for all three planes, so the chroma must reach the size of the luma
    // first.
    image.blueChroma_ = Doubled(image.blueChroma_);
    image.redChroma_ = Doubled(image.redChroma_);
    return image;
}

// Two rows of luma alternate with one row of each chroma.
bool PhotoCdImage::ReadPlainImage(const ReadAt& read, PhotoCdResolution resolution) {
    const auto [sector, width, height] = kPlainImages[static_cast<std::size_t>(resolution) - 1];
    luma_ = MakePlane(width, height);
    blueChroma_ = redChroma_ = MakePlane(width / 2, height / 2);
    std::int64_t offset = sector * kSectorBytes;
    const auto take = [&](std::uint8_t* samples, int count) {
        const std::span bytes(samples, static_cast<std::size_t>(count));
        // Advances first and reads at the old offset, so the calls below must keep the order of
        // the file. At 192 x 128 each pass takes 384 bytes of luma and 96 of each chroma.
        offset += count;
        return read(offset - count, bytes) == bytes.size();
    };
    for (int y = 0; y < height / 2; ++y)
        if (!take(luma_.Row(2 * y), 2 * width) || !take(blueChroma_.Row(y), width / 2) ||
            !take(redChroma_.Row(y), width / 2))
            return false;
    return true;
}

bool PhotoCdImage::Refine(const ReadAt& read, PhotoCdResolution resolution) {
    // Corrections are differences from the enlarged picture, so each enlargement comes before its
    // corrections. The first step corrects luma only; chroma is merely enlarged.
    Enlarge();
    SectorBits fourBase(read, kFourBaseSector);
    if (!CorrectPlanes(fourBase, std::array{&luma_}))
        return false;
    if (resolution == PhotoCdResolution::FourBase)
        return true;
    Enlarge();
    // The place of the second set depends on where the first one ended, so the first must be
    // decoded through its closing row.
    SectorBits sixteenBase(read, fourBase.NextSector() + kSectorsBeforeSixteenBase);
    return CorrectPlanes(sixteenBase, std::array{&luma_, &blueChroma_, &redChroma_});
}

void PhotoCdImage::Enlarge() {
    for (Plane* plane : {&luma_, &blueChroma_, &redChroma_})
        *plane = Doubled(*plane);
}

void PhotoCdImage::ReadRow(int row, MutableBytes cells) const {
    struct Walk {
        int first;
        int step;
    };
    const int width = luma_.width;
    const int last = width * luma_.height - 1;
    // Each walk gives the stored index of the row's first cell and the distance to the next. For
    // one quarter turn of a 768 x 512 picture, row 0 starts at index 767 and steps by 768: the
    // right column, downward, becomes the top row. `row` must be below Height(); nothing checks it
    // here.
    const std::array<Walk, 4> walks{
        {{row * width, 1}, {width - 1 - row, width}, {last - row * width, -1}, {last - (width - 1 - row), -width}}};
    const Walk walk = walks[static_cast<std::size_t>(quarterTurns_)];
    for (int x = 0, count = Width(); x < count; ++x) {
        const auto at = static_cast<std::size_t>(walk.first + x * walk.step);
        StoreCell(luma_.samples[at], blueChroma_.samples[at], redChroma_.samples[at], cells.data() + 4 * x);
    }
}

}  // namespace qv
