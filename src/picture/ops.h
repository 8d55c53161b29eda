// The vocabulary of pictures: the payload of each graphical operator with 16-bit coordinates. Coordinates are in the
// units of the Device that holds the stream. The raster bands are in band.h.

#pragma once

#include <optional>
#include <span>
#include <vector>

#include "picture/band.h"
#include "picture/payload.h"

namespace qv {

// Inside an inserted block, a colour index or line style that takes the value in force at the insert.
constexpr std::int16_t kInherit = -31;

constexpr std::int16_t kDefaultFontId = -1;
constexpr std::int16_t kSolidLine = 0;

enum class FillStyle : std::int16_t {
    Solid = 0,
    Hollow = 1,
    FirstHatch = 2,
    LastHatch = 8,
    Pattern = 10,  // That of the last FillPattern.
};

enum class Edges : std::int16_t { Visible = 0, Hidden = 255 };
enum class Opacity : std::int16_t { Opaque = 0, Transparent = 255 };
enum class HorizontalAlign : std::uint8_t { Unset = 0, Left = 1, Centre = 2, Right = 4, Percent = 8 };

enum class VerticalAlign : std::uint8_t {
    Unset = 0,
    Bottom = 1,
    Baseline = 2,
    Middle = 4,
    Cap = 8,
    Top = 16,
    Percent = 32,
};

struct PageGeometry {
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    Point origin;

    static void Fields(auto& page, auto& io) { io(page.width, page.height, page.origin); }
};

// The most points that one Polygon or Polyline holds.
constexpr std::size_t kMaxPolyPoints = (kMaxOpLength - sizeof(std::uint16_t) - sizeof(Rect)) / sizeof(Point);

// Of a text whose characters carry their advances: each takes a byte and an advance, and the text ends in a zero.
constexpr std::size_t kMaxSpacedText = (kMaxOpLength - 1) / (1 + sizeof(std::int16_t));

namespace op {

template <Gop code>
struct Bare {
    static constexpr OpWord kWord = code;
    static void Fields(auto&, auto&) {}
};

using End = Bare<Gop::End>;
using Nop = Bare<Gop::Nop>;
using PathEnd = Bare<Gop::PathEnd>;

template <Gop code, class Value>
struct Single {
    Value value{};

    static constexpr OpWord kWord = code;
    static void Fields(auto& op, auto& io) { io(op.value); }
};

using SelectFont = Single<Gop::SelectFont, std::int16_t>;  // An id of the Device's font table.
using LineColorIndex = Single<Gop::LineColorIndex, std::int16_t>;
using FillColorIndex = Single<Gop::FillColorIndex, std::int16_t>;
using BkColorIndex = Single<Gop::BkColorIndex, std::int16_t>;
using LineColor = Single<Gop::LineColor, Rgb>;
using FillColor = Single<Gop::FillColor, Rgb>;
using BkColor = Single<Gop::BkColor, Rgb>;
using PageColor = Single<Gop::PageColor, Rgb>;  // The background of the whole picture.
using LineWidth = Single<Gop::LineWidth, std::int16_t>;
using LineStyle = Single<Gop::LineStyle, std::int16_t>;
using FillStyle = Single<Gop::FillStyle, qv::FillStyle>;
using EdgeVisible = Single<Gop::EdgeVisible, Edges>;  // Whether filled shapes get their outline.
using BkMode = Single<Gop::BkMode, Opacity>;
using MarkerSize = Single<Gop::MarkerSize, std::int16_t>;
using TextAngle = Single<Gop::TextAngle, Angle>;      // Of the baseline.
using CharUpAngle = Single<Gop::CharUpAngle, Angle>;  // From the baseline; a quarter turn is upright.
using CharAngle = Single<Gop::CharAngle, Angle>;

// Begins a closed figure. The word is its number of polygons, but only where a destination asked for that.
using PathBegin = Single<Gop::PathBegin, std::int16_t>;

template <Gop code>
struct PointOp {
    Point to;

    static constexpr OpWord kWord = code;
    static void Fields(auto& op, auto& io) { io(op.to); }
};

using MoveTo = PointOp<Gop::MoveTo>;
using LineTo = PointOp<Gop::LineTo>;

template <Gop code>
struct Poly {
    Rect bounds;
    std::vector<Point> points;

    static constexpr OpWord kWord = code;
    static void Fields(auto& op, auto& io) {
        const std::size_t count = io.Count(op.points);
        io(op.bounds);
        io.Items(op.points, count);
    }
};

using Polygon = Poly<Gop::Polygon>;
using Polyline = Poly<Gop::Polyline>;

// Part of an ellipse about the current point; all of it when start equals end. The angles count from its own axis.
struct Arc {
    Angle rotation = 0;
    Angle skew = 0;  // Between the axes; 0 or any quarter turn means none.
    Angle start = 0;
    Angle end = 0;
    std::int16_t rx = 0;
    std::int16_t ry = 0;

    static constexpr OpWord kWord = Gop::Arc;
    static void Fields(auto& op, auto& io) { io(op.rotation, op.skew, op.start, op.end, op.rx, op.ry); }
};

// An Arc closed through the apex, which is the centre for a pie and a point of the rim for a chord.
struct Pie {
    Arc arc;
    Point apex;

    static constexpr OpWord kWord = Gop::Pie;
    static void Fields(auto& op, auto& io) { io(op.arc, op.apex); }
};

// A whole ellipse about its own centre.
struct ArcClosed {
    Angle rotation = 0;
    Angle skew = 0;
    std::int16_t rx = 0;
    std::int16_t ry = 0;
    Point centre;

    static constexpr OpWord kWord = Gop::ArcClosed;
    static void Fields(auto& op, auto& io) { io(op.rotation, op.skew, op.rx, op.ry, op.centre); }
};

// A cubic curve.
struct Bezier {
    Point start;
    Point control1;
    Point control2;
    Point end;

    static constexpr OpWord kWord = Gop::Bezier;
    static void Fields(auto& op, auto& io) { io(op.start, op.control1, op.control2, op.end); }
};

// A quadratic curve, which despite its name does not start at the current point.
struct BezierTo {
    Point start;
    Point control;
    Point end;

    static constexpr OpWord kWord = Gop::BezierTo;
    static void Fields(auto& op, auto& io) { io(op.start, op.control, op.end); }
};

struct ClipRect {
    Point corner1;
    Point corner2;
    std::optional<std::int16_t> enabled;  // Without this word, clipping is switched on.

    static constexpr OpWord kWord = Gop::ClipRect;
    static void Fields(auto& op, auto& io) {
        io(op.corner1, op.corner2);
        io.Optional(op.enabled);
    }
};

// Drawn at the current point. The characters advance by their typeface's widths, unless the text carries an advance
// for each of them: the distance along the baseline to the next one's start. Any other number of advances is no text:
// it is not written, and not read.
struct Text {
    std::string text;
    std::vector<std::int16_t> advances;  // In the Device's units.

    bool IsWhole() const { return advances.empty() || advances.size() == text.size(); }

    // The advances, when there is one for each character; none otherwise.
    std::span<const std::int16_t> Spacing() const { return advances; }

    static constexpr OpWord kWord = Gop::Text;
    static void Fields(auto& op, auto& io) {
        io.Text(op.text);
        io.Rest(op.advances);
    }
};

struct CharSize {
    std::int16_t width = 0;
    std::int16_t height = 0;

    static constexpr OpWord kWord = Gop::CharSize;
    static void Fields(auto& op, auto& io) { io(op.width, op.height); }
};

struct TextAlign {
    HorizontalAlign horizontal = HorizontalAlign::Left;
    VerticalAlign vertical = VerticalAlign::Baseline;
    std::int16_t horizontalPercent = 0;
    std::int16_t verticalPercent = 0;

    static constexpr OpWord kWord = Gop::TextAlign;
    static void Fields(auto& op, auto& io) { io(op.horizontal, op.vertical, op.horizontalPercent, op.verticalPercent); }
};

// A text screen.
struct CellText {
    static constexpr std::int16_t kMonochrome = 1;

    std::uint16_t rows = 0;
    std::uint16_t columns = 0;
    std::int16_t mode = 0;
    ByteVector cells;  // Row after row: a character, then its attribute (background in the high nibble).

    static constexpr OpWord kWord = Gop::CellText;
    static void Fields(auto& op, auto& io) {
        io(op.rows, op.columns, op.mode);
        io.Items(op.cells, std::size_t{2} * op.rows * op.columns);
    }
};

// One marker at the current point.
struct Marker {
    std::int16_t type = 0;
    std::int16_t colourIndex = 0;
    std::optional<Point> place;  // Repeats the current point.

    static constexpr OpWord kWord = Gop::Marker;
    static void Fields(auto& op, auto& io) {
        io(op.type, op.colourIndex);
        io.Optional(op.place);
    }
};

struct PolyMarker {
    std::int16_t type = 0;
    std::int16_t colourIndex = 0;
    Rect bounds;
    std::vector<Point> points;

    static constexpr OpWord kWord = Gop::PolyMarker;
    static void Fields(auto& op, auto& io) {
        const std::size_t count = io.Count(op.points);
        io(op.type, op.colourIndex, op.bounds);
        io.Items(op.points, count);
    }
};

// The runs of each row alternate between foreground (first) and background, and add up to the width.
struct FillPattern {
    std::int16_t rows = 0;
    std::int16_t width = 0;
    std::vector<std::int16_t> runs;

    static constexpr OpWord kWord = Gop::FillPattern;
    static void Fields(auto& op, auto& io) {
        io(op.rows, op.width);
        io.Items(op.runs, io.Count(op.runs, 1));
    }
};

// Makes a palette index transparent in the bands that follow, or opaque again.
struct ColorMap {
    std::int16_t index = 0;
    Opacity opacity = Opacity::Opaque;  // Any other value than Opaque is transparent.

    static constexpr OpWord kWord = Gop::ColorMap;
    static void Fields(auto& op, auto& io) { io(op.index, op.opacity); }
};

// Where the image of the bands that follow lies when it keeps its own pixels: its columns x rows pixels cover the box
// exactly, from its first corner to the opposite one, in the units that bands are placed in. The bands are placed in
// the image's pixels, counted from that corner.
struct ImageArea {
    Rect box;
    std::int16_t columns = 0;
    std::int16_t rows = 0;

    friend bool operator==(const ImageArea&, const ImageArea&) = default;

    static void Fields(auto& area, auto& io) { io(area.box, area.columns, area.rows); }
};

// The bands that follow are scaled by the Device's pitch over these values. With an area, they are only the nearest
// whole sizes, for a Device that places bands by the area.
struct PixelSize {
    std::uint16_t x = 0;
    std::uint16_t y = 0;
    std::optional<ImageArea> area;

    friend bool operator==(const PixelSize&, const PixelSize&) = default;

    static constexpr OpWord kWord = Gop::PixelSize;
    static void Fields(auto& op, auto& io) {
        io(op.x, op.y);
        io.Optional(op.area);
    }
};

// Comes before every page but the first.
struct Page {
    std::optional<PageGeometry> geometry;  // Without it, that of the page before.

    static constexpr OpWord kWord = Gop::Page;
    static void Fields(auto& op, auto& io) { io.Optional(op.geometry); }
};

struct Palette {
    qv::Palette colours;

    static constexpr OpWord kWord = Gop::Palette;
    static void Fields(auto& op, auto& io) { io.Rest(op.colours); }
};

}  // namespace op

// The part of the area that a band of its image covers, each edge at the nearest unit.
Rect AreaOfBand(const op::ImageArea& area, const BandShape& band);

// Writes a Polygon or a Polyline with the bounding box of its points.
Status WritePoly(OpStream& stream, Gop code, std::span<const Point> points);

// Corrupt when an operator from outside is too short for its fields, its counts or its band.
Status CheckOp(OpView op);

}  // namespace qv
