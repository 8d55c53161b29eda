// What the parts of the GEM reader share: a record, and the attributes in force.

#pragma once

#include "readers/metafile/drawing.h"

namespace qv {

enum class GemOpcode : std::int16_t {
    End = -1,
    Polyline = 6,
    Polymarker = 7,
    Text = 8,
    FilledArea = 9,
    Primitive = 11,
    CharacterHeight = 12,
    BaselineRotation = 13,
    LineType = 15,
    LineWidth = 16,
    LineColour = 17,
    MarkerType = 18,
    MarkerHeight = 19,
    MarkerColour = 20,
    TextFace = 21,
    TextColour = 22,
    FillInterior = 23,
    FillStyleIndex = 24,
    FillColour = 25,
    TextAlignment = 39,
    Perimeter = 104,
    TextEffects = 106,
    PointSize = 107,
    LineEnds = 108,
    FillDensity = 133,
    RgbColour = 138,
    ClipOutline = 139,
    GradientShape = 140,
    GradientColours = 141,
};

struct GemRecord {
    GemOpcode opcode;
    int subFunction;
    Points vertices;
    ByteVector integers;  // As stored.

    std::size_t IntegerCount() const { return integers.size() / 2; }

    // Both give zeros for what the record lacks.
    Point Vertex(std::size_t index) const { return index < vertices.size() ? vertices[index] : Point{}; }
    std::int16_t Integer(std::size_t index) const {
        return index < IntegerCount() ? FieldReader{Bytes{integers}.subspan(2 * index)}.I16() : std::int16_t{0};
    }

    // Three integers from 0 to 1000.
    Rgb Colour(std::size_t index) const {
        const auto level = [&](std::size_t at) { return Saturate<std::uint8_t>(Integer(at) * 255 / 1000); };
        return {level(index), level(index + 1), level(index + 2)};
    }
};

struct GemColour {
    Rgb rgb = kBlack;
    std::optional<std::int16_t> index = 1;  // None for a colour given by its components.
};

enum class GemInterior : std::int16_t { Hollow = 0, Solid = 1, Pattern = 2, Hatch = 3, UserDefined = 4 };

struct GemFill {
    GemColour colour;
    GemInterior interior = GemInterior::Solid;
    int styleIndex = 0;
    std::optional<int> densityPerMille;  // Of a tint that was asked for directly.
    bool outlined = true;
};

enum class GemGradientFlag : std::uint16_t {
    Fading = 0x01,   // Each step goes a tenth of the remaining way to the last colour.
    Sliding = 0x02,  // The copies only move; otherwise they also grow and shear.
    ShadesFill = 0x04,
    ShadesLine = 0x08,
};

struct GemRatio {
    int times = 0;
    int over = 0;
};

// A figure is drawn over and over, each copy a little more transformed and in the next colour.
struct GemGradient {
    bool enabled = false;
    Point centre;
    Point offset;  // Of the last copy.
    int steps = 0;
    GemRatio xFromX;
    GemRatio xFromY;
    GemRatio yFromX;
    GemRatio yFromY;
    Flags<GemGradientFlag> flags;
    Rgb fillFrom;
    Rgb fillTo;
    Rgb lineFrom;
    Rgb lineTo;
};

struct GemState {
    explicit GemState(Device& device) : source{device}, out{device} {}

    Device& source;
    Emitter out;
    int windowHeight = 0;
    int pageHeight = 0;  // In tenths of a millimetre.

    GemColour lineColour;
    std::int16_t lineWidth = 1;
    bool arrowAtStart = false;
    bool arrowAtEnd = false;
    GemColour markerColour;
    std::int16_t markerType = 1;
    GemColour textColour;
    std::int16_t fontId = 0;
    op::CharSize charSize;
    GemFill fill;

    bool curvesEnabled = false;  // The integers of a polyline or area then flag its vertices.
    Points clipOutline;
    GemGradient gradient;
};

// Each handles the records of its kind and ignores the others.
void GemSetAttribute(GemState& gem, const GemRecord& record);
void GemSetGradient(GemState& gem, const GemRecord& record);
void GemDraw(GemState& gem, const GemRecord& record);

void GemUsePen(GemState& gem, const GemColour& colour, std::int16_t width = 1);
void GemEmitFill(GemState& gem);

// The record's vertices as one polygon, with any curves flattened.
Points GemCollectPoints(const GemState& gem, const GemRecord& record);

// Draws a polygon with the gradient and inside the clip outline, whichever of them are in force.
void GemDrawShaded(GemState& gem, const Points& polygon);

}  // namespace qv
