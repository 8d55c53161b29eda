// Carries out GOCA drawing orders.

#pragma once

#include "readers/metafile/drawing.h"

namespace qv {

// An attribute order has a second code 0x40 higher that does the same. A drawing order has one 0x40 lower, which starts
// at the current position instead of a point of its own.
enum class GocaCode : std::uint8_t {
    NoOp = 0x00,
    PushCharCell = 0x03,
    CallSegment = 0x07,
    PushPattern = 0x09,
    Colour = 0x0A,
    IndividualAttribute = 0x14,
    LineType = 0x18,
    LineWidth = 0x19,
    Position = 0x21,
    ArcParameters = 0x22,
    BackgroundColour = 0x25,
    ExtendedColour = 0x26,
    Pattern = 0x28,
    MarkerSymbol = 0x29,
    CharCell = 0x33,
    CharAngle = 0x34,
    MarkerCell = 0x37,
    CharDirection = 0x3A,
    EndArea = 0x60,
    BeginArea = 0x68,
    BeginSegment = 0x70,
    EndPath = 0x7F,
    ImageData = 0x92,
    IndexedColour = 0xA6,
    IndexedBackground = 0xA7,
    LongTextAtCurrent = 0xB0,
    Box = 0xC0,
    Line = 0xC1,
    Marker = 0xC2,
    Text = 0xC3,
    ThreePointArc = 0xC6,
    FullArc = 0xC7,
    BeginPath = 0xD0,
    BeginImage = 0xD1,
    FillPath = 0xD7,
    RelativeLine = 0xE1,
    PartialArc = 0xE3,
    Bezier = 0xE5,
    LongText = 0xF0,
    Prefix = 0xFE,
    EndOrders = 0xFF,
};

struct GocaOrder {
    GocaCode code;
    Bytes data;
};

// How coordinates are stored.
struct GocaFormat {
    int size = 2;
    std::endian order = std::endian::big;

    // Leaves the reader big-endian, as all other numbers are.
    std::int32_t Read(FieldReader& in) const;
};

class GocaPainter {
public:
    // Describes the Device, but for its area.
    explicit GocaPainter(Device& source);

    void Execute(GocaOrder order);
    void BeginFigure();
    Status Checkpoint() { return out_.Checkpoint(); }
    Status Finish();

    GocaFormat format;

private:
    // The unit circle's image under the arc parameters.
    struct ArcShape {
        double major = 1;
        double minor = 1;
        Angle rotation = 0;
        bool counterClockwise = true;
    };

    Point ReadPosition(FieldReader& in) const;
    Points ReadPositions(FieldReader& in, Point first) const;

    bool SetAttribute(GocaCode code, FieldReader& in);
    void SetForeground(int colour);
    void SetIndividualAttribute(FieldReader& in);
    void SetLineType(int type);
    void SetCharCell(FieldReader& in);
    void SetArcParameters(FieldReader& in);

    void BeginArea(int flags);
    void EndFigure();
    void MoveTo(Point point);
    void ContinueFigureAt(Point point);

    void Draw(GocaCode code, FieldReader& in, bool atCurrent);
    void DrawLines(const Points& points);
    void DrawRelativeLines(FieldReader& in, Point start);
    void DrawBox(int flags, Point from, Point opposite);
    void DrawMarkers(const Points& points);
    void DrawText(Point at, Bytes ebcdic);
    void DrawCurves(const Points& points);
    op::Arc ReadScaledArc(FieldReader& in) const;
    void DrawPartialArc(FieldReader& in, Point from);
    void DrawThreePointArc(const Points& points);

    void BeginImage(FieldReader& in, Point corner);
    void DrawImageRow(Bytes row);

    Device& source_;
    Emitter out_;
    Point current_;
    std::int16_t lineColour_;
    std::optional<std::int16_t> textColour_;  // That of lines until it is set.
    std::int16_t markerColour_;
    std::int16_t backColour_;
    std::int16_t markerType_;
    FillStyle fillStyle_ = FillStyle::Hollow;
    Edges edges_ = Edges::Visible;
    ArcShape arc_;
    std::optional<std::int64_t> threePointArcsLeft_;
    bool inFigure_ = false;
    bool figureHasLines_ = false;
    BandShape imageRow_;         // The shape of each row.
    Point imageCorner_;          // Where the next row goes.
    bool imagePalette_ = false;  // In force in place of the drawing's.
};

}  // namespace qv
