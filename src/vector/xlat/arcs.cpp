// The handlers of arcs, pies and ellipses: passed when the destination can draw them, else flattened.

#include <cmath>

#include "vector/geometry/angles.h"
#include "vector/xlat/drawing.h"
#include "vector/xlat/handlers.h"
#include "vector/xlat/translator.h"

namespace qv {
namespace {

// Turns arc, pie and ellipse operators either into the same operators in destination units or into
// line points. The Pass functions try NativeArc and flatten when it gives nothing; the Restricted
// functions first ask Meets whether the destination's limit admits the shape; the Flatten
// functions sample the outline with Rim. Arcs and pies are centred on state.current, already in
// destination coordinates, while closed ellipses bring a centre in source coordinates. Flattening
// must get the operator unscaled, because Rim applies the picture's transform itself.
constexpr int kApexTolerance = 2;
constexpr int kStepsPerRootOfSize = 4;  // An arc has this many segments for each unit of the root of rx + ry.
constexpr int kMaxEllipseSteps = 72;

bool IsWhole(const op::Arc& arc) {
    return arc.start == arc.end;
}

op::Arc ArcOf(const op::ArcClosed& ellipse) {
    return {.rotation = ellipse.rotation, .skew = ellipse.skew, .rx = ellipse.rx, .ry = ellipse.ry};
}

// The apex is mapped first because state.current is already in destination units. An offset of 2
// on either axis still counts as centred, 3 does not.
bool IsCentred(const XlatState& state, const op::Pie& pie) {
    const Point apex = state.Map(pie.apex);
    return std::abs(apex.x - state.current.x) <= kApexTolerance && std::abs(apex.y - state.current.y) <= kApexTolerance;
}

ArcRestriction RestrictionOn(const XlatState& state, Gop code) {
    return ArcRestriction{CapOpValue(state.dest, code)};
}

// A destination with a restriction knows no skew, and counts angles from the page's axis instead of the shape's.
bool Meets(ArcRestriction restriction, const XlatState& state, const op::Arc& arc) {
    // A whole outline may carry a rotation of its own, as it has no ends whose angles would depend
    // on it.
    if (!IsQuarterTurnMultiple(arc.skew) || (arc.rotation != 0 && !IsWhole(arc)))
        return false;
    const Angle rotation = arc.rotation + state.xform.angle;
    const bool circle = arc.rx == arc.ry;
    switch (restriction) {
    case ArcRestriction::Unrotated: return rotation == 0;
    case ArcRestriction::QuarterTurn: return IsQuarterTurnMultiple(rotation);
    case ArcRestriction::Circle: return circle;
    case ArcRestriction::Whole: return IsWhole(arc);
    case ArcRestriction::WholeCircle: return circle && IsWhole(arc);
    case ArcRestriction::Centred: return IsQuarterTurnMultiple(rotation) && (arc.rotation == 0 || circle);
    default: return false;
    }
}

// The arc in the destination's terms; nothing when a figure needs its points or own clipping might cut it.
std::optional<op::Arc> NativeArc(const XlatState& state, Gop code, op::Arc arc, Point centre) {
    arc.rx = Saturate<std::int16_t>(std::abs(state.ScaleX(arc.rx)));
    arc.ry = Saturate<std::int16_t>(std::abs(state.ScaleY(arc.ry)));
    // The box extends one and a half scaled radii each way: an rx of 100 covers centre.x - 150 to
    // centre.x + 150.
    const Point reach[] = {MakePoint(centre.x - 3 * arc.rx / 2, centre.y - 3 * arc.ry / 2),
                           MakePoint(centre.x + 3 * arc.rx / 2, centre.y + 3 * arc.ry / 2)};
    if (state.figure || state.OwnClippingCuts(BoundsOf(reach)))
        return std::nullopt;

    arc.rotation += state.xform.angle;
    // With a capability value of 0 the start and end stay relative to the shape, whose rotation
    // has just been turned; otherwise they must turn too.
    if (CapOpValue(state.dest, code) != 0) {
        arc.start += state.xform.angle;
        arc.end += state.xform.angle;
    }
    return arc;
}

// The rim of an ellipse, in destination coordinates. Radii count as unsigned.
class Rim {
public:
    // Keeps a reference to the state's transform, so a Rim must not outlive the state. The centre
    // must already be mapped.
    Rim(const XlatState& state, const op::Arc& arc, WidePoint centre)
        : picture_{state.xform},
          centre_{centre},
          rx_{static_cast<std::uint16_t>(arc.rx)},
          ry_{static_cast<std::uint16_t>(arc.ry)} {
        // The shear is the cotangent of the skew: 45 degrees gives 1, so x grows by y. Multiples
        // of a quarter turn are handled apart, which also avoids dividing by the zero tangent of
        // no skew.
        const double shear = IsQuarterTurnMultiple(arc.skew) ? 0 : 1 / std::tan(AngleToRadians(arc.skew));
        shape_ = XformCreate({.shearX = static_cast<float>(shear), .degrees = AngleToWholeDegrees(arc.rotation)});
        XlatApplyYFlip(shape_, state.source);
    }

    bool IsEmpty() const { return rx_ == 0 || ry_ == 0; }

    // From start to end, both included.
    Outline Between(Angle start, Angle end) const {
        // Equal angles mean a full turn, not an empty arc. Radii of 50 and 50 give a root of 10
        // and so 40 segments.
        const double sweep = start == end ? kTwoPi : AngleToRadians(end - start);
        Outline points =
            Steps(AngleToRadians(start), sweep, kStepsPerRootOfSize * static_cast<int>(ISqrt32(rx_ + ry_)));
        // Steps stops one step short of the end, so the end point is added from its own angle.
        // After a full turn it repeats the first point and closes the outline.
        points.push_back(At(AngleToRadians(end)));
        return points;
    }

    // Gives a ring whose first point is not repeated. Radii 10 and 20 have a mean of 15 and give
    // 56 points; the cap of 72 is reached at a mean of 19, and the minimum of 2 guarantees 4
    // points.
    Outline Whole() const {
        const int meanRadius = std::max((rx_ + ry_) / 2, 2);
        return Steps(0, kTwoPi, std::min(4 * (meanRadius - 1), kMaxEllipseSteps));
    }

private:
    Outline Steps(double start, double sweep, int count) const {
        Outline points;
        for (int i = 0; i < count; ++i)
            points.push_back(At(start + i * sweep / count));
        return points;
    }

    // The offset is cut to whole units, then goes through the shape's own shear and rotation
    // before the picture's transform. Only vectors are mapped, so the translation already in the
    // centre is not added twice.
    Point At(double radians) const {
        const WidePoint offset{static_cast<int>(rx_ * std::cos(radians)), static_cast<int>(ry_ * std::sin(radians))};
        return Narrow(centre_ + XformVector(picture_, XformVector(shape_, offset)));
    }

    const Xform& picture_;
    Xform shape_;
    WidePoint centre_;
    // Held as int so that a stored -25536 can stand for 40000.
    int rx_;
    int ry_;
};

// The move that only placed a shape's centre is no part of the figure.
void TakeBackCentre(XlatState& state) {
    // An outline of two or more points has been drawn to and stays.
    if (state.figure && !state.figure->empty() && state.figure->back().size() == 1)
        state.figure->pop_back();
}

}  // namespace

Status XlatPassArc(XlatState& state, op::Arc arc) {
    const std::optional<op::Arc> native = NativeArc(state, Gop::Arc, arc, state.current);
    return native ? state.Write(*native) : XlatFlattenArc(state, arc);
}

Status XlatRestrictedArc(XlatState& state, op::Arc arc) {
    const ArcRestriction restriction = RestrictionOn(state, Gop::Arc);
    // Centred is refused here before Meets is asked, although Meets could accept it.
    const bool passes = restriction != ArcRestriction::Centred && Meets(restriction, state, arc);
    return passes ? XlatPassArc(state, arc) : XlatFlattenArc(state, arc);
}

Status XlatFlattenArc(XlatState& state, op::Arc arc) {
    TakeBackCentre(state);
    const Rim rim{state, arc, Widen(state.current)};
    return rim.IsEmpty() ? Status::Ok : XlatSegmentsOut(state, rim.Between(arc.start, arc.end));
}

Status XlatPassPie(XlatState& state, op::Pie pie) {
    const std::optional<op::Arc> native = NativeArc(state, Gop::Pie, pie.arc, state.current);
    return native ? state.Write(op::Pie{*native, state.Map(pie.apex)}) : XlatFlattenPie(state, pie);
}

// No writer draws a chord, so a partial pie must be centred whatever the restriction.
Status XlatRestrictedPie(XlatState& state, op::Pie pie) {
    const ArcRestriction restriction = RestrictionOn(state, Gop::Pie);
    // The apex of a whole pie leaves no mark on the outline, so it is ignored unless the
    // restriction is Centred.
    const bool anyApex = IsWhole(pie.arc) && restriction != ArcRestriction::Centred;
    const bool passes = Meets(restriction, state, pie.arc) && (anyApex || IsCentred(state, pie));
    return passes ? XlatPassPie(state, pie) : XlatFlattenPie(state, pie);
}

Status XlatFlattenPie(XlatState& state, op::Pie pie) {
    // A hollow whole pie with edges shown is just its rim, so it goes out as line segments instead
    // of a polygon.
    if (IsWhole(pie.arc) && state.fillStyle == FillStyle::Hollow && state.edges != Edges::Hidden)
        return XlatFlattenArc(state, pie.arc);
    TakeBackCentre(state);
    const Rim rim{state, pie.arc, Widen(state.current)};
    if (rim.IsEmpty())
        return Status::Ok;

    Outline points = rim.Between(pie.arc.start, pie.arc.end);
    // Taken before the apex is appended and the points are moved away, so that the position ends
    // on the rim and not at the apex.
    const Point end = points.back();
    if (!IsWhole(pie.arc))
        points.push_back(state.Map(pie.apex));
    QV_TRY(XlatPolygonOut(state, std::move(points)));
    return XlatMoveOut(state, end);
}

Status XlatPassArcClosed(XlatState& state, op::ArcClosed ellipse) {
    const Point centre = state.Map(ellipse.centre);
    const std::optional<op::Arc> native = NativeArc(state, Gop::ArcClosed, ArcOf(ellipse), centre);
    if (!native)
        return XlatFlattenArcClosed(state, ellipse);
    return state.Write(op::ArcClosed{native->rotation, native->skew, native->rx, native->ry, centre});
}

Status XlatRestrictedArcClosed(XlatState& state, op::ArcClosed ellipse) {
    const ArcRestriction restriction = RestrictionOn(state, Gop::ArcClosed);
    // This comparison relies on the numeric order of ArcRestriction: reordering its values changes
    // which ellipses can pass.
    const bool passes = restriction <= ArcRestriction::Circle && Meets(restriction, state, ArcOf(ellipse));
    return passes ? XlatPassArcClosed(state, ellipse) : XlatFlattenArcClosed(state, ellipse);
}

Status XlatFlattenArcClosed(XlatState& state, op::ArcClosed ellipse) {
    TakeBackCentre(state);
    // Kept wide so that the rim's points are narrowed only after the offset has been added.
    const WidePoint centre = XformPointWide(state.xform, ellipse.centre);
    const Rim rim{state, ArcOf(ellipse), centre};
    if (rim.IsEmpty())
        return Status::Ok;
    QV_TRY(XlatPolygonOut(state, rim.Whole()));
    return XlatMoveOut(state, Narrow(centre));
}

}  // namespace qv
