// What the parts of the DRW reader share: the frames that place objects, and what one record leaves for the next.

#pragma once

#include <map>

#include "readers/metafile/drw/pen.h"

namespace qv {

// How an object or group maps its own coordinates: turned, offset, stretched from the stored size to that of its frame,
// and moved to its origin.
struct DrwFrame {
    Point origin;
    int width = 0;
    int height = 0;
    int storedWidth = 0;
    int storedHeight = 0;
    Point offset;
    int rotation = 0;  // In tenths of a degree.

    Point Map(Point point) const;
};

enum class DrwGroupKind { Plain, Figure, Compound };

struct DrwGroup {
    DrwGroupKind kind;
    int remaining;  // Both counts include the object that opened the group.
    int total;
    DrwFrame frame;
};

enum class DrwGradientType : std::uint8_t { Balanced = 0, Circular = 1, Square = 2 };  // Any other is linear.

struct DrwGradientShape {
    DrwGradientType type = DrwGradientType::Balanced;
    int xPercent = 100;
    int yPercent = 100;  // For a balanced gradient, how far up its first colour lies, counted from the top.
    int angle = 0;       // In tenths of a degree.
};

// A figure whose outline is collected, to be filled with a gradient once it is complete.
struct DrwGradient {
    int shapeId;
    Rgb from;
    Rgb to;
    std::optional<Rgb> outlineColour;
    Points outline;
};

// An object whose points follow in a record of their own.
struct DrwPath {
    std::size_t count = 0;
    DrwFrame frame;
    bool endsFigure = false;
};

struct DrwText {
    bool awaitsCharacters = false;
    Point position;
    Angle angle = 0;
    std::int16_t fontId = 0;
    std::size_t length = 0;
    op::CharSize size;
    int alignment = 0;
};

// Its palette may follow its rows, so they wait here.
struct DrwBitmap {
    Rect frame;
    BandShape shape;
    std::size_t rowBytes = 0;  // Of one stored plane.
    Palette palette;
    std::optional<std::int16_t> clearIndex;
    std::vector<ByteVector> rowRecords;
};

struct DrwState {
    explicit DrwState(Device& device) : source{device}, out{device} {}

    // Through the frames of all the open groups, innermost first.
    Point Map(const DrwFrame& frame, Point point) const;

    bool InFigure() const { return !groups.empty() && groups.back().kind == DrwGroupKind::Figure; }

    Device& source;
    Emitter out;
    DrwPen pen{out};
    Extent drawn;

    std::vector<DrwGroup> groups;
    bool memberAwaitsPoints = false;  // The last member of a group, which must stay open for them.
    bool afterCompound = false;       // The last record was a compound object.
    bool colourFromRecords = false;   // Line colours come in records of their own, not in the objects.
    Rgb recordColour;
    Edges edges = Edges::Visible;

    std::map<int, DrwGradientShape> gradientShapes;
    std::optional<DrwGradient> gradient;
    DrwPath path;
    DrwText text;
    std::optional<DrwBitmap> bitmap;
};

// The data of an object record, and the data of the record of points that completes a path.
void DrwDrawObject(DrwState& drw, Bytes data);
void DrwDrawPath(DrwState& drw, FieldReader& in);

// These draw, or add to the outline of the gradient when there is one.
void DrwTraceLine(DrwState& drw, Point from, Point to);
void DrwTraceSpline(DrwState& drw, std::span<const Point> points);
void DrwTraceBeziers(DrwState& drw, std::span<const Point> points);

// From the arc's start to its end.
Points DrwFlattenArc(const op::Arc& arc, Point centre, ArcSense sense);

// Fills and outlines what has been collected, if anything.
void DrwFinishGradient(DrwState& drw, const DrwFrame& frame);

void DrwReadBitmapPalette(DrwState& drw, FieldReader& in);

// Draws the bitmap that is waiting, if any.
void DrwFinishBitmap(DrwState& drw);

}  // namespace qv
