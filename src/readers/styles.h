// The line styles and fills that the readers of drawings map their formats' own to.

#pragma once

#include "picture/device.h"
#include "picture/ops.h"

namespace qv {

constexpr std::int16_t kLongDashedLine = 1;
constexpr std::int16_t kDashedLine = 2;
constexpr std::int16_t kDottedLine = 3;
constexpr std::int16_t kCloseDottedLine = 4;
constexpr std::int16_t kDashDotLine = 5;
constexpr std::int16_t kDashDotDotLine = 6;

// Diagonals rise or fall towards the right.
namespace hatch {
constexpr FillStyle kFine{2};
constexpr FillStyle kFalling{3};
constexpr FillStyle kRising{4};
constexpr FillStyle kDiagonalCross{5};
constexpr FillStyle kVertical{6};
constexpr FillStyle kHorizontal{7};
constexpr FillStyle kCross{8};
}  // namespace hatch

// An entry of CVT.RES; MissingResource whatever is wrong with it.
Status LoadResource(const Device& source, int id, ByteVector& data);

// A square pattern from such an entry, which holds its own length in words and then the runs.
Status LoadFillPattern(const Device& source, int id, std::int16_t side, op::FillPattern& pattern);

}  // namespace qv
