// The sheet and the pens of plotter, text and printer files.

#include "readers/cad/sheet.h"

#include <algorithm>

namespace qv {
namespace {

// The palette needs at least one colour, because the highest index is its size less one and would
// wrap to 65535 for none.
void SetIndexed(Device& source, Palette palette) {
    source.bits = PaletteDepth(palette.size());
    source.paletteInfo = {.componentBits = kComponentBits,
                          .flags = {PaletteFlag::Indexed, PaletteFlag::Custom},
                          .blackIndex = kInkIndex,
                          .whiteIndex = kPaperIndex,
                          .highestIndex = static_cast<std::uint16_t>(palette.size() - 1)};
    // Moved last, since the depth and the highest index are taken from its size.
    source.palette = std::move(palette);
}

}  // namespace

// Plot10Open calls this after reading, once the address size is known; TxtOpen calls it first and
// may shrink the sheet afterwards.
void DescribeSheet(Device& source, CapList caps, int width, int height, DeviceFlag yAxis) {
    source.capList = caps;
    source.flags.Set({DeviceFlag::Vector, DeviceFlag::MediumCellFace, yAxis});
    source.x = source.y = 0;
    source.width = width;
    source.height = height;
    source.pitchX = source.pitchY = kPitch300Dpi;
}

void GrowToHold(int& origin, int& size, int low, int high) {
    // Taken before the origin moves, or the size would be wrong: origin 0, size 100, low -20 and
    // high 50 give end 100, origin -20, size 120.
    const int end = std::max(origin + size, high);
    origin = std::min(origin, low);
    size = end - origin;
}

void SetInkPalette(Device& source) {
    // The order must match kPaperIndex, 0, and kInkIndex, 1.
    SetIndexed(source, {kWhite, kBlack});
}

void SetPenPalette(Device& source, const PenColours& defaults) {
    Palette palette(defaults.begin(), defaults.end());
    for (int pen = 0; pen < kPenCount; ++pen) {
        // The key must be set by now, as it begins the tag's name.
        if (const auto colour = TagGet(*source.tags, Concat(source.key, "P", std::to_string(pen))))
            palette[pen] = ParseHexRgb(*colour);
    }
    SetIndexed(source, std::move(palette));
}

std::array<int, kPenCount> ReadPenWidths(const Device& source) {
    std::array<int, kPenCount> widths;
    for (int pen = 0; pen < kPenCount; ++pen)
        widths[pen] = TagGetInt(*source.tags, Concat(source.key, "W", std::to_string(pen)));
    return widths;
}

Status ReadFailure(const Stream& stream) {
    // Readers stop at the end of data, so that counts as success; other errors pass through.
    return IsEndOfData(stream.Error()) ? Status::Ok : stream.Error();
}

}  // namespace qv
