// The constants of Windows metafiles, for all who read, write or play their records.

#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace qv {

constexpr std::uint32_t kWmfPlaceableKey = 0x9AC6CDD7;
constexpr std::size_t kWmfPlaceableHeaderSize = 22;
constexpr std::uint16_t kWmfMemoryType = 1;
constexpr std::uint16_t kWmfHeaderWords = 9;
constexpr std::uint16_t kWmfVersion = 0x0300;
constexpr std::uint32_t kWmfRecordHeaderWords = 3;  // The size in words (32 bits) and the function.

enum class WmfFunction : std::uint16_t {
    End = 0x0000,
    SaveDc = 0x001E,
    RealizePalette = 0x0035,
    CreatePalette = 0x00F7,
    SetBkMode = 0x0102,
    SetRop2 = 0x0104,
    SetRelAbs = 0x0105,
    SetPolyFillMode = 0x0106,
    RestoreDc = 0x0127,
    SelectObject = 0x012D,
    SetTextAlign = 0x012E,
    DibCreatePatternBrush = 0x0142,
    DeleteObject = 0x01F0,
    CreatePatternBrush = 0x01F9,
    SetBkColor = 0x0201,
    SetTextColor = 0x0209,
    SetWindowOrg = 0x020B,
    SetWindowExt = 0x020C,
    LineTo = 0x0213,
    MoveTo = 0x0214,
    SelectPalette = 0x0234,
    CreatePenIndirect = 0x02FA,
    CreateFontIndirect = 0x02FB,
    CreateBrushIndirect = 0x02FC,
    Polygon = 0x0324,
    Polyline = 0x0325,
    ScaleWindowExt = 0x0410,
    IntersectClipRect = 0x0416,
    Ellipse = 0x0418,
    Rectangle = 0x041B,
    SetPixel = 0x041F,
    TextOut = 0x0521,
    PolyPolygon = 0x0538,
    RoundRect = 0x061C,
    PatBlt = 0x061D,
    DrawText = 0x062F,
    CreateRegion = 0x06FF,
    Arc = 0x0817,
    Pie = 0x081A,
    BitBlt = 0x0922,
    DibBitBlt = 0x0940,
    ExtTextOut = 0x0A32,
    DibStretchBlt = 0x0B41,
    StretchDib = 0x0F43,
};

enum class WmfPenStyle : std::int16_t { Solid, Dash, Dot, DashDot, DashDotDot, Null, InsideFrame };
enum class WmfBrushStyle : std::int16_t { Solid, Hollow, Hatched, Pattern, Indexed, DibPattern };
enum class WmfHatch : std::int16_t { Horizontal, Vertical, ForwardDiagonal, BackwardDiagonal, Cross, DiagonalCross };
enum class WmfBkMode : std::int16_t { Transparent = 1, Opaque = 2 };

// The bits of SetTextAlign; none means left and top.
constexpr std::uint16_t kWmfAlignUpdatePoint = 0x01;
constexpr std::uint16_t kWmfAlignRight = 0x02;
constexpr std::uint16_t kWmfAlignCentre = 0x06;
constexpr std::uint16_t kWmfAlignBottom = 0x08;
constexpr std::uint16_t kWmfAlignBaseline = 0x18;

// The fourth byte of a colour that is to be looked up in the selected palette.
constexpr std::uint8_t kWmfPaletteRelative = 2;

constexpr std::uint8_t kWmfAnsiCharSet = 0;
constexpr std::uint8_t kWmfSymbolCharSet = 2;
constexpr std::uint8_t kWmfOemCharSet = 255;
constexpr std::size_t kWmfFaceNameSize = 32;

struct WmfFontName {
    std::int16_t id;
    std::string_view displayName;
    std::string_view faceName;
};

// The fonts up to this id open every metafile's font table; the installed TrueType faces follow.
constexpr std::int16_t kWmfLastStockFont = 13;

constexpr std::array<WmfFontName, 20> kWmfFontNames{{
    {-1, "Default", ""},
    {0, "Swiss (Raster)", "System"},
    {1, "Don't Care (Raster)", "System"},
    {2, "Modern (Raster)", "Terminal"},
    {3, "Courier (Raster)", "Courier"},
    {4, "Helvetica (Raster)", "Helv"},
    {5, "Times Roman (Raster)", "Tms Rmn"},
    {6, "Symbol (Raster)", "Symbol"},
    {7, "Modern (Stroke)", "Modern"},
    {8, "Roman (Stroke)", "Roman"},
    {9, "Script (Stroke)", "Script"},
    {10, "Modern Italic (Stroke)", "Modern"},
    {11, "Modern Bold (Stroke)", "Modern"},
    {12, "Roman Italic (Stroke)", "Roman"},
    {13, "Roman Bold (Stroke)", "Roman"},
    {14, "Symbol", "Symbol"},
    {15, "Times New Roman", "Times New Roman"},
    {16, "Wingdings", "Wingdings"},
    {17, "Arial", "Arial"},
    {18, "Courier New", "Courier New"},
}};

// For an id from -1 to 18.
constexpr const WmfFontName& WmfFontNames(int id) {
    return kWmfFontNames.at(static_cast<std::size_t>(id + 1));
}

}  // namespace qv
