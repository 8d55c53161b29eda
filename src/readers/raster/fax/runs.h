// Bilevel rows as run lengths that alternate white, black, white..., always starting with white.

#pragma once

#include "platform/bytes.h"

namespace qv {

using Runs = std::vector<int>;

std::int64_t RunTotal(std::span<const int> runs);

// Moves the row right by `shift` pixels (left when negative), then cuts it or pads it with white to `width`.
void G3ShiftRuns(Runs& runs, int width, int shift = 0);

// Packs the runs, first pixel in the highest bit, black = 1. The rest of `row` becomes white,
// and what does not fit it is dropped.
void G3RunsToBits(MutableBytes row, std::span<const int> runs);

// The runs of the first `pixels` pixels of a packed row.
void G3BitsToRuns(Bytes row, Runs& runs, int pixels);

}  // namespace qv
