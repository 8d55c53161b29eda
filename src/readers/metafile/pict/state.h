// What the parts of the PICT reader share: the opcodes, and the state of the QuickDraw port that they draw on.

#pragma once

#include <map>

#include "readers/metafile/drawing.h"

namespace qv {

enum class PictOpcode : std::uint16_t {
    Clip = 0x01,
    BkPat = 0x02,
    TxFont = 0x03,
    TxFace = 0x04,
    TxMode = 0x05,
    PnSize = 0x07,
    PnMode = 0x08,
    PnPat = 0x09,
    FillPat = 0x0A,
    Origin = 0x0C,
    TxSize = 0x0D,
    FgColor = 0x0E,
    BkColor = 0x0F,
    TxRatio = 0x10,
    Version = 0x11,
    BkPixPat = 0x12,
    PnPixPat = 0x13,
    FillPixPat = 0x14,
    ChExtra = 0x16,
    RgbFgColor = 0x1A,
    RgbBkColor = 0x1B,
    Line = 0x20,
    LineFrom = 0x21,
    ShortLine = 0x22,
    ShortLineFrom = 0x23,
    LongText = 0x28,
    DhText = 0x29,
    DvText = 0x2A,
    DhDvText = 0x2B,
    BitsRect = 0x90,
    PackBitsRect = 0x98,
    DirectBitsRect = 0x9A,
    EndPicture = 0xFF,
    Header = 0x0C00,
};

// The low three bits of a shape's opcode.
enum class PictVerb { Frame, Paint, Erase, Invert, Fill };

// The transfer mode that leaves the picture as it is.
constexpr int kPictHiddenMode = 23;

// The size word and the bounding box, with which regions and polygons start.
constexpr int kPictShapeHeaderSize = 10;

struct PictPattern {
    std::array<std::uint8_t, 8> rows;
    std::optional<Rgb> colour;  // Of a pixel pattern.
};

constexpr PictPattern kPictBlackPattern{{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}};

struct PictPen {
    Point location;
    Point size{1, 1};
    Point halfSize;  // The pen hangs below and to the right of its location, and inside the shapes it frames.
    std::int16_t width = 1;
    int mode = 0;
    PictPattern pattern = kPictBlackPattern;
};

// Text stretched across by TxRatio or spaced out by ChExtra gets a width: the face's own, stretched, and spaced.
struct PictWidth {
    double across = 1;       // TxRatio's horizontal ratio.
    int extra = 0;           // What ChExtra adds to each character.
    bool stretched = false;  // Else the width is left to the face.
};

struct PictText {
    Point location;
    int font = 0;
    int face = 0;
    int mode = 0;
    int charExtra = 0;
    PictWidth width;
    op::CharSize baseSize = CharSizeOfHeight(12);
    op::CharSize size = baseSize;               // Its width is set for the face when text is drawn.
    std::map<std::int16_t, TpfFont> typefaces;  // By font, to measure stretched text in.
};

// The last of each kind, for the opcodes that draw it again.
struct PictShapes {
    std::optional<Rect> rectangle;
    std::optional<Rect> roundRectangle;
    std::optional<Rect> oval;
    std::optional<Rect> arc;
    Points polygon;
};

// Unscaled bitmaps of one depth, each directly below the last.
struct PictStrips {
    Rect area;
    int bits = 0;  // 0 before the first.
};

struct PictState {
    explicit PictState(Device& device) : source{device}, out{device}, in{*device.stream, std::endian::big} {}

    // QuickDraw stores y first. These two apply the shift of the origin.
    Point ReadPosition();
    Rect ReadBox();

    // What lies outside the clip rectangle does not enlarge the picture.
    void Touch(Point point) { Touch(point, point); }
    void Touch(Point from, Point to);
    void Touch(Rect box) { Touch({box.left, box.top}, {box.right, box.bottom}); }

    // A failure of either the reading or the drawing.
    Status Result() const { return FirstError(out.Result(), in.Result()); }

    Device& source;
    Emitter out;
    FieldReader in;
    int version = 1;
    Point originShift;

    Rgb foreground = kBlack;
    Rgb background = kWhite;
    PictPattern backPattern{};
    PictPattern fillPattern = kPictBlackPattern;
    PictPen pen;
    PictText text;
    PictShapes last;
    Palette palette{kWhite, kBlack};  // The one in force for bands.

    Extent drawn;
    std::optional<Rect> clip;                         // The bounds of the clip region, when one is set.
    std::optional<PictStrips> strips{std::in_place};  // None once the picture holds anything else.
    std::int64_t regionBytes = 0;
};

// As stored: top, left, bottom, right.
Rect PictReadRect(FieldReader& in);

// The high bytes of three words.
Rgb PictReadColour(FieldReader& in);

// Each handles the opcodes of its kind, and answers false to the others without reading anything.
bool PictSetAttribute(PictState& pict, PictOpcode opcode);
bool PictDrawLine(PictState& pict, PictOpcode opcode);
bool PictDrawShape(PictState& pict, PictOpcode opcode);
bool PictDrawText(PictState& pict, PictOpcode opcode);
bool PictDrawBitmap(PictState& pict, PictOpcode opcode);

// `scanLines` is what follows a region's bounding box.
void PictFillRegion(PictState& pict, Rect box, Bytes scanLines, Rgb colour);

}  // namespace qv
