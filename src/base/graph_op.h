// Graphical operators as containers: a word that says what the operator is, and its data.

#pragma once

#include "base/memory.h"

namespace qv {

enum class Gop : std::uint16_t {
    End = 0,
    MoveTo = 1,
    LineTo = 2,
    Polygon = 3,
    Polyline = 4,
    Pie = 5,
    ClipRect = 6,
    Arc = 7,
    CharSize = 8,
    ExtrudedQuad = 9,
    Cylinder = 10,
    ExtrudedPoly = 11,
    Mesh = 12,
    Text = 14,
    SelectFont = 15,
    LineColorIndex = 16,
    LineWidth = 17,
    Nop = 18,
    Bezier = 19,
    BitmapBand = 20,
    PixmapBand = 21,
    Page = 22,
    Palette = 23,
    Signal24 = 24,  // No data and no meaning; passed on when both sides declare it.
    AltCharSize = 25,
    TextAngle = 26,
    CharUpAngle = 27,
    CharAngle = 28,
    LineStyle = 29,
    LineColor = 30,
    FillStyle = 31,
    FillColorIndex = 32,
    PathBegin = 33,
    PathEnd = 34,
    Signal35 = 35,  // As Signal24.
    FillColor = 36,
    PixelSize = 37,
    TextAlign = 38,
    BlockDef = 40,
    BlockEnd = 41,
    BlockInsert = 42,
    PolyMarker = 43,
    MarkerSize = 44,
    Marker = 45,
    Transform = 47,
    FillPattern = 48,
    EdgeVisible = 49,
    BkColorIndex = 50,
    BkColor = 51,
    BkMode = 52,
    CellText = 53,
    ColorMap = 54,
    BezierTo = 55,
    ArcClosed = 56,
    Ignored57 = 57,
    Ignored58 = 58,
    LineOption59 = 59,  // One word that the translator keeps and passes on.
    LineOption60 = 60,
    PageColor = 62,
};

constexpr std::size_t kGopCount = 63;

// The type of the coordinates in an operator's data.
enum class PointFormat : std::uint16_t { Int16 = 0, Int32 = 1, Opaque = 2, Float = 3, Double = 4, Internal = 5 };

enum class Dimensions { Two, Three };

// The operator's code in the low 12 bits, its point format in the next three, and a 3-D flag on top.
class OpWord {
public:
    constexpr OpWord() = default;
    constexpr OpWord(Gop code, PointFormat format = PointFormat::Int16, Dimensions dimensions = Dimensions::Two)
        : bits_{static_cast<std::uint16_t>(static_cast<int>(code) | static_cast<int>(format) << kFormatShift |
                                           (dimensions == Dimensions::Three ? k3D : 0))} {}

    static constexpr OpWord FromBits(std::uint16_t bits) { return static_cast<Gop>(bits); }
    constexpr std::uint16_t ToBits() const { return bits_; }

    constexpr Gop Code() const { return static_cast<Gop>(bits_ & kCodeMask); }
    constexpr PointFormat Format() const { return static_cast<PointFormat>((bits_ & ~k3D) >> kFormatShift); }
    constexpr bool Is3D() const { return (bits_ & k3D) != 0; }
    constexpr bool IsPlain() const { return bits_ <= kCodeMask; }

    friend constexpr bool operator==(OpWord, OpWord) = default;

private:
    static constexpr int kCodeMask = 0x0FFF;
    static constexpr int kFormatShift = 12;
    static constexpr int k3D = 0x8000;

    std::uint16_t bits_ = 0;
};

// An operator's length is stored in 16 bits.
constexpr std::size_t kMaxOpLength = 0xFFFF;

// An operator that somebody else owns.
struct OpView {
    OpWord word;
    Bytes data;

    Gop Code() const { return word.Code(); }
};

// An operator that owns its data. Using one GraphOp over and over saves allocations.
class GraphOp {
public:
    OpWord word;

    // Makes this an operator with `length` zero bytes: OutOfBounds above kMaxOpLength, or NoWorkMemory.
    Status Alloc(OpWord newWord, std::size_t length);

    // As Alloc, for a caller that writes every byte.
    Status AllocForOverwrite(OpWord newWord, std::size_t length);
    Status Assign(OpView other);

    Gop Code() const { return word.Code(); }
    MutableBytes Data() { return {block_.get(), block_ ? length_ : 0}; }
    Bytes Data() const { return {block_.get(), block_ ? length_ : 0}; }
    operator OpView() const { return {word, Data()}; }

private:
    MemBlock block_;
    std::size_t capacity_ = 0;
    std::size_t length_ = 0;
};

}  // namespace qv
