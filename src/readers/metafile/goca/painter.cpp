// The GOCA orders that set attributes and draw.

#include "readers/metafile/goca/painter.h"

#include <cmath>

namespace qv {
namespace {

// clang-format off
constexpr Cap kGocaCaps[] = {
    {Gop::MoveTo}, {Gop::LineTo}, {Gop::Polygon}, {Gop::Polyline}, {Gop::Text}, {Gop::TextAlign, 0x1705},
    {Gop::SelectFont}, {Gop::CharSize}, {Gop::LineWidth}, {Gop::LineColorIndex}, {Gop::Arc}, {Gop::Bezier}, {Gop::Nop},
    {Gop::Palette}, {Gop::TextAngle, 3}, {Gop::CharAngle, 3}, {Gop::LineStyle}, {Gop::FillColorIndex},
    {Gop::FillPattern}, {Gop::FillStyle}, {Gop::EdgeVisible}, {Gop::BkColorIndex}, {Gop::BkMode}, {Gop::PathBegin},
    {Gop::PathEnd}, {Gop::Marker}, {Gop::MarkerSize}, {Gop::PixmapBand}, {Gop::PixelSize},
};
// clang-format on

constexpr std::int16_t kBlackIndex = 8;
constexpr std::int16_t kWhiteIndex = 17;
constexpr Rgb kGocaPalette[] = {
    {0, 0, 0},     {0, 0, 255},   {255, 0, 0},   {255, 0, 255},   {0, 255, 0},   {0, 255, 255},
    {255, 255, 0}, {0, 0, 0},     {0, 0, 0},     {0, 0, 128},     {255, 160, 0}, {255, 0, 255},
    {0, 128, 0},   {0, 128, 170}, {170, 170, 0}, {128, 128, 128}, {128, 128, 0}, {255, 255, 255},
};

// Numbered from -1.
constexpr std::string_view kFonts[] = {"Default", "Don't Care", "Roman", "Swiss", "Modern", "Script", "Decorative"};

constexpr std::int16_t kMarkerTypes[] = {5, 5, 2, 6, 4, 3, 3, 6, 4, 1, 7};
// Drawing orders come in pairs that differ in this bit. With it set, the order carries its first
// position; without it, drawing begins at the current position.
constexpr int kTwinBit = 0x40;

// Beyond the named colours the palette is black.
std::int16_t ColourIndex(int number) {
    // The palette has 18 entries, so 17 stays 17, while 18 or 200 becomes 8.
    return number < std::ssize(kGocaPalette) ? static_cast<std::int16_t>(number) : kBlackIndex;
}

// In both kinds of colour word, 0 is the default, 7 is white, and 0xFF08 the colour of the medium.
int ForegroundOf(unsigned word) {
    switch (word) {
    case 0x0000:
    case 0xFF00: return kBlackIndex;
    case 0x0007:
    case 0xFF07: return kWhiteIndex;
    default: return word & 0xFF;
    }
}

// The default and white words both mean white here, whereas the default foreground is black. A
// plain word such as 0x0002 passes through as 2.
int BackgroundOf(unsigned word) {
    return word == 0x0000 || word == 0xFF00 || word == 0x0007 || word == 0xFF07 ? kWhiteIndex : static_cast<int>(word);
}

// A kind byte and then a value with its low byte first. An unknown kind gives nothing, and the
// callers then keep the colour they have.
std::optional<int> ReadIndexedColour(FieldReader& in) {
    enum Kind { kIndex, kDefault, kSpecial, kSpecialDefault };
    const int kind = in.U8();
    in.SetOrder(std::endian::little);
    const int value = in.U16();
    switch (kind) {
    case kIndex: return value;
    // Just the lowest bit counts: odd values are black, even ones white.
    case kSpecial: return (value & 1) != 0 ? kBlackIndex : kWhiteIndex;
    case kDefault:
    case kSpecialDefault: return kBlackIndex;
    default: return std::nullopt;
    }
}

// Patterns 0 to 15 index the table, so 9 is vertical lines and 15 hollow. Pattern 64 is hollow as
// well, and other numbers fall back to solid.
FillStyle FillStyleOf(int pattern) {
    using namespace hatch;
    using enum FillStyle;
    constexpr int kBlank = 64;
    constexpr FillStyle kStyles[] = {Solid,    kDiagonalCross, kDiagonalCross, kDiagonalCross, kDiagonalCross, kFine,
                                     kFine,    kFine,          kFine,          kVertical,      kHorizontal,    kFalling,
                                     kFalling, kRising,        kRising,        Hollow};
    return pattern == kBlank ? Hollow : ElementOr(kStyles, pattern, Solid);
}

// The table begins at code 0x40 with 16 characters to a row. 0xC1 is entry 129, the second in the
// ninth row, which is 'A'. Codes below the table become spaces, and the end code becomes a zero,
// at which DrawText cuts the string.
char FromEbcdic(std::uint8_t code) {
    constexpr std::uint8_t kFirstPrintable = 0x40;
    constexpr std::string_view kCharacters =
        "           .<(+ "
        "&         !$*);^"
        "-/         ,%_>?"
        "          :#@'=\""
        " abcdefghi      "
        " jklmnopqr      "
        " ~stuvwxyz      "
        "                "
        "{ABCDEFGHI      "
        "}JKLMNOPQR      "
        "\\ STUVWXYZ      "
        "0123456789|     ";
    constexpr std::uint8_t kEndOfText = 0xFB;
    return code == kEndOfText ? '\0' : code < kFirstPrintable ? ' ' : kCharacters[code - kFirstPrintable];
}

}  // namespace

// The coordinate order applies to this one value. The reader goes back to big-endian because
// counts, flags and angles in the same order are stored that way.
std::int32_t GocaFormat::Read(FieldReader& in) const {
    in.SetOrder(order);
    const std::int32_t value = size == 2 ? in.I16() : in.I32();
    in.SetOrder(std::endian::big);
    return value;
}

// Describes the device, installs palette and fonts, and then sends the starting attributes, so
// that the output agrees with the members from the first order on.
GocaPainter::GocaPainter(Device& source)
    : source_{source},
      out_{source},
      lineColour_{kBlackIndex},
      markerColour_{kBlackIndex},
      backColour_{kWhiteIndex},
      markerType_{kMarkerTypes[0]} {
    DescribeDrawing(source, kGocaCaps, YAxis::Up, kPitch300Dpi);
    SetDrawingPalette(source, kGocaPalette, kBlackIndex, kWhiteIndex);
    source.paletteInfo.flags.Set(PaletteFlag::Direct);
    std::int16_t fontId = kDefaultFontId;
    for (const std::string_view name : kFonts)
        FontAdd(source, name, fontId++);
    // A "GCA" tag of zero or more limits how many three-point arcs are drawn. Without it, or with
    // a negative number, there is no limit.
    if (const auto limit = TagGet(*source.tags, "GCA"); limit && LeadingInteger(*limit) >= 0)
        threePointArcsLeft_ = LeadingInteger(*limit);

    out_.Set(op::SelectFont{0});
    out_.Set(op::FillStyle{fillStyle_});
    out_.Set(op::EdgeVisible{edges_});
    out_.Set(op::BkMode{Opacity::Opaque});
    out_.Set(op::BkColorIndex{backColour_});
}

// Handles image rows first, then orders with a case of their own, and offers the rest to
// SetAttribute before Draw.
void GocaPainter::Execute(GocaOrder order) {
    if (order.code == GocaCode::ImageData)
        return DrawImageRow(order.data);
    // Image rows work with a palette of two colours. The first order of another kind after them
    // brings back the drawing's palette before it does anything else.
    if (std::exchange(imagePalette_, false))
        out_.Emit(op::Palette{source_.palette});

    FieldReader in{order.data, std::endian::big};
    const int code = static_cast<int>(order.code);
    switch (order.code) {
    case GocaCode::BeginArea: return BeginArea(in.U8());
    case GocaCode::EndArea:
    case GocaCode::EndPath: return EndFigure();
    case GocaCode::PushCharCell:
    case GocaCode::CharCell: return SetCharCell(in);
    case GocaCode::ArcParameters: return SetArcParameters(in);
    case GocaCode::MarkerSymbol: markerType_ = ElementOr<std::int16_t>(kMarkerTypes, in.U8(), 1); return;
    case GocaCode::PushPattern:
    case GocaCode::Pattern: fillStyle_ = FillStyleOf(in.U8()); return out_.Set(op::FillStyle{fillStyle_});
    default:
        // Clearing the bit for attributes and setting it for drawing brings both members of a pair
        // to the same case label. The bit as it was in the file then tells Draw whether to start
        // at the current position.
        if (!SetAttribute(static_cast<GocaCode>(code & ~kTwinBit), in))
            Draw(static_cast<GocaCode>(code | kTwinBit), in, (code & kTwinBit) == 0);
    }
}

// Running an end of area closes a figure left open and, after image rows, restores the palette,
// before the output is finished.
Status GocaPainter::Finish() {
    Execute({GocaCode::EndArea, {}});
    return out_.Finish();
}

// Of a 32-bit coordinate only the low word counts.
Point GocaPainter::ReadPosition(FieldReader& in) const {
    // The braces guarantee that x is read before y.
    return {static_cast<std::int16_t>(format.Read(in)), static_cast<std::int16_t>(format.Read(in))};
}

// The list starts with `first`, so it has at least one point, which the drawing methods rely on.
// Trailing bytes too few for a pair are ignored: a pair takes 4 bytes with short coordinates and 8
// with long ones.
Points GocaPainter::ReadPositions(FieldReader& in, Point first) const {
    Points points{first};
    while (in.Remaining() >= 2U * format.size)
        points.push_back(ReadPosition(in));
    return points;
}

// Returns false for a code that is no attribute, which sends Execute on to Draw.
bool GocaPainter::SetAttribute(GocaCode code, FieldReader& in) {
    constexpr Angle kCharDirections[] = {0, 0, 3 * kQuarterTurn, kHalfTurn, kQuarterTurn};
    // The index is kept as well as sent, because image rows take their background from it and an
    // unreadable indexed colour falls back to it.
    const auto setBackground = [&](int colour) { out_.Set(op::BkColorIndex{backColour_ = ColourIndex(colour)}); };
    switch (code) {
    case GocaCode::Colour: SetForeground(in.U8()); break;
    case GocaCode::ExtendedColour: SetForeground(ForegroundOf(in.U16())); break;
    case GocaCode::IndexedColour: SetForeground(ReadIndexedColour(in).value_or(lineColour_)); break;
    case GocaCode::BackgroundColour: setBackground(BackgroundOf(in.U16())); break;
    case GocaCode::IndexedBackground: setBackground(ReadIndexedColour(in).value_or(backColour_)); break;
    case GocaCode::IndividualAttribute: SetIndividualAttribute(in); break;
    case GocaCode::LineType: SetLineType(in.U8()); break;
    // A width of zero is raised to 1.
    case GocaCode::LineWidth: out_.Set(op::LineWidth{std::max<std::int16_t>(in.U8(), 1)}); break;
    case GocaCode::Position: MoveTo(ReadPosition(in)); break;
    case GocaCode::MarkerCell: out_.Set(op::MarkerSize{ReadPosition(in).x}); break;
    case GocaCode::CharDirection: out_.Set(op::CharAngle{ElementOr<Angle>(kCharDirections, in.U8(), 0)}); break;
    case GocaCode::CharAngle: {
        // Read in a statement of its own: x comes first in the data, but atan2 takes y first, and
        // the order in which arguments are evaluated is not fixed.
        const double x = format.Read(in);
        out_.Set(op::TextAngle{AngleFromRadians(std::atan2(format.Read(in), x))});
        break;
    }
    default: return false;
    }
    return true;
}

// A general colour replaces the separate text and marker colours too. SetIndividualAttribute can
// part them again afterwards.
void GocaPainter::SetForeground(int colour) {
    textColour_ = lineColour_ = markerColour_ = ColourIndex(colour);
    out_.Set(op::LineColorIndex{lineColour_});
    out_.Set(op::FillColorIndex{lineColour_});
}

void GocaPainter::SetIndividualAttribute(FieldReader& in) {
    // The kind of primitive in the high byte, the attribute in the low.
    enum Target { kBackground = 0x0002, kLine = 0x0101, kText = 0x0201, kMarker = 0x0301, kFill = 0x0401 };
    const int attribute = in.U8();
    // The attribute comes first in the data and the kind of primitive second, so the bytes 01 02
    // give 0x0201, the text colour.
    const int target = in.U8() << 8 | attribute;
    in.Skip(1);
    const std::int16_t colour = ColourIndex(in.U8());
    switch (target) {
    case kBackground: out_.Set(op::BkColorIndex{backColour_ = colour}); break;
    case kLine: out_.Set(op::LineColorIndex{lineColour_ = colour}); break;
    // Text and marker colours are just remembered. DrawText and DrawMarkers put them in place of
    // the line colour while they draw.
    case kText: textColour_ = colour; break;
    case kMarker: markerColour_ = colour; break;
    case kFill: out_.Set(op::FillColorIndex{colour}); break;
    default: break;
    }
}

// Type 8 hides lines and leaves the line style alone. Types 0 to 7 show them again and choose a
// style, and higher numbers are ignored. `edges_` keeps the choice so that figures and boxes can
// restore it.
void GocaPainter::SetLineType(int type) {
    constexpr int kInvisible = 8;
    constexpr std::int16_t kStyles[] = {kSolidLine,       kDottedLine,     kDashedLine,     kDashDotLine,
                                        kCloseDottedLine, kLongDashedLine, kDashDotDotLine, kSolidLine};
    if (type > kInvisible)
        return;
    edges_ = EdgesIf(type != kInvisible);
    out_.Set(op::EdgeVisible{edges_});
    if (type != kInvisible)
        out_.Set(op::LineStyle{kStyles[type]});
}

void GocaPainter::SetCharCell(FieldReader& in) {
    const bool hasFractions = in.Remaining() > 4U * format.size;
    Point cell = ReadPosition(in);
    if (hasFractions) {
        // The top bit of a 16-bit fraction is set from one half upwards, so adding it rounds the
        // cell: 0x8000 adds 1 and 0x7FFF adds nothing. The width's fraction is read in its own
        // statement, as it comes first in the data.
        const int widthCarry = in.U16() >> 15;
        cell = Moved(cell, widthCarry, in.U16() >> 15);
    }
    out_.Set(op::CharSize{cell.x, cell.y});
}

// The unit circle goes to x = P cos + R sin, y = S cos + Q sin.
void GocaPainter::SetArcParameters(FieldReader& in) {
    const double p = format.Read(in);
    const double q = format.Read(in);
    const double r = format.Read(in);
    const double s = format.Read(in);
    // The axes are the lengths of (P, S) and (R, Q), and the first one's direction is the
    // rotation. The sign of PQ - RS gives the sense of turning: P = Q = 100 with R = S = 0 is a
    // counter-clockwise circle of radius 100, and Q = -100 turns it clockwise. The products are
    // taken as doubles, as two 32-bit values could overflow an integer.
    arc_ = {std::hypot(p, s), std::hypot(r, q), AngleFromRadians(std::atan2(s, p)), p * q > r * s};
}

void GocaPainter::BeginArea(int flags) {
    constexpr int kOutlined = 0x02;
    // Closing the old figure also resets the edges, so it must come before the area's own outline
    // flag is sent. `edges_` is left alone, and EndFigure later goes back to it.
    EndFigure();
    out_.Set(op::EdgeVisible{EdgesIf((flags & kOutlined) != 0)});
    BeginFigure();
}

// Ends a figure that is still open before starting the next, which lets ContinueFigureAt split an
// area. The edge setting is not touched, so the parts keep the area's outline flag.
void GocaPainter::BeginFigure() {
    if (std::exchange(inFigure_, true))
        out_.Emit(op::PathEnd{});
    out_.Emit(op::PathBegin{});
    figureHasLines_ = false;
}

// May be called with no figure open; it then just sends the usual edge setting again.
void GocaPainter::EndFigure() {
    if (std::exchange(inFigure_, false))
        out_.Emit(op::PathEnd{});
    out_.Set(op::EdgeVisible{edges_});
}

// Within a figure, a move would start another contour.
void GocaPainter::MoveTo(Point point) {
    if (!inFigure_ || !figureHasLines_ || point != current_)
        out_.MoveTo(point);
    current_ = point;
}

// In an area, lines that do not start where the last ones ended make a figure of their own.
void GocaPainter::ContinueFigureAt(Point point) {
    // Starting the figure clears `figureHasLines_`, so the MoveTo that follows is sent and gives
    // the new figure its first point.
    if (inFigure_ && figureHasLines_ && point != current_)
        BeginFigure();
    MoveTo(point);
    figureHasLines_ = true;
}

void GocaPainter::Draw(GocaCode code, FieldReader& in, bool atCurrent) {
    // A box has its flags in front of the first position, so they must be read before it.
    const int boxFlags = code == GocaCode::Box ? in.U16() >> 8 : 0;
    const Point first = atCurrent ? current_ : ReadPosition(in);
    // An order too short for its first position is dropped before the current position or the
    // output changes.
    if (!in.Ok())
        return;
    switch (code) {
    case GocaCode::Line: return DrawLines(ReadPositions(in, first));
    case GocaCode::RelativeLine: return DrawRelativeLines(in, first);
    case GocaCode::Box: return DrawBox(boxFlags, first, ReadPosition(in));
    case GocaCode::Marker: return DrawMarkers(ReadPositions(in, first));
    case GocaCode::Bezier: return DrawCurves(ReadPositions(in, first));
    case GocaCode::ThreePointArc: return DrawThreePointArc(ReadPositions(in, first));
    case GocaCode::PartialArc: return DrawPartialArc(in, first);
    case GocaCode::BeginImage: return BeginImage(in, first);
    case GocaCode::FullArc:
        // The position is the centre, and it becomes the current position. It is sent directly and
        // not through MoveTo, which would leave out a move it takes for needless.
        current_ = first;
        out_.MoveTo(first);
        return out_.Emit(ReadScaledArc(in));
    case GocaCode::Text: return DrawText(first, in.Take(in.Remaining()));
    case GocaCode::LongText:
        in.Skip(2 + 4 * format.size);  // Flags and a rectangle.
        return DrawText(first, AsBytes(TakeText(in, in.U16())));
    default: return;
    }
}

// Two points go out as one line and more as a polyline. A single point draws nothing but still
// becomes the current position.
void GocaPainter::DrawLines(const Points& points) {
    ContinueFigureAt(points.front());
    if (points.size() == 2)
        out_.LineTo(points.back());
    else if (points.size() > 2)
        out_.Polyline(points);
    current_ = points.back();
}

// Offsets are pairs of signed bytes, each counted from the point before and not from the start.
// `dx` is read first in its own statement to keep the file's order; an odd byte at the end is
// ignored.
void GocaPainter::DrawRelativeLines(FieldReader& in, Point start) {
    Points points{start};
    while (in.Remaining() >= 2) {
        const int dx = in.I8();
        points.push_back(Moved(points.back(), dx, in.I8()));
    }
    DrawLines(points);
}

void GocaPainter::DrawBox(int flags, Point from, Point opposite) {
    constexpr int kFilled = 0x02;
    constexpr int kOutlined = 0x04;
    // Within an area the area's own fill and edges hold, so the box's flags count only outside
    // one. They are applied for this box alone and undone after it.
    if (!inFigure_) {
        // An outlined box takes `edges_`, so it stays without an outline while the line type is
        // invisible.
        out_.Set(op::EdgeVisible{(flags & kOutlined) != 0 ? edges_ : Edges::Hidden});
        out_.Set(op::FillStyle{(flags & kFilled) != 0 ? fillStyle_ : FillStyle::Hollow});
    }
    out_.Polygon(RectangleOutline(from, opposite));
    if (!inFigure_) {
        out_.Set(op::FillStyle{fillStyle_});
        out_.Set(op::EdgeVisible{edges_});
    }
    // The current position becomes the corner with the smaller coordinates, whichever corner the
    // order gave first.
    current_ = {std::min(from.x, opposite.x), std::min(from.y, opposite.y)};
}

void GocaPainter::DrawMarkers(const Points& points) {
    out_.Set(op::LineColorIndex{markerColour_});
    for (const Point point : points) {
        MoveTo(point);
        out_.Emit(op::Marker{markerType_, markerColour_, point});
    }
    out_.Set(op::LineColorIndex{lineColour_});
}

void GocaPainter::DrawText(Point at, Bytes ebcdic) {
    std::string text(ebcdic.size(), ' ');
    std::ranges::transform(ebcdic, text.begin(), FromEbcdic);
    MoveTo(at);
    // Text is drawn in the line colour until a text colour has been set. The line colour is put
    // back after the text.
    out_.Set(op::LineColorIndex{textColour_.value_or(lineColour_)});
    out_.Text(TextBeforeZero(AsBytes(text)));
    out_.Set(op::LineColorIndex{lineColour_});
}

// Each curve takes three more points and starts where the one before ended. Of eight points, the
// first seven make two curves and the last is left over.
void GocaPainter::DrawCurves(const Points& points) {
    current_ = points.front();
    for (std::size_t i = 1; i + 2 < points.size(); i += 3) {
        out_.Emit(op::Bezier{current_, points[i], points[i + 1], points[i + 2]});
        current_ = points[i + 2];
        figureHasLines_ = true;
    }
}

// The multiplier is unsigned, as long as a coordinate, and half of it is fraction.
op::Arc GocaPainter::ReadScaledArc(FieldReader& in) const {
    const std::int32_t stored = format.Read(in);
    const double multiplier =
        format.size == 2 ? static_cast<std::uint16_t>(stored) / 256.0 : static_cast<std::uint32_t>(stored) / 65536.0;
    const Point radii = MakePoint(std::round(arc_.major * multiplier), std::round(arc_.minor * multiplier));
    return {.rotation = arc_.rotation, .rx = radii.x, .ry = radii.y};
}

// A line leads to the start of the arc.
void GocaPainter::DrawPartialArc(FieldReader& in, Point from) {
    constexpr double kUnitsPerDegree = 65536;
    const Point centre = ReadPosition(in);
    op::Arc arc = ReadScaledArc(in);
    // Angles are in degrees with 16 bits of fraction, whatever the coordinate size: 0x002D0000 is
    // 45. The second angle is a sweep, so the end is their sum.
    const double start = in.I32() / kUnitsPerDegree;
    const double sweep = in.I32() / kUnitsPerDegree;
    arc.start = AngleFromDegrees(start);
    arc.end = AngleFromDegrees(start + sweep);
    // The emitted arc is given by its two angles alone, so parameters that turn clockwise are
    // expressed by exchanging them.
    if (!arc_.counterClockwise)
        std::swap(arc.start, arc.end);
    MoveTo(from);
    out_.LineTo(PointOnArc(arc, centre, arc.start, YAxis::Up));
    // The arc is emitted around the current point, as for a full arc, so the pen has to go to the
    // centre after the leading line.
    out_.MoveTo(centre);
    out_.Emit(arc);
}

// Finds the circle through the points and draws the arc as a polyline, so that it can be part of
// an area like other lines.
void GocaPainter::DrawThreePointArc(const Points& points) {
    constexpr double kSegmentsPerWindowWidth = 50 * 6.3694267;
    constexpr int kFewestSegments = 10;
    constexpr int kMostSegments = 80;
    // The limit is counted down just for orders that have enough points. With a limit of 2, two
    // arcs are drawn and the third is dropped.
    if (points.size() < 3 || (threePointArcsLeft_ && --*threePointArcsLeft_ < 0))
        return;
    // With the second and third points equal no circle is determined, and a straight line is
    // drawn.
    if (points[0] != points[1] && points[1] == points[2])
        return DrawLines({points[0], points[2]});
    const std::optional<Circle> circle = CircleThrough(points[0], points[1], points[2]);
    if (!circle)
        return;

    const auto angleOf = [&](Point point) { return std::atan2(point.y - circle->y, point.x - circle->x); };
    const double start = angleOf(points[0]);
    double sweep = angleOf(points[2]) - start;
    // The difference of two atan2 results can run the wrong way round, so a full turn is added or
    // taken off. Counter-clockwise from 170 to -170 degrees gives -340, which becomes 20.
    if (circle->counterClockwise != (sweep > 0))
        sweep += circle->counterClockwise ? kTwoPi : -kTwoPi;
    // The number of segments grows with the arc's length as a share of the picture's width, about
    // 318 for the full width. An arc a tenth as long as the width gets about 42 with the fixed 10
    // added, and from roughly 0.22 of the width on the limit of 80 holds. The value is saturated
    // before the addition, so a huge radius cannot overflow it.
    const double wanted = circle->radius * std::abs(sweep) / std::max(source_.width, 1) * kSegmentsPerWindowWidth;
    const int segments = std::min(Saturate<std::int16_t>(wanted) + kFewestSegments, kMostSegments);
    Points arc{points[0]};
    for (int i = 1; i < segments; ++i) {
        const double angle = start + sweep * i / segments;
        arc.push_back(MakePoint(std::round(circle->x + circle->radius * std::cos(angle)),
                                std::round(circle->y + circle->radius * std::sin(angle))));
    }
    // The end points are taken as given and just those between are computed. Rounding then cannot
    // part the arc from its neighbours, which ContinueFigureAt would treat as a new figure.
    arc.push_back(points[2]);
    DrawLines(arc);
}

// `corner` is the image's top left. Bands count their rows downwards from the top of the picture.
void GocaPainter::BeginImage(FieldReader& in, Point corner) {
    in.Skip(2);  // The format.
    // The distance from the picture's top edge. With y 0, height 1000 and a corner at 900 it is
    // 100, and the image starts at row 100.
    const int below = source_.y + source_.height - corner.y;
    imageRow_ = {.bits = 1, .width = in.U16(), .rows = 1};
    imageCorner_ = MakePoint(corner.x, source_.y + below);
}

void GocaPainter::DrawImageRow(Bytes row) {
    // A width of zero means there is no image to add to, so the row is skipped.
    if (imageRow_.width == 0)
        return;
    // Entry 0 is the background and entry 1 the line colour, matching the row's single bits. The
    // palette is sent once for a run of rows; another order in between makes Execute restore the
    // old one, and the next row sends it again with the colours then in force.
    if (!std::exchange(imagePalette_, true))
        out_.Emit(op::Palette{{source_.palette[backColour_], source_.palette[lineColour_]}});
    source_.flags.Set(DeviceFlag::HasImages);
    // Each row is an image of its own, one unit below the one before; what the data lacks is left out.
    BandShape shape = imageRow_;
    // One byte holds eight pixels, so a row of 10 bytes narrows a width of 100 to 80. An empty row
    // counts as one byte, which keeps the width above zero. The limit is applied to a copy, so a
    // later, longer row can have the full width.
    shape.width = std::min(shape.width, 8 * static_cast<int>(std::max<std::size_t>(row.size(), 1)));
    const ImageFit fit = PlaceImage(out_, source_, shape, imageCorner_, shape.width, 1);
    EmitImage(out_, source_, shape, fit, [&](const MutableBand& band, int) {
        CopyBytes(row, band.Row(0));
        return Status::Ok;
    });
    // Image rows count downwards, so the next one goes at y + 1.
    imageCorner_ = MakePoint(imageCorner_.x, imageCorner_.y + 1);
}

}  // namespace qv
