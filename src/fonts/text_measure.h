// How wide a text is in the typeface that draws it: the one measure for every reader that places or sizes text itself.

#pragma once

#include <string_view>

#include "fonts/typeface.h"

namespace qv {

// A character of no stated width is taken to be about as wide as one of a common face.
constexpr int EstimatedCharWidth(op::CharSize size) {
    constexpr int kEighthsOfHeight = 5;
    return size.width != 0 ? size.width : (size.height < 0 ? -size.height : size.height) * kEighthsOfHeight / 8;
}

// How far the text advances along its baseline in cells `cellWidth` wide, in the units of that width. Where the
// typeface is closed or has no widths, each character takes a whole cell.
double FontTextWidth(std::string_view text, const TpfFont& font, double cellWidth);

// The same for a requested character size, as FontCellSize reads it, rounded. Where the typeface cannot measure, each
// character takes the estimated width.
int FontTextWidth(std::string_view text, const TpfFont& font, op::CharSize size);

}  // namespace qv
