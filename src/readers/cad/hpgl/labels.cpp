// The HP-GL commands that size, turn and draw characters.

#include "readers/cad/hpgl/plotter.h"
#include "readers/metafile/drawing.h"
#include "vector/geometry/angles.h"
#include "vector/xform/xform.h"

namespace qv::hpgl {
namespace {

// Keeps the character size and direction in the plotter state and works out from them where text
// goes. Each piece of a label becomes one text operation with a fixed advance, and the pen then
// moves on by that same pitch, so spacing does not depend on the typeface. Changes of size and
// direction are sent at once, ahead of the text that uses them. Turning, spacing and labelling
// also keep up the return point, from which a CP without numbers starts its new line.
constexpr int kUnitsPerCentimetre = 400;
constexpr op::CharSize kDefaultAbsoluteSize{75, 108};
constexpr int kDefaultRelativeWidth = 75;  // In hundredths of a percent.
constexpr int kDefaultRelativeHeight = 150;
constexpr std::size_t kMaxLabelPiece = 254;

// A character takes one and a half widths along the line, and a line two heights.
constexpr int kSpacesPerWidth = 6666;  // In units of 1 / kOne.
constexpr int kLinesPerHeight = 5000;

// A user-defined character is drawn in tenths of a grid step.
constexpr float kGridWidth = 40;
constexpr float kGridHeight = 80;
// One and a half times the grid width, so a user-defined character advances as far as a label
// character does.
constexpr Point kGridPitch{60, 0};
constexpr int kPenControl = 9900;  // In hundredths.

// Along the baseline, then up from it.
Point Offset(const HpglState& plotter, Point from, int along, int up) {
    // A negative `up` goes below the baseline: at direction 0, 100 along and -50 up end 100 to the
    // right and 50 below.
    const Point onBaseline = Towards(from, along, plotter.direction);
    return Towards(onBaseline, up, static_cast<Angle>(plotter.direction + kQuarterTurn));
}

bool EndsPiece(const HpglState& plotter, int c) {
    return c <= 0 || c == plotter.terminator || c == ascii::kReturn || c == ascii::kLineFeed ||
           c == ascii::kVerticalTab;
}

int Pitch(const HpglState& plotter) {
    // The half is rounded down: a width of 75 gives 75 + 37 = 112.
    return plotter.charSize.width + plotter.charSize.width / 2;
}

// Each character has its place on the plotter's pitch, whatever the typeface's widths. Leaves the pen behind the text.
void DrawPiece(HpglState& plotter, std::string_view text) {
    if (text.empty())
        return;
    const Point start = plotter.pen;
    plotter.StartAtPen();
    plotter.out.Emit(op::Text{.text = std::string{text},
                              .advances = std::vector(text.size(), Saturate<std::int16_t>(Pitch(plotter)))});
    const int run = static_cast<int>(text.size()) * Pitch(plotter);
    // The four corners run from one height above the baseline to half a height below it, which
    // leaves room for descenders: 108 up and 54 down for a height of 108. Multiplying by 1 makes
    // both list items int, as the braced list needs a single type.
    for (const int up : {plotter.charSize.height * 1, -plotter.charSize.height / 2}) {
        plotter.TrackInk(Offset(plotter, start, 0, up));
        plotter.TrackInk(Offset(plotter, start, run, up));
    }
    plotter.pen = Offset(plotter, start, run, 0);
}

void SetCharSize(HpglState& plotter, op::CharSize size) {
    plotter.charSize = size;
    EmitCharSize(plotter);
}

Point Sum(Point a, Point b) {
    return MakePoint(a.x + b.x, a.y + b.y);
}

}  // namespace

// The picture's text is sized by its cell, one pitch wide. The plotter's character height is that of the capitals,
// in the face that draws them.
void EmitCharSize(HpglState& plotter) {
    // The face is fetched at the first size change and kept for later ones.
    if (!plotter.standardFace)
        plotter.standardFace = MeasuringTypeface(plotter.source, kStandardFont);
    plotter.out.Emit(
        op::CharSize{Saturate<std::int16_t>(Pitch(plotter)),
                     Saturate<std::int16_t>(FontCellForCapitals(*plotter.standardFace, plotter.charSize.height))});
}

op::CharSize DefaultCharSize(const HpglState& plotter) {
    return {plotter.x.Share(kDefaultRelativeWidth), plotter.y.Share(kDefaultRelativeHeight)};
}

void SetAbsoluteSize(HpglState& plotter) {
    const auto units = [](Number size) {
        // The product is formed in 64 bits so that it cannot overflow before the division. A size
        // of 0.25 cm gives 100 units.
        return Saturate<std::int16_t>(std::int64_t{size.fixed} * kUnitsPerCentimetre / kOne);
    };
    // No number restores the default size, while a width without a height changes nothing.
    const auto width = plotter.in.Open();
    if (!width)
        SetCharSize(plotter, kDefaultAbsoluteSize);
    else if (const auto height = plotter.in.Numeric())
        SetCharSize(plotter, {units(*width), units(*height)});
}

void SetRelativeSize(HpglState& plotter) {
    const auto width = plotter.in.Open();
    if (!width)
        SetCharSize(plotter, DefaultCharSize(plotter));
    else if (const auto height = plotter.in.Numeric())
        SetCharSize(plotter, {plotter.x.Share(width->Hundredths()), plotter.y.Share(height->Hundredths())});
}

void SetDirection(HpglState& plotter, Coordinates coordinates) {
    // Set before the numbers are read, so it holds even when they are incomplete or both zero.
    plotter.returnPoint = plotter.pen;
    if (const auto run = plotter.in.Open()) {
        const auto rise = plotter.in.Numeric();
        if (!rise)
            return;
        // DR scales run and rise each by its own axis, so equal numbers need not give 45 degrees;
        // DI takes them as they are.
        const bool relative = coordinates == Coordinates::Relative;
        const int x = relative ? plotter.x.Share(run->Hundredths()) : run->Hundredths();
        const int y = relative ? plotter.y.Share(rise->Hundredths()) : rise->Hundredths();
        // A zero vector has no direction, so the earlier one stays.
        if (x == 0 && y == 0)
            return;
        plotter.direction = DirectionOf(x, y);
    } else {
        plotter.direction = 0;
    }
    plotter.out.Emit(op::TextAngle{plotter.Place(plotter.direction)});
}

// Without numbers it starts a new line.
void MoveByCharacters(HpglState& plotter) {
    const auto [width, height] = plotter.charSize;
    if (const auto spaces = plotter.in.Open()) {
        const auto lines = plotter.in.Numeric();
        if (!lines)
            return;
        plotter.MovePen(Offset(plotter, plotter.pen,
                               Saturate<int>(std::int64_t{spaces->fixed} * width / kSpacesPerWidth),
                               Saturate<int>(std::int64_t{lines->fixed} * height / kLinesPerHeight)));
    } else {
        // One line is two heights, counted down from the return point and not from the pen.
        plotter.MovePen(Offset(plotter, plotter.returnPoint, 0, -2 * height));
    }
    plotter.returnPoint = plotter.pen;
}

void DrawLabel(HpglState& plotter) {
    Point lineStart = plotter.pen;
    std::string piece;
    for (;;) {
        const int c = plotter.in.RawByte();
        // A full piece is drawn before the next byte joins it, so none exceeds the limit and that
        // byte opens the next piece. Pending text must also go out before a control character
        // moves the pen.
        if (EndsPiece(plotter, c) || piece.size() == kMaxLabelPiece) {
            DrawPiece(plotter, piece);
            piece.clear();
        }
        // Tested ahead of the control characters, so a terminator that is itself a carriage return
        // ends the label.
        if (c < 0 || c == plotter.terminator)
            break;
        if (c == ascii::kReturn) {
            plotter.returnPoint = plotter.pen = lineStart;
        } else if (c == ascii::kLineFeed || c == ascii::kVerticalTab) {
            // With a height of 108 a line feed moves 216 down. The pen, line start and return
            // point all shift together, so a later carriage return stays on the new line.
            const int up = (c == ascii::kLineFeed ? -2 : 2) * plotter.charSize.height;
            plotter.pen = Offset(plotter, plotter.pen, 0, up);
            lineStart = Offset(plotter, lineStart, 0, up);
            plotter.returnPoint = Offset(plotter, plotter.returnPoint, 0, up);
        } else if (c != ascii::kNul) {
            piece += static_cast<char>(c);
        }
    }
    plotter.MoveTo(plotter.pen);
}

void DrawUserCharacter(HpglState& plotter) {
    std::optional<Number> value = plotter.in.Open();
    if (!value)
        return plotter.MovePen(plotter.returnPoint);
    // The cell is 40 by 80 tenths of a step: a width of 80 gives scale 2, so one step across
    // becomes 20 units.
    const Xform grid = XformCreate({.scaleX = plotter.charSize.width / kGridWidth,
                                    .scaleY = plotter.charSize.height / kGridHeight,
                                    .degrees = AngleToWholeDegrees(plotter.direction)});
    plotter.StartAtPen();
    Point at = plotter.pen;
    bool down = false;
    for (; value; value = plotter.in.Open()) {
        // A value of 99 or more lowers the pen and -99 or less raises it, without a partner. Other
        // values come in pairs, each an offset from the last point.
        if (std::abs(value->Hundredths()) >= kPenControl) {
            down = value->fixed > 0;
        } else if (const auto y = plotter.in.Numeric()) {
            at = Sum(at, XformPoint(grid, MakePoint(value->Hundredths() / 10, y->Hundredths() / 10)));
            down ? plotter.LineTo(at) : plotter.MoveTo(at);
        }
    }
    plotter.MovePen(Sum(plotter.pen, XformPoint(grid, kGridPitch)));
}

}  // namespace qv::hpgl
