// The pens, brushes, fonts and palettes of a metafile, and the table in which records find them by index.

#pragma once

#include <memory>
#include <set>
#include <variant>

#include "picture/device.h"
#include "picture/ops.h"
#include "readers/metafile/wmf/window.h"

namespace qv {

struct WmfPen {
    WmfPenStyle style = WmfPenStyle::Solid;
    std::int16_t width = 1;
    Rgb colour;
};

struct WmfBrush {
    WmfBrushStyle style = WmfBrushStyle::Solid;
    Rgb colour;
    WmfHatch hatch = WmfHatch::Horizontal;
};

using WmfPattern = std::shared_ptr<const op::FillPattern>;

// The fields of CreateFontIndirect that matter here.
struct WmfLogFont {
    int height = 0;
    int width = 0;
    int escapement = 0;  // Both in tenths of a degree.
    int orientation = 0;
    FaceStyles style;
    std::uint8_t charSet = 0;
    std::uint8_t pitchAndFamily = 0;
    std::string face;
};

struct WmfFont {
    op::CharSize size;
    Angle textAngle = 0;
    Angle charAngle = 0;
    std::int16_t id = 0;
    std::string face;
    FaceStyles style;
};

// The first alternative is an object that holds a slot but has no effect: a region, or a brush that is not converted.
using WmfObject = std::variant<std::monostate, WmfPen, WmfBrush, WmfPattern, WmfFont, Palette>;

// A new object takes the lowest free slot. When all are taken it replaces the one in a last, spare slot.
class WmfObjectTable {
public:
    explicit WmfObjectTable(std::size_t slotCount) : spare_{slotCount} {}

    std::size_t Add(WmfObject object);
    void Delete(std::size_t index);

    // Any index beyond the table names the spare slot.
    const WmfObject& At(std::size_t index) const;

private:
    std::size_t spare_;
    std::vector<WmfObject> slots_;  // Those that have been used so far.
    std::set<std::size_t> freed_;
};

Rgb WmfReadColour(FieldReader& in);
WmfLogFont WmfReadLogFont(FieldReader& in);

// The id of the nearest font in a metafile's font table.
std::int16_t WmfMatchFont(std::span<const FontEntry> fonts, const WmfLogFont& font);

// Each takes the parameters of the record that creates the object.
WmfFont WmfMakeFont(FieldReader& in, const WmfSpace& space, std::span<const FontEntry> fonts);
Palette WmfMakePalette(FieldReader& in);
WmfObject WmfMakePatternBrush(FieldReader& in);
WmfObject WmfMakeDibPatternBrush(FieldReader& in);

// The header of a device-independent bitmap.
struct WmfDibHeader {
    static constexpr std::uint32_t kSize = 40;

    std::uint32_t size = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    int planes = 0;
    int bits = 0;
    bool compressed = false;
    std::uint32_t coloursUsed = 0;

    std::size_t RowBytes() const { return DivideRoundingUp(static_cast<std::size_t>(width) * bits, 32) * 4; }
};

// Reads kSize bytes.
WmfDibHeader WmfReadDibHeader(FieldReader& in);

}  // namespace qv
