// Conversions between run lists and packed 1-bit rows, by whole bytes wherever a run covers them.

#include "readers/raster/fax/runs.h"

#include <algorithm>
#include <bit>
#include <numeric>

namespace qv {
namespace {

// Turns run lists into packed rows and back, and fits lists to a width. A run's colour is given
// only by its place, even for white and odd for black, so runs of 0 are kept wherever dropping
// them would swap the colours: after a cut on the left, or before a row that begins black. Runs
// must not be negative.
void CutLeft(Runs& runs, int pixels) {
    for (int& run : runs) {
        const int cut = std::min(run, pixels);
        run -= cut;
        pixels -= cut;
    }
}

// Blackens the pixels from `first` to `last` inclusive.
void Blacken(std::uint8_t* row, std::size_t first, std::size_t last) {
    // Pixels 3 to 5 give 0x1F and 0xFC, which together leave 0x1C.
    const auto head = static_cast<std::uint8_t>(0xFF >> first % 8);
    const auto tail = static_cast<std::uint8_t>(0xFF80 >> last % 8);
    if (first / 8 == last / 8) {
        row[first / 8] |= head & tail;
        return;
    }
    row[first / 8] |= head;
    std::fill(row + first / 8 + 1, row + last / 8, std::uint8_t{0xFF});
    // Unlike the first byte, which may hold the end of an earlier run, this one is still white:
    // runs are written from left to right.
    row[last / 8] = tail;
}

// The first pixel from `x` on that differs from the pixels of `colourByte`, or `end`.
std::size_t RunEnd(Bytes row, std::size_t x, std::size_t end, std::uint8_t colourByte) {
    for (; x < end; x += 8 - x % 8) {
        // Pixels of the wanted colour become 0 and those before `x` are shifted out. For black
        // from pixel 3 of 0x1C, 0xE3 becomes 0x18, whose three leading zeros put the end at pixel
        // 6.
        const auto differing = static_cast<std::uint8_t>((row[x / 8] ^ colourByte) << x % 8);
        if (differing != 0)
            return std::min(end, x + static_cast<std::size_t>(std::countl_zero(differing)));
    }
    return end;
}

}  // namespace

std::int64_t RunTotal(std::span<const int> runs) {
    return std::accumulate(runs.begin(), runs.end(), std::int64_t{0});
}

void G3ShiftRuns(Runs& runs, int width, int shift) {
    if (runs.empty())
        runs.push_back(0);
    if (shift < 0)
        CutLeft(runs, -shift);
    else
        runs.front() += shift;

    std::int64_t total = RunTotal(runs);
    // Drops the runs that lie wholly beyond the width; the last one left is then cut or
    // lengthened. For width 10, the runs 4, 3, 8, 2 become 4, 3, 8 and then 4, 3, 3. The first run
    // always stays, so the list is never empty.
    while (total - runs.back() > width) {
        total -= runs.back();
        runs.pop_back();
    }
    const bool endsBlack = runs.size() % 2 == 0;
    // Without a white run to take the padding, it would lengthen the black one.
    if (total < width && endsBlack)
        runs.push_back(0);
    runs.back() += static_cast<int>(width - total);
}

void G3RunsToBits(MutableBytes row, std::span<const int> runs) {
    std::fill(row.begin(), row.end(), std::uint8_t{0});
    const std::size_t room = row.size() * 8;
    std::size_t x = 0;
    for (std::size_t black = 1; black < runs.size(); black += 2) {
        const std::size_t start = x + static_cast<std::size_t>(runs[black - 1]);
        // Held to the row's end, so that Blacken never writes beyond it.
        x = std::min(room, start + static_cast<std::size_t>(runs[black]));
        if (start < x)
            Blacken(row.data(), start, x - 1);
    }
}

void G3BitsToRuns(Bytes row, Runs& runs, int pixels) {
    const std::size_t end = std::min(static_cast<std::size_t>(pixels), row.size() * 8);
    runs.clear();
    std::size_t x = 0;
    // Runs at least once, so that even no pixels give one run of 0. The byte 0xE0 gives 0, 3, 5.
    do {
        const std::size_t next = RunEnd(row, x, end, runs.size() % 2 == 0 ? 0x00 : 0xFF);
        runs.push_back(static_cast<int>(next - x));
        x = next;
    } while (x < end);
}

}  // namespace qv
