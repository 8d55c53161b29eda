// The plotter that HP-GL commands drive: its settings, its pen, and the commands themselves.

#pragma once

#include "fonts/typeface.h"
#include "readers/cad/ascii.h"
#include "readers/cad/extents.h"
#include "readers/cad/hpgl/tokeniser.h"
#include "readers/cad/sheet.h"

namespace qv::hpgl {

// In plotter units, 400 to the centimetre.
constexpr int kSheetWidth = 10365;
constexpr int kSheetHeight = 7962;

constexpr std::int16_t kStandardFont = 1;
constexpr std::int16_t kAlternateFont = 2;

// One direction of the scaling points P1 and P2, and of the user's units between them.
class Axis {
public:
    Axis(int p1, int p2) : p1_{p1}, span_{p2 - p1}, userStart_{std::int64_t{p1} * kOne}, userRange_{span_ * kOne} {}

    std::int64_t Span() const { return span_; }
    std::int64_t UserRange() const { return userRange_; }
    bool IsMirrored() const { return (span_ < 0) != (userRange_ < 0); }

    // Neither `span` nor `range` is 0. User values are in units of 1 / kOne.
    void SetPoints(int p1, std::int64_t span);
    void SetWindow(std::int64_t start, std::int64_t range);

    std::int64_t Distance(std::int32_t user) const;
    std::int64_t Position(std::int32_t user) const { return offset_ + Distance(user); }

    // A part of the span, given in hundredths of a percent.
    std::int16_t Share(int hundredths) const;

private:
    std::int64_t p1_;
    std::int64_t span_;
    std::int64_t userStart_;
    std::int64_t userRange_;
    std::int64_t offset_ = 0;  // Where user coordinate 0 lies.
};

enum class Coordinates { Absolute, Relative };

// How FT fills: solid, or with lines at an angle from +x toward +y, a spacing apart; crossed ones add lines a quarter
// turn further.
struct Hatching {
    enum class Kind { Solid, Parallel, Crossed };

    Kind kind = Kind::Solid;
    int degrees = 0;
    int spacing = 0;  // In plotter units; 0 for a hundredth of the distance from P1 to P2.
};

// A stretch of user units along one axis, in units of 1 / kOne; the range is not 0.
struct UserSpan {
    std::int64_t start = 0;
    std::int64_t range = 0;
};

// The user window of isotropic scaling, placed within P1 and P2 by the percentages of the room left over that lie
// to its left and below it.
struct IsotropicScale {
    static constexpr int kCentred = 50;

    UserSpan x;
    UserSpan y;
    int left = kCentred;  // Percent.
    int bottom = kCentred;
};

// What DF resets.
struct Modes {
    bool penDown = false;
    bool scaled = false;
    std::optional<IsotropicScale> isotropic;
    bool rotated = false;
    Coordinates plotting = Coordinates::Absolute;
    Angle direction = 0;
    int terminator = ascii::kEndOfText;
    op::CharSize charSize;
    Hatching hatching;
};

// What IN resets besides. Points are not rotated yet.
struct Layout {
    Axis x{250, 10250};
    Axis y{596, 7796};
    Point pen;
    Point returnPoint{250, 596};  // Where a new line of characters starts from.
    Point ticksAbove{50, 36};
    Point ticksBelow{50, 36};
};

// What the extents take in: what is drawn, with or without the points that the pen travels to.
enum class Tracking { Travel, Ink };

struct HpglState : Modes, Layout {
    explicit HpglState(Device& device) : source{device}, in{*device.stream}, out{device} {}

    // Lengths and places from a command's numbers.
    std::int16_t DistanceX(Number value) const;
    std::int16_t DistanceY(Number value) const;

    // Plotter units in a user unit along y, over those along x: other than 1 where the scaling stretches circles.
    double Stretch() const;
    Point Locate(Number atX, Number atY, Coordinates coordinates) const;

    // From the plotter to the picture. Turned, the plotter's x runs up the sheet and its y leftward.
    Point Place(Point point) const { return rotated ? MakePoint(kSheetWidth - point.y, point.x) : point; }
    Angle Place(Angle angle) const { return rotated ? static_cast<Angle>(angle + kQuarterTurn) : angle; }

    void MoveTo(Point point);
    void LineTo(Point point);

    // Makes the pen the picture's current point, unless it is that already.
    void StartAtPen();
    void MovePen(Point point) { MoveTo(pen = point); }

    // A point the pen went to, which counts only where the sheet holds the plotter's moves as well.
    void TrackPlotted(Point point);
    void TrackInk(Point point);
    void TrackArc(Point centre, const op::Arc& arc);

    Device& source;
    Tokeniser in;
    Emitter out;
    std::array<int, kPenCount> penWidths = ReadPenWidths(source);
    Tracking tracking = Tracking::Travel;
    Extents extents;
    std::optional<Point> current;  // The picture's current point, when that is known.
    bool drew = false;
    bool passedOver = false;              // The file holds commands, or data, that are not drawn.
    std::optional<TpfFont> standardFace;  // That draws the standard font, once it is measured.
};

// The point at that distance and angle; each component is truncated.
Point Towards(Point from, int distance, Angle angle);

// The point of an upright ellipse about `from` at that angle of its parameter, likewise.
Point Towards(Point from, int rx, int ry, Angle angle);

// The direction of a vector that is not null.
Angle DirectionOf(int x, int y);

// Set-up
void HpglInitialize(HpglState& plotter);
void HpglDefaults(HpglState& plotter);
void SetScalingPoints(HpglState& plotter);
void SetUserScale(HpglState& plotter);
void SetRotation(HpglState& plotter);
void SelectPen(HpglState& plotter);
void SetLineType(HpglState& plotter);
void SetFillType(HpglState& plotter);
void SetTickLengths(HpglState& plotter);

// Lines and shapes
enum class Paint { Edge, Fill };

void Plot(HpglState& plotter);
void PlotPenDown(HpglState& plotter);
void DrawArc(HpglState& plotter, Coordinates coordinates);
void DrawCircle(HpglState& plotter);
void DrawWedge(HpglState& plotter, Paint paint);
void DrawRectangle(HpglState& plotter, Coordinates coordinates, Paint paint);
void DrawXTick(HpglState& plotter);
void DrawYTick(HpglState& plotter);

// Characters
op::CharSize DefaultCharSize(const HpglState& plotter);
void EmitCharSize(HpglState& plotter);
void SetAbsoluteSize(HpglState& plotter);
void SetRelativeSize(HpglState& plotter);
void SetDirection(HpglState& plotter, Coordinates coordinates);
void MoveByCharacters(HpglState& plotter);
void DrawLabel(HpglState& plotter);
void DrawUserCharacter(HpglState& plotter);

}  // namespace qv::hpgl
