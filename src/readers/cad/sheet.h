// What these readers share: describing a 300 dpi sheet and its pens, and telling the end of a file from a failure.

#pragma once

#include "readers/emitter.h"
#include "readers/styles.h"

namespace qv {

constexpr std::int16_t kPaperIndex = 0;
constexpr std::int16_t kInkIndex = 1;

constexpr std::uint8_t kComponentBits = 8;

constexpr int kPenCount = 16;
using PenColours = std::array<Rgb, kPenCount>;

constexpr PenColours kPlotterPens{{
    {255, 255, 255},
    {0, 0, 0},
    {0, 0, 170},
    {0, 170, 0},
    {0, 170, 170},
    {170, 0, 0},
    {170, 0, 170},
    {170, 170, 0},
    {170, 170, 170},
    {85, 85, 85},
    {85, 85, 255},
    {85, 255, 85},
    {85, 255, 255},
    {255, 85, 85},
    {255, 85, 255},
    {255, 255, 85},
}};

// `yAxis` is DeviceFlag::YUp or DeviceFlag::YDown.
void DescribeSheet(Device& source, CapList caps, int width, int height, DeviceFlag yAxis);

// Widens the sheet along one axis, whose start and length are given, to take in all from `low` to `high` as well.
void GrowToHold(int& origin, int& size, int low, int high);

// One bit: white paper and black ink.
void SetInkPalette(Device& source);

// Four bits. The tag <key>P<n> replaces the colour of pen n.
void SetPenPalette(Device& source, const PenColours& defaults);

// The tag <key>W<n> of each pen; 0 where there is none.
std::array<int, kPenCount> ReadPenWidths(const Device& source);

// Ok when reading has merely met the end of the data.
Status ReadFailure(const Stream& stream);

// Asks whether the user has cancelled, though only now and then.
class Poller {
public:
    explicit Poller(int interval) : interval_{interval} {}

    Status Poll(Emitter& out) { return ++count_ % interval_ == 0 ? out.Checkpoint() : out.Result(); }

private:
    std::int64_t interval_;
    std::int64_t count_ = 0;
};

}  // namespace qv
