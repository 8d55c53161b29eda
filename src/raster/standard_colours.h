// The 16 standard colours of the PC, in the order of a display's palette.

#pragma once

#include <array>

#include "picture/primitives.h"

namespace qv {

// Lists sixteen colours whose index works as a set of bits: 1 adds red, 2 green and 4 blue, at 128
// below index 8 and at 255 above it. Index 3 is thus {128, 128, 0}, and 9, which is 8 + 1, is
// {255, 0, 0}. The greys break the pattern: 7 is the darker and 8 the lighter.
constexpr std::array<Rgb, 16> kStandardColours{{{0, 0, 0},
                                                {128, 0, 0},
                                                {0, 128, 0},
                                                {128, 128, 0},
                                                {0, 0, 128},
                                                {128, 0, 128},
                                                {0, 128, 128},
                                                {128, 128, 128},
                                                {192, 192, 192},
                                                {255, 0, 0},
                                                {0, 255, 0},
                                                {255, 255, 0},
                                                {0, 0, 255},
                                                {255, 0, 255},
                                                {0, 255, 255},
                                                {255, 255, 255}}};

}  // namespace qv
