// What the parts of the CGM reader share: the element codes and the state that elements leave behind.

#pragma once

#include <map>
#include <optional>

#include "fonts/typeface.h"
#include "readers/metafile/drawing.h"

namespace qv {

// The class in the top four bits, the id below.
enum class CgmElement : std::uint16_t {
    NoOp = 0x0000,
    BeginMetafile = 0x0001,
    EndMetafile = 0x0002,
    BeginPicture = 0x0003,
    EndPicture = 0x0005,
    MetafileDescription = 0x1002,
    VdcType = 0x1003,
    ColourPrecision = 0x1007,
    MaximumColourIndex = 0x1009,
    ColourValueExtent = 0x100A,
    FontList = 0x100D,
    ColourSelectionMode = 0x2002,
    LineWidthMode = 0x2003,
    MarkerSizeMode = 0x2004,
    EdgeWidthMode = 0x2005,
    VdcExtent = 0x2006,
    BackgroundColour = 0x2007,
    VdcIntegerPrecision = 0x3001,
    ClipRectangle = 0x3005,
    Polyline = 0x4001,
    DisjointPolyline = 0x4002,
    Polymarker = 0x4003,
    Text = 0x4004,
    RestrictedText = 0x4005,
    AppendText = 0x4006,
    Polygon = 0x4007,
    PolygonSet = 0x4008,
    Rectangle = 0x400B,
    Circle = 0x400C,
    ThreePointArc = 0x400D,
    ThreePointArcClose = 0x400E,
    CentreArc = 0x400F,
    CentreArcClose = 0x4010,
    Ellipse = 0x4011,
    EllipticalArc = 0x4012,
    EllipticalArcClose = 0x4013,
    LineType = 0x5002,
    LineWidth = 0x5003,
    LineColour = 0x5004,
    MarkerType = 0x5006,
    MarkerSize = 0x5007,
    MarkerColour = 0x5008,
    TextFontIndex = 0x500A,
    TextColour = 0x500E,
    CharacterHeight = 0x500F,
    CharacterOrientation = 0x5010,
    TextPath = 0x5011,
    TextAlignment = 0x5012,
    InteriorStyle = 0x5016,
    FillColour = 0x5017,
    HatchIndex = 0x5018,
    EdgeType = 0x501B,
    EdgeWidth = 0x501C,
    EdgeColour = 0x501D,
    EdgeVisibility = 0x501E,
    ColourTable = 0x5022,
};

// Programs whose files need allowances.
enum class CgmProducer : std::uint8_t {
    Gb = 0x01,          // Its colour tables have no start index.
    Gss = 0x02,         // A fixed page, dim colour tables, and its own markers and hatches.
    Freelance = 0x04,   // Tints in place of hatches, and its own markers.
    Micrografx = 0x08,  // Its background colour is not to be used.
};

enum class CgmInterior : std::int16_t { Hollow = 0, Solid = 1, Pattern = 2, Hatch = 3, Empty = 4 };
enum class CgmTextPath : std::int16_t { Right = 0, Left = 1, Up = 2, Down = 3 };

struct CgmPen {
    Rgb colour;
    std::int16_t style = kSolidLine;
    std::int16_t width = 1;
    bool scaledWidth = false;  // Widths count thousandths of the VDC extent.
};

struct CgmColourModel {
    int precision = 8;
    bool direct = false;
    int maxIndex = 16;
    std::array<int, 3> lowest{0, 0, 0};
    std::array<int, 3> highest{255, 255, 255};
    std::map<int, Rgb> table;
    bool inUse = false;  // A colour has been selected.
};

struct CgmFill {
    Rgb colour;
    CgmInterior interior = CgmInterior::Solid;
    FillStyle style = FillStyle::Solid;  // What the interior comes to.
    int hatchIndex = 1;
    int densityPercent = 100;
};

struct CgmMarker {
    Rgb colour;
    int type = 3;  // The standard's asterisk, which writers rely on when they leave the type out.
    std::uint16_t size = 655;
    bool scaledSize = false;
};

constexpr std::int16_t kCgmDefaultFont = -2;

// The typeface that the translator draws a font's text in, to size and measure the text by.
struct CgmFace {
    TpfFont typeface;  // Closed when none opens.
    double cellPerCapitals = 1;
};

struct CgmText {
    Rgb colour;
    std::int16_t font = kCgmDefaultFont;
    std::optional<std::int16_t> capitals;  // CHARACTER HEIGHT: from the baseline to the top of the capitals.
    std::map<std::int16_t, CgmFace> faces;
    op::CharSize size;  // What the translator is told: the cell.
    op::TextAlign align;
    CgmTextPath path = CgmTextPath::Right;
    Point next;  // Where appended text goes.
};

struct CgmState {
    explicit CgmState(Device& device) : source{device}, out{device} {}

    Device& source;
    Emitter out;
    Flags<CgmProducer> producer;
    Extent drawn;
    int vdcWidth = 32767;

    CgmColourModel colours;
    CgmPen line;
    CgmPen edge;
    bool edgesVisible = true;
    CgmFill fill;
    CgmMarker marker;
    CgmText text;
};

// The direction of a vector; the null vector points along x.
Angle CgmDirection(int dx, int dy);

void CgmUsePen(CgmState& cgm, const CgmPen& pen);

// Of the current font.
const CgmFace& CgmCurrentFace(CgmState& cgm);

// The cell that gives capitals of that height in the current font.
std::int16_t CgmCellHeight(CgmState& cgm, int capitals);

// Each handles the elements of its kind and ignores the others.
void CgmSetColour(CgmState& cgm, CgmElement element, FieldReader& in);
void CgmSetAttribute(CgmState& cgm, CgmElement element, FieldReader& in);

// False, having read nothing, for an element that it does not draw.
bool CgmDrawPrimitive(CgmState& cgm, CgmElement element, FieldReader& in);

void CgmEmitFillColour(CgmState& cgm);
void CgmDrawMarkers(CgmState& cgm, std::span<const Point> points);

}  // namespace qv
