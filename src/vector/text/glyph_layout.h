// Places the glyphs of a string: from a typeface's design units to a Device's coordinates.

#pragma once

#include <functional>

#include "fonts/typeface.h"
#include "vector/geometry/angles.h"
#include "vector/xform/xform.h"

namespace qv {

// Whether the glyphs stand on their baseline as drawn or as seen in a mirror that lies along it.
enum class GlyphSide : std::uint8_t { Front, Mirrored };

// The size and direction of text in a Device's units. The size is that of the character cell; a width of 0 keeps the
// typeface's proportions, and a negative height is that of the em square.
struct TextStyle {
    std::int16_t width = 0;
    std::int16_t height = 0;
    Angle angle = 0;
    YAxis yAxis = YAxis::Up;
    GlyphSide side = GlyphSide::Front;

    friend bool operator==(const TextStyle&, const TextStyle&) = default;
};

// Scales, mirrors the glyphs as the style says, turns by its angle in whole degrees, and mirrors for a y axis that
// runs down.
Xform TextXform(const TextStyle& style, float scaleX, float scaleY);

// The point that lies at a distance in design units from `origin`. It is computed in reals, so that rounding does not
// add up along a string.
Point TextOffset(Point origin, const TpfFont& typeface, const TextStyle& style, WidePoint distance);

// From the point that a string is aligned on to the start of its baseline, in design units.
WidePoint AlignmentOffset(const op::TextAlign& align, std::string_view text, const TpfFont& typeface);

// Gets each operator of a glyph with its points in place; for a bitmap, the one point is its top left pixel.
using GlyphOpVisitor = std::function<Status(const GlyphOp& op, std::span<const Point> points)>;

// For a typeface file. Every glyph begins with a move to its origin.
Status ForEachGlyphOp(std::string_view text, const TpfFont& typeface, const TextStyle& style, Point origin,
                      const GlyphOpVisitor& visit);

}  // namespace qv
