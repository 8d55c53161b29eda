// The PICT opcodes for the pen, patterns and colours, and for the lines and shapes that are drawn with them.

#include "picture/fill_pattern.h"
#include "readers/metafile/pict/state.h"

namespace qv {
namespace {

// Keeps the pen, patterns and colours, and draws lines and shapes with them. Apart from the pen's
// width, attributes go no further than PictState when they are read, because the colour of a line
// depends on pattern, foreground and background together and is worked out when something is
// drawn. PictDrawShape splits an opcode into shape, verb and repeat bit, DrawShape finds the new
// or remembered geometry, and UseVerb or UseSolid sets the fill before the outline is emitted.
// Lines and new shapes also clear the strips, which rules out a raster result, and report their
// bounds through Touch.
constexpr int kPatternSide = 8;
constexpr int kOrMode = 9;  // The 0 bits of the pattern leave the picture as it is.

// The high nibble of a shape's opcode.
enum class Shape { Rectangle = 3, RoundRectangle, Oval, Arc, Polygon, Region };

Rgb ClassicColour(std::uint32_t code) {
    // Only the low word counts, and a code that is not listed gives black.
    switch (code & 0xFFFF) {
    case 30: return kWhite;
    case 69: return {255, 255, 0};
    case 137: return {255, 0, 255};
    case 205: return {255, 0, 0};
    case 273: return {0, 255, 255};
    case 341: return {0, 255, 0};
    case 409: return {0, 0, 255};
    default: return kBlack;
    }
}

PictPattern ReadPattern(FieldReader& in) {
    // The colour starts empty, so a plain pattern also ends the colour of a pixel pattern before
    // it.
    PictPattern pattern{};
    in.Read(pattern.rows);
    return pattern;
}

PictPattern ReadPixelPattern(PictState& pict) {
    constexpr int kDithered = 2;
    // The type is read before Ok is asked, so data that ends here is not reported as corrupt.
    if (pict.in.U16() != kDithered && pict.in.Ok())
        pict.out.Keep(Status::Corrupt);
    // The rows are read to get past them: once the colour is set, it takes the place of both the 0
    // and the 1 bits.
    PictPattern pattern = ReadPattern(pict.in);
    pattern.colour = PictReadColour(pict.in);
    return pattern;
}

void ReadPenSize(PictState& pict) {
    const auto [height, width] = ReadPoint(pict.in);
    // A line has one width, so it gets the mean of the pen's sides, rounded down: 3 by 4 gives 3.
    // A pen with either side 0 draws nothing and gets 0.
    pict.pen.width = static_cast<std::int16_t>(height == 0 || width == 0 ? 0 : (height + width) >> 1);
    pict.pen.size = MakePoint(width, height);
    pict.pen.halfSize = MakePoint(width >> 1, height >> 1);
    pict.out.Set(op::LineWidth{pict.pen.width});
}

// Lines have no patterns, so they get the pattern's average, or the colour of a pixel pattern.
Rgb PenColour(const PictState& pict) {
    constexpr int kPixels = kPatternSide * kPatternSide;
    if (pict.pen.pattern.colour)
        return *pict.pen.pattern.colour;
    // With half of the 64 bits set, black on white gives 255 * 32 / 64, or 127. Only the number of
    // bits matters, so byte order does not.
    const int ones = std::popcount(std::bit_cast<std::uint64_t>(pict.pen.pattern.rows));
    const auto mix = [&](std::uint8_t Rgb::*channel) {
        return static_cast<std::uint8_t>(
            (pict.background.*channel * (kPixels - ones) + pict.foreground.*channel * ones) / kPixels);
    };
    return {mix(&Rgb::red), mix(&Rgb::green), mix(&Rgb::blue)};
}

bool PenShows(const PictState& pict) {
    return pict.pen.width != 0 && pict.pen.mode != kPictHiddenMode;
}

bool Outlines(PictVerb verb) {
    return verb == PictVerb::Frame;
}

const PictPattern& PatternOf(const PictState& pict, PictVerb verb) {
    // Frame and Invert would get the fill pattern here, so callers deal with those two before they
    // ask.
    return verb == PictVerb::Paint ? pict.pen.pattern : verb == PictVerb::Erase ? pict.backPattern : pict.fillPattern;
}

void UseSolid(PictState& pict, Rgb colour) {
    Emitter& out = pict.out;
    out.Set(op::EdgeVisible{Edges::Hidden});
    // Both colours are set alike, so nothing of an earlier pattern's colours remains.
    out.Emit(op::FillColor{colour});
    out.Emit(op::BkColor{colour});
    out.Emit(op::FillStyle{FillStyle::Solid});
}

// A pattern may have been turned into a solid colour further on, so the fill is always stated in full. QuickDraw
// inverts what lies beneath, which on the white paper is black.
void UseVerb(PictState& pict, PictVerb verb) {
    Emitter& out = pict.out;
    if (verb == PictVerb::Invert)
        return UseSolid(pict, kBlack);
    out.Set(op::EdgeVisible{EdgesIf(Outlines(verb))});
    // A frame is only an edge: its colour goes to the line, and the hollow fill keeps what lies
    // inside.
    if (Outlines(verb)) {
        out.Set(op::LineColor{PenColour(pict)});
        return out.Emit(op::FillStyle{FillStyle::Hollow});
    }
    const PictPattern& pattern = PatternOf(pict, verb);
    // A pixel pattern gives both colours the same value, so its shape comes out plain whatever its
    // rows hold.
    out.Emit(op::FillColor{pattern.colour.value_or(pict.background)});
    out.Emit(op::BkColor{pattern.colour.value_or(pict.foreground)});
    out.Emit(op::FillStyle{FillStyle::Pattern});
    out.Emit(PatternFromBits(pattern.rows, 1, kPatternSide));
}

// A pen as wide as half the shape fills it.
bool PenFills(const PictState& pict, Rect box) {
    const Point pen = pict.pen.size;
    // A pen of 5 fills a box 10 wide but not one 11 wide. The sizes are compared without sign, as
    // a box may be stored with its corners swapped. A pen without size is ruled out first, or it
    // would fill an empty box.
    return pen.x > 0 && pen.y > 0 && (2 * pen.x >= std::abs(box.Width()) || 2 * pen.y >= std::abs(box.Height()));
}

// Where the middle of a frame's pen runs, so that the pen lies inside the shape.
Rect PenPath(const PictState& pict, Rect box) {
    const Point half = pict.pen.halfSize;
    // An odd pen does not halve evenly. For a pen of 3 the halves are 1 and 2, so a box from 10 to
    // 20 gets a path from 11 to 18, and the pen covers 10 to 13 and 17 to 20.
    const Point rest = MakePoint(pict.pen.size.x - half.x, pict.pen.size.y - half.y);
    const Point from = Moved({box.left, box.top}, half.x, half.y);
    const Point to = Moved({box.right, box.bottom}, -rest.x, -rest.y);
    return {from.x, from.y, to.x, to.y};
}

void DrawRectangle(PictState& pict, PictVerb verb, std::optional<Rect> box) {
    if (!box || (verb == PictVerb::Frame && pict.pen.width == 0 && pict.pen.mode == kPictHiddenMode))
        return;
    // Such a frame has no hole left, so it is drawn as a solid box in the pen's colour, at its
    // full size and without an edge.
    const bool penFills = Outlines(verb) && PenFills(pict, *box);
    penFills ? UseSolid(pict, PenColour(pict)) : UseVerb(pict, verb);
    const Rect shape = Outlines(verb) && !penFills ? PenPath(pict, *box) : *box;
    pict.out.Polygon(RectangleOutline({shape.left, shape.top}, {shape.right, shape.bottom}));
}

// QuickDraw's degrees run clockwise from the top.
void DrawArc(PictState& pict, PictVerb verb, std::optional<Rect> box, int startDegrees, int sweepDegrees) {
    if (!box || !pict.in.Ok() || sweepDegrees == 0 || (Outlines(verb) && !PenShows(pict)))
        return;
    const bool filled = !Outlines(verb) || PenFills(pict, *box);
    const Rect path = filled ? *box : PenPath(pict, *box);
    // The centre is that of the whole box, not of the path, which an odd pen shifts.
    const Point centre = MakePoint((box->left + box->right) >> 1, (box->top + box->bottom) >> 1);
    const Point radii = MakePoint(std::abs(path.Width()) / 2, std::abs(path.Height()) / 2);
    op::Arc arc{.rx = radii.x, .ry = radii.y};
    // A full turn keeps the arc's default angles.
    if (std::abs(sweepDegrees) < 360) {
        // Turned into degrees that run anticlockwise from the right, with the start never above
        // the end. From 0 over 90 gives 0 to 90, the upper right quarter; from 0 over -90 gives 90
        // to 180, the upper left one.
        arc.start = AngleFromDegrees(90 - startDegrees - std::max(sweepDegrees, 0));
        arc.end = AngleFromDegrees(90 - startDegrees - std::min(sweepDegrees, 0));
    }
    filled&& Outlines(verb) ? UseSolid(pict, PenColour(pict)) : UseVerb(pict, verb);
    // The arc itself holds only radii and angles, so the current position has to supply its
    // centre.
    pict.out.MoveTo(centre);
    filled ? pict.out.Emit(op::Pie{arc, centre}) : pict.out.Emit(arc);
}

// The pen of a frame hangs below and to the right of each corner, as it does along lines.
void DrawPolygon(PictState& pict, PictVerb verb) {
    if (pict.last.polygon.empty() || (Outlines(verb) && !PenShows(pict)))
        return;
    UseVerb(pict, verb);
    if (!Outlines(verb))
        return pict.out.Polygon(pict.last.polygon);
    // A copy is moved, because the remembered polygon may be drawn again and would drift with each
    // repeat.
    Points hanging = pict.last.polygon;
    for (Point& point : hanging)
        point = Moved(point, pict.pen.halfSize.x, pict.pen.halfSize.y);
    pict.out.Polyline(hanging);
}

// Nothing when the data has ended.
std::optional<Rect> ReadNewBox(PictState& pict) {
    const Rect box = pict.ReadBox();
    // Touch ignores the box when the read has failed, so it can come before the test.
    pict.Touch(box);
    return pict.in.Ok() ? std::optional{box} : std::nullopt;
}

void ReadPolygon(PictState& pict) {
    // The stored size includes itself and the box: 26 leaves 16 bytes of points. The division
    // below counts on Point being as large as its two stored words.
    const std::size_t size = std::max(pict.in.U16() - kPictShapeHeaderSize, 0);
    // Called for its effect alone: it steps past the box and adds it to the bounds.
    ReadNewBox(pict);
    pict.last.polygon.resize(size / sizeof(Point));
    for (Point& point : pict.last.polygon)
        point = pict.ReadPosition();
    // A polygon that was cut off is dropped, so that neither this opcode nor a repeat draws it.
    if (!pict.in.Ok())
        pict.last.polygon.clear();
}

// An irregular region is filled in one colour and is never outlined.
void DrawRegion(PictState& pict, PictVerb verb) {
    const std::size_t size = std::max(pict.in.U16() - kPictShapeHeaderSize, 0);
    const std::optional<Rect> box = ReadNewBox(pict);
    // A region with nothing after its box is a plain rectangle, so it can have patterns and a
    // frame.
    if (size == 0)
        return DrawRectangle(pict, verb, box);
    // Read before the verb is looked at, since the next opcode starts after it even when nothing
    // is drawn. Past the test below the box is sure to hold a value.
    const ByteVector scanLines = pict.in.ReadVector(size);
    if (!pict.in.Ok() || Outlines(verb))
        return;
    const Rgb plain = verb == PictVerb::Erase ? pict.background : pict.foreground;
    PictFillRegion(pict, *box, scanLines,
                   verb == PictVerb::Invert ? kBlack : PatternOf(pict, verb).colour.value_or(plain));
}

void DrawShape(PictState& pict, Shape shape, PictVerb verb, bool repeats) {
    // A new box replaces the remembered one even when the read fails, so a repeat never draws
    // older geometry in its place. A repeat with nothing before it gets no box and draws nothing.
    const auto box = [&](std::optional<Rect>& last) { return repeats ? last : last = ReadNewBox(pict); };
    switch (shape) {
    case Shape::Rectangle: return DrawRectangle(pict, verb, box(pict.last.rectangle));
    // The size of the corners is among the skipped opcodes, so they come out square. The box is
    // still remembered apart from that of plain rectangles.
    case Shape::RoundRectangle: return DrawRectangle(pict, verb, box(pict.last.roundRectangle));
    case Shape::Oval: return DrawArc(pict, verb, box(pict.last.oval), 0, 360);
    case Shape::Arc: {
        const std::optional<Rect> oval = box(pict.last.arc);
        // The angles follow the box in the data and are stored for repeats too, so only the box is
        // ever reused.
        const auto [start, sweep] = ReadPoint(pict.in);
        return DrawArc(pict, verb, oval, start, sweep);
    }
    case Shape::Polygon:
        if (!repeats)
            ReadPolygon(pict);
        return DrawPolygon(pict, verb);
    case Shape::Region: return DrawRegion(pict, verb);
    }
}

}  // namespace

bool PictSetAttribute(PictState& pict, PictOpcode opcode) {
    switch (opcode) {
    case PictOpcode::PnSize: ReadPenSize(pict); break;
    case PictOpcode::PnMode: pict.pen.mode = pict.in.U16(); break;
    case PictOpcode::PnPat: pict.pen.pattern = ReadPattern(pict.in); break;
    case PictOpcode::BkPat: pict.backPattern = ReadPattern(pict.in); break;
    case PictOpcode::FillPat: pict.fillPattern = ReadPattern(pict.in); break;
    case PictOpcode::PnPixPat: pict.pen.pattern = ReadPixelPattern(pict); break;
    case PictOpcode::BkPixPat: pict.backPattern = ReadPixelPattern(pict); break;
    case PictOpcode::FillPixPat: pict.fillPattern = ReadPixelPattern(pict); break;
    case PictOpcode::FgColor: pict.foreground = ClassicColour(pict.in.U32()); break;
    case PictOpcode::BkColor: pict.background = ClassicColour(pict.in.U32()); break;
    case PictOpcode::RgbFgColor: pict.foreground = PictReadColour(pict.in); break;
    case PictOpcode::RgbBkColor: pict.background = PictReadColour(pict.in); break;
    default: return false;
    }
    return true;
}

bool PictDrawLine(PictState& pict, PictOpcode opcode) {
    using enum PictOpcode;
    if (opcode < Line || opcode > ShortLineFrom)
        return false;
    PictPen& pen = pict.pen;
    // Worked out anew at each call, so it gives the start before the location moves and the end
    // afterwards.
    const auto penCentre = [&] { return Moved(pen.location, pen.halfSize.x, pen.halfSize.y); };
    if (opcode == Line || opcode == ShortLine)
        pen.location = pict.ReadPosition();
    const Point from = penCentre();
    if (opcode == Line || opcode == LineFrom) {
        pen.location = pict.ReadPosition();
    } else {
        // Short lines store the horizontal step first. It is read in a statement of its own
        // because the order in which a call's arguments are evaluated is not fixed.
        const int dx = pict.in.I8();
        pen.location = Moved(pen.location, dx, pict.in.I8());
    }
    // The strips end and the bounds grow even when the pen is hidden. The location has moved as
    // well, since the next line may start from it.
    pict.strips.reset();
    pict.Touch(from, penCentre());
    if (PenShows(pict) && pict.in.Ok()) {
        pict.out.Set(op::LineColor{PenColour(pict)});
        pict.out.Set(op::EdgeVisible{Edges::Visible});
        pict.out.Line(from, penCentre());
    }
    return true;
}

bool PictDrawShape(PictState& pict, PictOpcode opcode) {
    const int code = static_cast<int>(opcode);
    // 0x59 splits into shape 5, the repeat bit and verb 1: paint the last oval again. Longer
    // opcodes such as 0x0C00 give a shape far above Region and are refused.
    const Shape shape{code >> 4};
    const PictVerb verb{code & 0x07};
    const bool repeats = (code & 0x08) != 0;
    if (shape < Shape::Rectangle || shape > Shape::Region || verb > PictVerb::Fill ||
        (shape == Shape::Region && repeats))
        return false;
    // A repeat can only draw what an earlier opcode of its kind left behind, and that one has
    // already cleared the strips.
    if (!repeats)
        pict.strips.reset();
    const bool seeThrough = verb == PictVerb::Paint && pict.pen.mode == kOrMode;
    if (seeThrough)
        pict.out.Emit(op::BkMode{Opacity::Transparent});
    // The mode is put back to opaque straight afterwards, so that it holds for this shape alone.
    DrawShape(pict, shape, verb, repeats);
    if (seeThrough)
        pict.out.Emit(op::BkMode{Opacity::Opaque});
    return true;
}

}  // namespace qv
