// Text widths from the typeface's design widths, scaled to the cell.

#include "fonts/text_measure.h"

#include <cmath>

#include "base/numeric.h"

namespace qv {
namespace {

// Sums the typeface's advances and scales them by cell width over design width; without a design
// width to divide by, it counts characters instead.
bool Measures(const TpfFont& font) {
    return font.IsOpen() && font.Header().width > 0;
}

}  // namespace

double FontTextWidth(std::string_view text, const TpfFont& font, double cellWidth) {
    if (!Measures(font))
        return static_cast<double>(text.size()) * cellWidth;
    return FontTextAdvance(text, font) * cellWidth / font.Header().width;
}

int FontTextWidth(std::string_view text, const TpfFont& font, op::CharSize size) {
    if (!Measures(font))
        return Saturate<int>(std::ssize(text) * EstimatedCharWidth(size));
    // FontCellSize supplies the face's natural width where the size states none, and turns a
    // negative height into a cell.
    return Saturate<int>(std::round(FontTextWidth(text, font, FontCellSize(font, size.width, size.height).width)));
}

}  // namespace qv
