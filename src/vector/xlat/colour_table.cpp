// The colours of a picture that is being rendered to raster.

#include "vector/xlat/colour_table.h"

#include "raster/colour.h"

namespace qv {
namespace {

// Looks a colour up, and adds it to the table if it is new, with fewer bits per channel as the
// table grows.
constexpr std::size_t kMaxExactColours = 256;
constexpr std::size_t kMaxSixBitColours = 512;
constexpr std::uint8_t kSixBits = 0xFC;
constexpr std::uint8_t kFiveBits = 0xF8;

}  // namespace

std::uint16_t ColourTableAdd(ColourTable& table, Rgb& colour) {
    if (const auto exact = table.indexes.find(PixelOf(colour)); exact != table.indexes.end())
        return exact->second;

    const std::size_t count = table.colours.size();
    if (count > kMaxExactColours) {
        // Changes the caller's colour to match its entry: 0x87 becomes 0x84 with six bits and 0x80
        // with five. Colours stored earlier were found above and stay exact.
        for (std::uint8_t* channel : {&colour.red, &colour.green, &colour.blue})
            *channel &= count > kMaxSixBitColours ? kFiveBits : kSixBits;
    }
    const auto [entry, isNew] = table.indexes.try_emplace(PixelOf(colour), static_cast<std::uint16_t>(count));
    if (isNew)
        table.colours.push_back(colour);
    return entry->second;
}

}  // namespace qv
