// Turning the rows of a stored picture into rows of the display's own pixels, and stretching them beforehand.

#include "display/row_formats.h"

#include <cstring>

#include "raster/colour_rows.h"
#include "raster/diffuse.h"
#include "raster/palette.h"

namespace qv {
namespace {

// Converts one stored row at a time into the bytes a display format wants. RowCvt unpacks the row
// into `context.values`, SourceToDisplayValues turns those in place into display values, by a
// table where one will do and otherwise through colours and a quantiser, and PackDisplayValues
// writes them out. With diffusion, `context.errors` carries over from row to row, so the rows must
// come in order. RowScale and RowScale1ToGrey need no context and work on the stored rows before
// that.
constexpr int kPlaneCount = 4;
constexpr int kCubeLevels = 6;
constexpr int kCubeStep = kTopLevel / (kCubeLevels - 1);
constexpr int kFirstGreyStep = 215;  // In the default palette; the steps are eight levels apart.
constexpr int kGreyStepShift = 3;

template <std::size_t Channels>
using Levels = std::array<int, Channels>;

// The four ways of choosing a display value. Each gives the levels of a colour, the value for such levels, and the
// levels that the value really shows.
struct ColourLevels {
    // How far a threshold is shifted down before it is added to a level; 0 uses its full range.
    static constexpr int kOffsetShift = 0;
    static Levels<3> Of(Rgb colour) { return {colour.red, colour.green, colour.blue}; }
};

struct CubeQuantiser : ColourLevels {
    const RowCvtContext& context;

    Pixel Choose(Levels<3> levels) const {
        // Steps count down from full intensity: 255 gives 0, 128 gives 2 and 0 gives 5. Pure red
        // is thus entry 0 + 6 * (5 + 6 * 5) = 210, and black is the last, 215.
        const auto step = [](int level) { return kCubeLevels - 1 - (level + kCubeStep / 2) / kCubeStep; };
        return context.indexMap[step(levels[0]) + kCubeLevels * (step(levels[1]) + kCubeLevels * step(levels[2]))];
    }
    // Read from the real display colours, as the mapped entry may differ from the cube's;
    // diffusion must pass on the error that is really seen.
    Levels<3> Shown(Pixel value, Levels<3>) const { return Of(context.displayColours[value]); }
};

struct EightColourQuantiser : ColourLevels {
    static Pixel Choose(Levels<3> levels) {
        static constexpr Pixel kStandardIndex[] = {0, 12, 10, 14, 9, 13, 11, 15};
        // The channels form a number from 0 to 7 with red on top. Red alone gives 4, so the value
        // is 9.
        return kStandardIndex[4 * (levels[0] >= kMidLevel) + 2 * (levels[1] >= kMidLevel) + (levels[2] >= kMidLevel)];
    }
    static Levels<3> Shown(Pixel, Levels<3> levels) {
        for (int& level : levels)
            level = level >= kMidLevel ? kTopLevel : 0;
        return levels;
    }
};

// Red stands for all three channels, since this is used only for grey palettes. Level 200 is step
// 25, entry 240; level 255 reaches entry 246, the last that is used.
struct GreyStepQuantiser {
    static constexpr int kOffsetShift = kGreyStepShift;
    const RowCvtContext& context;

    static Levels<1> Of(Rgb colour) { return {colour.red}; }
    Pixel Choose(Levels<1> levels) const { return context.indexMap[kFirstGreyStep + (levels[0] >> kGreyStepShift)]; }
    Levels<1> Shown(Pixel value, Levels<1>) const { return Of(context.displayColours[value]); }
};

struct MonoQuantiser {
    // Each channel's share is rounded by itself.
    static Levels<1> Of(Rgb colour) {
        // The rounding still lets white reach the top: 77 + 150 + 28 = 255.
        return {(30 * colour.red + 50) / 100 + (59 * colour.green + 50) / 100 + (11 * colour.blue + 50) / 100};
    }
    static Pixel Choose(Levels<1> levels) { return levels[0] >= kMidLevel; }
    static Levels<1> Shown(Pixel value, Levels<1>) { return {value ? kTopLevel : 0}; }
};

template <class Quantiser>
Pixel UnderThreshold(const Quantiser& quantiser, Rgb colour, std::uint8_t threshold) {
    auto levels = quantiser.Of(colour);
    // The threshold is read as a signed offset: 200 means -56, or -7 after a shift by 3. Clamping
    // keeps the levels, and so the table index in Choose, within range.
    for (int& level : levels)
        level = ClampLevel(level + (static_cast<std::int8_t>(threshold) >> Quantiser::kOffsetShift));
    return quantiser.Choose(levels);
}

// Preferred to the template for MonoQuantiser, which has no `kOffsetShift`. The threshold is
// unsigned here, and as the level must exceed it, black stays black under every threshold.
Pixel UnderThreshold(const MonoQuantiser&, Rgb colour, std::uint8_t threshold) {
    return threshold < MonoQuantiser::Of(colour)[0];
}

template <class Quantiser>
void Diffuse(const Quantiser& quantiser, std::span<Pixel> row, std::vector<std::array<int, 3>>& errors) {
    std::array<ErrorSpreader, 3> spreaders;
    // `owed[-1]` is used from the first column on, so the row of errors needs a cell before it.
    // The spreaders start afresh with each row; only `errors` lasts.
    auto* owed = ErrorRow(errors, row.size());
    for (Pixel& value : row) {
        auto wanted = quantiser.Of(RgbOf(value));
        for (std::size_t channel = 0; channel < wanted.size(); ++channel)
            wanted[channel] = spreaders[channel].Wanted(wanted[channel], owed[0][channel]);
        // Replaces the colour in place, so the wanted levels must have been taken from it before.
        // What the chosen value fails to show goes to the neighbours.
        value = quantiser.Choose(wanted);
        const auto shown = quantiser.Shown(value, wanted);
        for (std::size_t channel = 0; channel < wanted.size(); ++channel)
            spreaders[channel].Spread(wanted[channel] - shown[channel], owed[-1][channel], owed[0][channel]);
        ++owed;
    }
}

template <class Quantiser>
void Quantise(const Quantiser& quantiser, ColourMethod method, RowCvtContext& context) {
    if (method == ColourMethod::Diffuse)
        return Diffuse(quantiser, context.values, context.errors);
    // Advances only in the threshold branch, where each pixel needs its own place in the pattern.
    unsigned column = 0;
    for (Pixel& value : context.values)
        value = method == ColourMethod::Snap
                    ? quantiser.Choose(quantiser.Of(RgbOf(value)))
                    : UnderThreshold(quantiser, RgbOf(value), context.thresholds.At(context.row, column++));
}

// The top bits of the three channels, from the highest field down.
void PackWords(std::span<Pixel> row, std::array<int, 3> widths, bool redHighest) {
    for (Pixel& value : row) {
        const Rgb colour = RgbOf(value);
        const Levels<3> levels =
            redHighest ? ColourLevels::Of(colour) : Levels<3>{colour.blue, colour.green, colour.red};
        value = 0;
        // With widths 5, 6, 5, red 255, green 128 and blue 0 become 31, 32 and 0, packed as
        // 0xFC00.
        for (std::size_t field = 0; field < widths.size(); ++field)
            value = value << widths[field] | levels[field] >> (8 - widths[field]);
    }
}

void ColoursToDisplayValues(int sourceBits, RowCvtContext& context) {
    // A bilevel source has just two colours, so each takes its nearest value and no pattern is
    // laid over them.
    const ColourMethod method = sourceBits == 1 ? ColourMethod::Snap : context.method;
    switch (context.format) {
    case RowFormat::Mono: return Quantise(MonoQuantiser{}, method, context);
    case RowFormat::Packed4:
    case RowFormat::Planar4: return Quantise(EightColourQuantiser{}, method, context);
    case RowFormat::Indexed8:
        // The grey entries give 32 steps where the cube has only 6 greys, so a grey palette of 2
        // to 8 bits uses them.
        if (sourceBits > 1 && sourceBits <= kMaxPaletteDepth && PaletteIsGreyN(context.sourcePalette, 0))
            return Quantise(GreyStepQuantiser{context}, method, context);
        return Quantise(CubeQuantiser{{}, context}, method, context);
    case RowFormat::Rgb555:
    case RowFormat::Bgr555: return PackWords(context.values, {5, 5, 5}, context.format == RowFormat::Rgb555);
    case RowFormat::Rgb565:
    case RowFormat::Bgr565: return PackWords(context.values, {5, 6, 5}, context.format == RowFormat::Rgb565);
    case RowFormat::Rgb655: return PackWords(context.values, {6, 5, 5}, true);
    case RowFormat::Rgb664: return PackWords(context.values, {6, 6, 4}, true);
    case RowFormat::RedFirst24: return PackWords(context.values, {8, 8, 8}, false);
    case RowFormat::BlueFirst24:
    // The values are already colours in this layout and need no change.
    case RowFormat::BlueFirst32: return;
    }
}

int CellBitsOf(RowFormat format) {
    switch (format) {
    case RowFormat::Mono:
    // One bit in each plane, not in all; DisplayRowBytes and PackDisplayValues therefore treat
    // this format apart.
    case RowFormat::Planar4: return 1;
    case RowFormat::Packed4: return 4;
    case RowFormat::Indexed8: return 8;
    case RowFormat::RedFirst24:
    case RowFormat::BlueFirst24: return 24;
    case RowFormat::BlueFirst32: return 32;
    default: return 16;
    }
}

void SourceToDisplayValues(int sourceBits, RowCvtContext& context) {
    const auto lookUp = [&](const auto& table) {
        std::ranges::transform(context.values, context.values.begin(), [&](Pixel index) { return table[index]; });
    };
    const bool indexed = sourceBits <= kMaxPaletteDepth;
    // The shortcuts come before the conversion to colours and bypass the colour method. With a
    // shared palette the stored index leads straight to a display entry.
    if (indexed && context.format == RowFormat::Indexed8 && context.sharedPalette)
        return lookUp(context.indexMap);
    if (sourceBits == 1 && CellBitsOf(context.format) > kMaxPaletteDepth)
        return lookUp(context.monoPixels);
    // A set bit is to show light. If the second colour has no red it counts as dark, and the two
    // bits change places.
    if (sourceBits == 1 && context.format == RowFormat::Mono)
        return lookUp(context.sourcePalette[1].red == 0 ? std::array<Pixel, 2>{1, 0} : std::array<Pixel, 2>{0, 1});
    ValuesToColours({indexed, context.sourcePalette}, BandForm::Packed, context.values);
    ColoursToDisplayValues(sourceBits, context);
}

void PackDisplayValues(std::span<const Pixel> values, RowFormat format, MutableBytes row) {
    if (format == RowFormat::BlueFirst32) {
        // Copies `kDirectColourDepth / 8` bytes for each cell; any others in the cell keep what
        // the destination held.
        for (std::size_t column = 0; column < values.size(); ++column)
            std::memcpy(&row[column * kDirectCellBytes], &values[column], kDirectColourDepth / 8);
    } else if (format == RowFormat::Planar4) {
        std::ranges::fill(row, 0);
        // The planes lie one after another, each a quarter of the row, so `row` must have exactly
        // the length that DisplayRowBytes gives.
        for (int plane = 0; plane < kPlaneCount; ++plane)
            PackPlane(values, plane, row.data() + row.size() / kPlaneCount * plane);
    } else {
        PackRow(values, CellBitsOf(format), row.data());
    }
}

}  // namespace

std::size_t DisplayRowBytes(RowFormat format, int count) {
    if (format == RowFormat::Planar4)
        return BandShape{BandForm::Planar, kPlaneCount, count, 1}.PixelBytes();
    // Ten pixels of 4 bits take 5 bytes; ten of 1 bit take 2.
    return DivideRoundingUp(static_cast<std::size_t>(count) * CellBitsOf(format), 8);
}

void RowCvt(Bytes source, int sourceBits, MutableBytes destination, int count, RowCvtContext& context) {
    if (count <= 0)
        return;
    context.values.resize(count);
    UnpackRow(source.data(), sourceBits, context.values);
    SourceToDisplayValues(sourceBits, context);
    // Cut to the exact length because the planes' offsets are derived from it. The destination
    // must hold at least that much.
    PackDisplayValues(context.values, context.format, destination.first(DisplayRowBytes(context.format, count)));
}

void RowScale(Bytes source, int bits, MutableBytes destination, int sourceCount, int destinationCount) {
    if (sourceCount <= 0 || destinationCount <= 0)
        return;
    std::vector<Pixel> values(destinationCount);
    // Takes the nearest pixel at or before the place: 10 pixels shrunk to 4 use columns 0, 2, 5
    // and 7. Enlarging repeats pixels.
    for (std::size_t column = 0; column < values.size(); ++column)
        values[column] = GetRowCell(source.data(), bits, column * sourceCount / values.size());
    PackRow(values, bits, destination.data());
}

void RowScale1ToGrey(Bytes source, MutableBytes destination, int sourceCount, int destinationCount) {
    std::int64_t next = 0;
    for (int column = 0; column < std::min(destinationCount, sourceCount); ++column) {
        const std::int64_t first = next;
        std::int64_t setBits = 0;
        // Each source pixel is counted in one column only. Shrinking 10 pixels to 4 gives groups
        // of 3, 2, 3 and 2.
        while (next * destinationCount < std::int64_t{column + 1} * sourceCount)
            setBits += GetRowCell(source.data(), 1, next++);
        // Divides by the size of this very group, so uneven groups are not darker or lighter: 1
        // set bit of 3 gives 85.
        destination[column] = static_cast<std::uint8_t>(setBits * kTopLevel / std::max<std::int64_t>(next - first, 1));
    }
}

}  // namespace qv
