// The mouse cursor, as a screen capture draws it in.

#pragma once

#include <array>
#include <cstdint>

#include "platform/gdi/types.h"

namespace qv {

// A 0 in the AND mask clears the pixel beneath, and a 1 in the XOR mask then inverts it.
struct CursorImage {
    static constexpr int kSide = 32;
    static constexpr std::uint32_t kLeftmost = 0x8000'0000;
    using Mask = std::array<std::uint32_t, kSide>;  // Top row first.

    gdi::Point hotSpot{};
    Mask andMask{};
    Mask xorMask{};
};

// Always the arrow: other programs do not tell what shape they have given the cursor.
CursorImage GetScreenCaptureCursor();

}  // namespace qv
