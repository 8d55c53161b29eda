// The plotter's coordinates, and the commands that set it up.

#include "readers/cad/hpgl/plotter.h"

#include <cmath>

#include "vector/geometry/angles.h"

namespace qv::hpgl {
namespace {

// Turns the numbers of HP-GL's set-up commands into the state that the drawing code reads, and
// converts user units into plotter units and those into places in the picture. A command reads its
// numbers from the tokeniser in order, changes the axes or modes, and emits attributes such as
// line style or text angle where the picture needs them. Lengths and points then pass through the
// two axes while scaling is on, and are turned for rotation only on their way to the output or the
// extents. The pen therefore stays in unturned plotter units, whereas `current` holds a picture
// point.
constexpr int kHundredthsOfPercent = 10000;
constexpr int kUnitsPerPenWidth = 16;

// The axes in Layout start from these same corners, so the two must change together.
constexpr Point kDefaultP1{250, 596};
constexpr Point kDefaultP2{10250, 7796};
constexpr Point kRotatedP1{154, 244};
constexpr Point kRotatedP2{7354, 10244};

constexpr int kWholePercent = 100;

// The span made `length` long, in its own direction, with `percent` of what it gains before its start.
UserSpan Widened(UserSpan span, std::int64_t length, int percent) {
    // `length` is positive and takes the sign of the old range, so a mirrored axis stays mirrored
    // and its start moves the opposite way.
    const std::int64_t range = span.range < 0 ? -length : length;
    return {span.start - (range - span.range) * percent / kWholePercent, range};
}

// The window as given or, where the scaling is isotropic, with a longer user range along the axis that has more
// plotter units to the user unit, so that both have the fewer.
void SetUserWindow(HpglState& plotter, UserSpan x, UserSpan y) {
    if (const auto& isotropic = plotter.isotropic) {
        const std::int64_t spanX = std::abs(plotter.x.Span());
        const std::int64_t spanY = std::abs(plotter.y.Span());
        // Cross-multiplying compares plotter units per user unit without dividing. With spans of
        // 10000 and 7200 and 0 to 100 on both axes, x has more, so its range grows to 138.8888
        // and, centred, starts at -19.4444.
        const std::int64_t acrossX = spanX * std::abs(y.range);
        const std::int64_t acrossY = spanY * std::abs(x.range);
        if (acrossX > acrossY)
            x = Widened(x, acrossX / spanY, isotropic->left);
        else if (acrossY > acrossX)
            y = Widened(y, acrossY / spanX, isotropic->bottom);
    }
    plotter.x.SetWindow(x.start, x.range);
    plotter.y.SetWindow(y.start, y.range);
}

// Corners in line with each other only move P1.
void PlaceScalingPoints(HpglState& plotter, Point p1, Point p2) {
    // Keeping both old spans here means that no axis ever gets a span of 0, which the scaling
    // divides by.
    const bool flat = p1.x == p2.x || p1.y == p2.y;
    plotter.x.SetPoints(p1.x, flat ? plotter.x.Span() : p2.x - p1.x);
    plotter.y.SetPoints(p1.y, flat ? plotter.y.Span() : p2.y - p1.y);
    // Fits the window as SC gave it, not the widened one, so that repeated moves of P1 and P2
    // don't widen it further.
    if (plotter.isotropic)
        SetUserWindow(plotter, plotter.isotropic->x, plotter.isotropic->y);
}

// SC's fifth number 1 asks for isotropic scaling; any other keeps the window as given.
std::optional<IsotropicScale> ReadIsotropy(Tokeniser& in, Number top, UserSpan x, UserSpan y) {
    constexpr int kIsotropic = 1;
    // A number that runs straight into the next mnemonic is the command's last, so `open` is
    // checked before each further read.
    const auto type = top.open ? in.Numeric() : std::nullopt;
    if (!type || type->integer != kIsotropic)
        return std::nullopt;
    const auto percent = [](std::optional<Number> given, int otherwise) {
        return given ? std::clamp<int>(given->integer, 0, kWholePercent) : otherwise;
    };
    IsotropicScale scale{.x = x, .y = y};
    const auto left = type->open ? in.Numeric() : std::nullopt;
    const auto bottom = left && left->open ? in.Numeric() : std::nullopt;
    scale.left = percent(left, scale.left);
    scale.bottom = percent(bottom, scale.bottom);
    return scale;
}

}  // namespace

void Axis::SetPoints(int p1, std::int64_t span) {
    p1_ = p1;
    span_ = span;
    // The user window is unchanged, but `offset_` depends on P1 and the span, so both must be
    // stored before this call.
    SetWindow(userStart_, userRange_);
}

void Axis::SetWindow(std::int64_t start, std::int64_t range) {
    userStart_ = start;
    userRange_ = range;
    // With P1 at 250, a span of 10000 and a window from 50 to 150, user 0 lies at -4750, which
    // puts user 50 back on 250.
    offset_ = p1_ - span_ * userStart_ / userRange_;
}

// The whole units and the decimals are scaled, and truncated, separately.
std::int64_t Axis::Distance(std::int32_t user) const {
    // The remainder keeps the sign of `user`. With a span of 7200 over 7 units, 1.9 gives 1028 +
    // 925 = 1953, where a single division would give 1954.
    const std::int32_t decimals = user % kOne;
    const std::int64_t whole = (user - decimals) * span_ / userRange_;
    return decimals == 0 ? whole : whole + decimals * span_ / userRange_;
}

std::int16_t Axis::Share(int hundredths) const {
    // A span of 7200 and 50 hundredths, or half a percent, give 36.
    return Saturate<std::int16_t>(span_ * hundredths / kHundredthsOfPercent);
}

std::int16_t HpglState::DistanceX(Number value) const {
    return Saturate<std::int16_t>(scaled ? x.Distance(value.fixed) : value.fixed / kOne);
}

std::int16_t HpglState::DistanceY(Number value) const {
    return Saturate<std::int16_t>(scaled ? y.Distance(value.fixed) : value.fixed / kOne);
}

double HpglState::Stretch() const {
    if (!scaled)
        return 1;
    const auto perUser = [](const Axis& axis) {
        // Mirrored axes have a negative ratio; the absolute value keeps the stretch a plain factor
        // for radii.
        return std::abs(static_cast<double>(axis.Span()) / static_cast<double>(axis.UserRange()));
    };
    return perUser(y) / perUser(x);
}

Point HpglState::Locate(Number atX, Number atY, Coordinates coordinates) const {
    const Point base = coordinates == Coordinates::Relative ? pen : Point{};
    if (!scaled)
        return MakePoint(base.x + atX.fixed / kOne, base.y + atY.fixed / kOne);
    // An offset from the pen takes only the scaled distance; adding the axis offset as well would
    // count the origin twice.
    if (coordinates == Coordinates::Relative)
        return MakePoint(base.x + x.Distance(atX.fixed), base.y + y.Distance(atY.fixed));
    return MakePoint(x.Position(atX.fixed), y.Position(atY.fixed));
}

void HpglState::MoveTo(Point point) {
    current = Place(point);
    out.MoveTo(*current);
}

void HpglState::LineTo(Point point) {
    // Moves alone add nothing to the extents, so the start of a line is taken in here, once
    // something is drawn from it.
    if (current)
        extents.Add(current->x, current->y);
    TrackInk(point);
    current = Place(point);
    out.LineTo(*current);
}

void HpglState::StartAtPen() {
    // An empty `current` differs from every point, so an unknown position also leads to a move.
    if (current != Place(pen))
        MoveTo(pen);
}

void HpglState::TrackPlotted(Point point) {
    if (tracking == Tracking::Travel)
        extents.Add(Place(point).x, Place(point).y);
}

void HpglState::TrackInk(Point point) {
    drew = true;
    extents.Add(Place(point).x, Place(point).y);
}

void HpglState::TrackArc(Point centre, const op::Arc& arc) {
    drew = true;
    // Only the centre is turned here; the arc's radii and angles must already be those of the
    // picture.
    extents.AddArc(Place(centre).x, Place(centre).y, arc.rx, arc.ry, arc.start, arc.end);
}

Point Towards(Point from, int distance, Angle angle) {
    return Towards(from, distance, distance, angle);
}

Point Towards(Point from, int rx, int ry, Angle angle) {
    const double radians = AngleToRadians(angle);
    return MakePoint(from.x + std::trunc(rx * std::cos(radians)), from.y + std::trunc(ry * std::sin(radians)));
}

Angle DirectionOf(int x, int y) {
    if (x == 0)
        return y > 0 ? kQuarterTurn : kHalfTurn + kQuarterTurn;
    return AngleFromRadians(std::atan2(y, x));
}

void HpglInitialize(HpglState& plotter) {
    // The layout goes first because HpglDefaults passes the plotter on to work out the character
    // size. No move is emitted; StartAtPen makes up for it at the next drawing.
    static_cast<Layout&>(plotter) = {};
    HpglDefaults(plotter);
}

void HpglDefaults(HpglState& plotter) {
    static_cast<Modes&>(plotter) = {.charSize = DefaultCharSize(plotter)};
    // The picture keeps its attributes until told otherwise, so each default is emitted as well as
    // stored. The direction needs no turning, as rotation has just been reset.
    plotter.out.Emit(op::TextAngle{plotter.direction});
    EmitCharSize(plotter);
    plotter.out.Emit(op::SelectFont{kStandardFont});
    plotter.out.Emit(op::FillStyle{FillStyle::Solid});
    plotter.out.Emit(op::LineStyle{kSolidLine});
}

void SetScalingPoints(HpglState& plotter) {
    const auto x1 = plotter.in.Open();
    if (!x1 && plotter.rotated)
        return PlaceScalingPoints(plotter, kRotatedP1, kRotatedP2);
    if (!x1)
        return PlaceScalingPoints(plotter, kDefaultP1, kDefaultP2);
    const auto y1 = plotter.in.Open();
    if (!y1)
        return;
    const Point p1{x1->integer, y1->integer};
    const auto x2 = plotter.in.Open();
    // With P1 alone, P2 follows at the same distance: from the default corners, 100,200 puts P2 at
    // 10100,7400.
    if (!x2)
        PlaceScalingPoints(plotter, p1, p1);
    else if (const auto y2 = plotter.in.Numeric())
        PlaceScalingPoints(plotter, p1, {x2->integer, y2->integer});
}

void SetUserScale(HpglState& plotter) {
    const auto left = plotter.in.Open();
    if (!left) {
        plotter.scaled = false;
        plotter.isotropic.reset();
        return;
    }
    const auto right = plotter.in.Open();
    const auto bottom = plotter.in.Open();
    const auto top = plotter.in.Numeric();
    // The tokeniser yields no more numbers once one has met the next mnemonic, so having `top`
    // proves that the other three are there.
    if (!top)
        return;
    // If either pair is equal, both axes keep their present ranges and only the starts move, so a
    // range is never 0.
    const bool flat = left->fixed == right->fixed || bottom->fixed == top->fixed;
    const UserSpan x{left->fixed, flat ? plotter.x.UserRange() : right->fixed - left->fixed};
    const UserSpan y{bottom->fixed, flat ? plotter.y.UserRange() : top->fixed - bottom->fixed};
    // Must come before SetUserWindow, which reads `plotter.isotropic` to decide whether to widen.
    plotter.isotropic = ReadIsotropy(plotter.in, *top, x, y);
    SetUserWindow(plotter, x, y);
    plotter.scaled = true;
}

void SetRotation(HpglState& plotter) {
    const auto degrees = plotter.in.Numeric();
    // Anything but 90, or no number at all, turns rotation off. P1 and P2 stay as they are until
    // they are set again.
    plotter.rotated = degrees && degrees->integer == 90;
    plotter.out.Emit(op::TextAngle{plotter.Place(plotter.direction)});
}

// Pen 0 is no pen; the others wrap around the carousel.
void SelectPen(HpglState& plotter) {
    plotter.penDown = false;
    const int number = std::abs(plotter.in.Numeric().value_or(Number{}).integer);
    // Taking 1 off before the remainder and adding it back keeps high numbers off pen 0: number
    // kPenCount selects pen 1.
    const auto pen = static_cast<std::int16_t>(number == 0 ? 0 : (number - 1) % (kPenCount - 1) + 1);
    if (pen != 0) {
        plotter.out.Emit(op::LineColorIndex{pen});
        plotter.out.Emit(op::FillColorIndex{pen});
    }
    const std::int64_t width = plotter.penWidths[pen];
    // A width of 0 still draws, at the thinnest line of 1; a width of 2 becomes 32.
    plotter.out.Emit(op::LineWidth{Saturate<std::int16_t>(width == 0 ? 1 : width * kUnitsPerPenWidth)});
}

void SetLineType(HpglState& plotter) {
    // Indexed by the type number itself, from 0; types 4 and 5 share a style.
    constexpr std::int16_t kStyleOfType[] = {kDottedLine,  kCloseDottedLine, kDashedLine,    kLongDashedLine,
                                             kDashDotLine, kDashDotLine,     kDashDotDotLine};
    const auto type = plotter.in.Numeric();
    plotter.out.Emit(op::LineStyle{type ? ElementOr(kStyleOfType, type->integer, kSolidLine) : kSolidLine});
}

void SetFillType(HpglState& plotter) {
    constexpr int kParallelLines = 3;
    constexpr int kCrossHatch = 4;
    constexpr int kHalfTurnDegrees = 180;

    Hatching& hatching = plotter.hatching;
    const auto type = plotter.in.Numeric();
    const int kind = type.value_or(Number{}).integer;
    if (kind != kParallelLines && kind != kCrossHatch) {
        // Also forgets the spacing and angle, which a later hatched type would otherwise take over
        // when it leaves them out.
        hatching = {};
        return plotter.out.Emit(op::FillStyle{FillStyle::Solid});
    }
    // Nothing is emitted for hatching: the shapes read these settings and draw the lines
    // themselves.
    hatching.kind = kind == kParallelLines ? Hatching::Kind::Parallel : Hatching::Kind::Crossed;
    const auto spacing = type->open ? plotter.in.Numeric() : std::nullopt;
    if (spacing)
        hatching.spacing = std::abs(plotter.DistanceX(*spacing));
    // Brings the angle into 0 to 179, negative ones too: -45 becomes 135.
    if (const auto angle = spacing && spacing->open ? plotter.in.Numeric() : std::nullopt)
        hatching.degrees = (angle->integer % kHalfTurnDegrees + kHalfTurnDegrees) % kHalfTurnDegrees;
}

void SetTickLengths(HpglState& plotter) {
    const auto lengths = [&](Number percent) {
        return Point{plotter.x.Share(percent.Hundredths()), plotter.y.Share(percent.Hundredths())};
    };
    const auto above = plotter.in.Numeric();
    if (!above)
        return;
    plotter.ticksAbove = lengths(*above);
    // If something other than a mnemonic follows the first number but no second number comes, the
    // lower part becomes 0; if a mnemonic follows at once, it keeps its length.
    if (above->open)
        plotter.ticksBelow = lengths(plotter.in.Numeric().value_or(Number{}));
}

}  // namespace qv::hpgl
