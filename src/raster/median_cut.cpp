// Choosing a palette for a picture by median cut over its 15-bit colours.

#include "raster/median_cut.h"

#include <cstdlib>
#include <numeric>

#include "base/list.h"
#include "platform/levels.h"
#include "raster/colour_rows.h"
#include "raster/stored_rows.h"

namespace qv {
namespace {

// Reduces a picture's colours to a palette in two ways. Both work on a list of distinct 15-bit
// colours with counts, as HistBuild makes it. MedianCut treats the list as one box and splits
// boxes until the palette is full or no box can be split, sorting stretches of that list in place;
// each box then gives its mean colour. PalMergeNearColours instead merges pairs in the list,
// widening the tolerance when no pair is left.
constexpr int kChannels = 3;
constexpr int kChannelBits = 5;
constexpr int kLevelsPerStep = 8;  // Of a five-bit channel.

using Colours = std::span<CountedColour>;

// The boxes are views of separate stretches of one list, which must stay alive and keep its size
// while they exist.
struct MedianBox {
    Colours colours;
    std::int64_t priority;
};

std::int64_t PixelCount(std::span<const CountedColour> colours) {
    return std::accumulate(colours.begin(), colours.end(), std::int64_t{0},
                           [](std::int64_t sum, CountedColour entry) { return sum + entry.count; });
}

std::int64_t Priority(Colours colours, CutRule rule) {
    if (rule == CutRule::CommonestColour)
        return std::ranges::max(colours, {}, &CountedColour::count).count;
    return rule == CutRule::MostPixels ? PixelCount(colours) : std::ssize(colours) - 1;
}

// Of equally wide channels, the first.
int WidestChannel(Colours colours) {
    std::array<int, kChannels> ranges;
    for (int channel = 0; channel < kChannels; ++channel) {
        const auto [least, most] =
            std::ranges::minmax(colours, {}, [&](CountedColour entry) { return entry.Channel(channel); });
        ranges[channel] = most.Channel(channel) - least.Channel(channel);
    }
    return static_cast<int>(std::ranges::max_element(ranges) - ranges.begin());
}

// How many of the sorted colours come nearest to holding half of the pixels; never none and never all.
std::size_t MedianPosition(Colours colours) {
    // Needs at least two colours, which SplitBox ensures. Counts of 2, 10 and 1 have a half of 6;
    // the sum stops at 12 with `last` at 1, and 2 * 6 exceeds 10, so the cut falls at 1: holding 2
    // is nearer to 6 than holding 12.
    const std::int64_t half = PixelCount(colours) / 2;
    std::size_t last = 0;
    std::int64_t sum = colours[0].count;
    while (sum < half)
        sum += colours[++last].count;
    const bool overshoots = 2 * (sum - half) > colours[last].count;
    return std::clamp<std::size_t>(overshoots ? last : last + 1, 1, colours.size() - 1);
}

// Moves a cut past the colours that share the level before it, or else in front of them.
std::size_t CutBetweenLevels(Colours colours, int channel, std::size_t cut) {
    const auto level = [&](CountedColour entry) { return entry.Channel(channel); };
    const auto same = std::ranges::equal_range(colours, level(colours[cut - 1]), {}, level);
    // Sorted levels 3, 5, 5, 9 with a cut of 2 are cut at 3; with 3, 5, 5, 5 the run reaches the
    // end and the cut goes to 1. It would be 0 only if all shared one level, which distinct
    // colours rule out in their widest channel.
    return static_cast<std::size_t>((same.end() == colours.end() ? same.begin() : same.end()) - colours.begin());
}

std::size_t SortAndCut(Colours colours, CutRule rule) {
    const int channel = WidestChannel(colours);
    QuickSort(colours, [&](CountedColour a, CountedColour b) { return a.Channel(channel) - b.Channel(channel); });
    const std::size_t cut = MedianPosition(colours);
    return rule == CutRule::CommonestColour ? cut : CutBetweenLevels(colours, channel, cut);
}

// The boxes are kept in ascending order of priority. False when each holds a single colour.
bool SplitBox(std::vector<MedianBox>& boxes, CutRule rule) {
    const auto found =
        std::find_if(boxes.rbegin(), boxes.rend(), [](const MedianBox& box) { return box.colours.size() > 1; });
    if (found == boxes.rend())
        return false;
    // The span is copied out first, as the erase destroys the box that `found` points at.
    const Colours colours = found->colours;
    boxes.erase(std::prev(found.base()));
    const std::size_t cut = SortAndCut(colours, rule);
    for (const Colours part : {colours.first(cut), colours.subspan(cut)}) {
        const MedianBox box{part, Priority(part, rule)};
        boxes.insert(std::ranges::lower_bound(boxes, box.priority, {}, &MedianBox::priority), box);
    }
    return true;
}

std::int64_t ChannelSum(std::span<const CountedColour> colours, int channel) {
    std::int64_t sum = 0;
    for (const CountedColour entry : colours)
        sum += entry.count * entry.Channel(channel);
    return sum;
}

// The top bits are repeated in the low ones, so that the brightest level becomes 255.
Rgb MeanColour(Colours colours) {
    const auto mean = [&, pixels = std::max<std::int64_t>(PixelCount(colours), 1)](int channel) {
        // Multiplying by 8 before dividing keeps three bits of fraction: levels 10 and 11 with
        // counts of 1 give 21 * 8 / 2 = 84, and 84 | 2 = 86.
        const std::int64_t level = ChannelSum(colours, channel) * kLevelsPerStep / pixels;
        return static_cast<std::uint8_t>(level | level >> 5);
    };
    return {mean(0), mean(1), mean(2)};
}

bool MergeFirstPair(ColourList& colours, int tolerance) {
    for (auto first = colours.begin(); first != colours.end(); ++first) {
        const auto second = std::find_if(first + 1, colours.end(), [&](CountedColour other) {
            for (int channel = 0; channel < kChannels; ++channel) {
                if (std::abs(first->Channel(channel) - other.Channel(channel)) > tolerance)
                    return false;
            }
            return true;
        });
        // The merged colour is stored before the last entry fills the gap, so the step also works
        // when the second of the pair is that last entry.
        if (second != colours.end()) {
            *second = MergeColours(std::array{*first, *second});
            *first = colours.back();
            colours.pop_back();
            return true;
        }
    }
    return false;
}

}  // namespace

Rgb CountedColour::ToRgb() const {
    return {WidenLevel(Channel(0), kChannelBits), WidenLevel(Channel(1), kChannelBits),
            WidenLevel(Channel(2), kChannelBits)};
}

CountedColour MergeColours(std::span<const CountedColour> colours) {
    const std::int64_t count = std::max<std::int64_t>(PixelCount(colours), 1);
    std::int64_t colour = 0;
    // Levels 10 three times and 11 once give 41 / 4, rounded up to 11; a mean cannot exceed 31, so
    // each channel keeps to its five bits.
    for (int channel = 0; channel < kChannels; ++channel)
        colour = colour << 5 | DivideRoundingUp(ChannelSum(colours, channel), count);
    return {static_cast<std::uint16_t>(colour), Saturate<std::uint16_t>(count)};
}

Status HistBuild(const Device& image, ColourList& colours) {
    std::vector<std::uint32_t> counts(kRgb15Count);  // Even the largest picture has fewer than 2^32 pixels.
    QV_TRY(ForEachColourRow(image, [&](std::span<Pixel> row) {
        ColoursTo15Bits(row);
        for (const Pixel colour : row)
            ++counts[colour];
    }));
    // The old list is kept until the whole picture has been read, so a failure leaves it as it
    // was.
    colours.clear();
    for (std::size_t colour = 0; colour < counts.size(); ++colour)
        if (counts[colour] != 0)
            colours.push_back({static_cast<std::uint16_t>(colour), Saturate<std::uint16_t>(counts[colour])});
    return Status::Ok;
}

Status MedianCut(ColourList colours, Device& device, CutRule rule) {
    const std::size_t wanted = std::size_t{1} << std::clamp(device.bits, 1, kMaxPaletteDepth);
    std::vector<MedianBox> boxes{{colours, 0}};
    while (boxes.size() < wanted && SplitBox(boxes, rule))
        QV_TRY(CheckCancel(device));
    // Set only after the cutting, so a cancelled run leaves the old palette. If the colours run
    // out before the palette is full, the black entries remain at its end.
    device.palette.assign(wanted, kBlack);
    std::ranges::transform(boxes, device.palette.begin(), MeanColour, &MedianBox::colours);
    return Status::Ok;
}

Palette PalMergeNearColours(ColourList colours, int bits) {
    Palette palette(std::size_t{1} << bits);
    // The tolerance grows only when no pair fits. At 31 every pair does, so the loop ends.
    for (int tolerance = 1; colours.size() > palette.size();)
        if (!MergeFirstPair(colours, tolerance))
            ++tolerance;
    std::ranges::transform(colours, palette.begin(), &CountedColour::ToRgb);
    return palette;
}

}  // namespace qv
