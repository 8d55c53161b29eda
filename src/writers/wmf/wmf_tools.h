// The pen, brush, font and modes of a metafile. An attribute changes the wish; the object is written when a figure
// needs it.

#pragma once

#include "picture/device.h"
#include "picture/ops.h"
#include "writers/wmf/wmf_records.h"

namespace qv {

namespace gdi {
class Dc;
}

// What the records are for.
struct WmfTarget {
    bool sourceIsWmf = false;
    const gdi::Dc* view = nullptr;  // Plays them at once; null for a file.
};

class WmfTools {
public:
    // Writes the first pen.
    WmfTools(WmfRecords& records, const Device& destination, WmfTarget target);

    void Set(op::LineWidth width);
    void Set(op::LineColor colour) { pen_.colour = colour.value; }
    void Set(op::LineStyle style);
    void Set(op::EdgeVisible edges) { edgesHidden_ = edges.value == Edges::Hidden; }
    void Set(op::FillColor colour);
    void Set(op::FillStyle style);
    void Set(const op::FillPattern& pattern);
    void Set(op::BkColor colour);
    void Set(op::BkMode mode);
    void Set(op::SelectFont font);
    void Set(op::CharSize size);
    void Set(op::TextAngle angle);
    void Set(op::CharAngle angle);
    void Set(op::TextAlign align);

    void UseLinePen() { UsePen(pen_); }
    void UseEdgePen();
    void UseBrush();

    // A null pen and a solid brush of that colour, until the next figure asks for its own.
    void UseSolidFill(Rgb colour);
    void UseTextColour(Rgb colour);

    Rgb LineColour() const { return pen_.colour; }

    // Draws in the line colour, on a transparent background; with advances, each character where they put it.
    void TextOut(Point at, std::string_view text, std::span<const std::int16_t> advances);

private:
    struct Pen {
        WmfPenStyle style = WmfPenStyle::Solid;
        std::int16_t width = 0;
        Rgb colour;

        friend bool operator==(const Pen&, const Pen&) = default;
    };

    struct Brush {
        WmfBrushStyle style = WmfBrushStyle::Solid;
        WmfHatch hatch = WmfHatch::Horizontal;
        Rgb colour;

        friend bool operator==(const Brush&, const Brush&) = default;
    };

    struct Face {
        std::string name = "Default";
        std::int16_t weight = 0;
        bool italic = false;
        std::uint8_t charSet = kWmfAnsiCharSet;
        std::uint8_t outputPrecision = 0;
        std::uint8_t quality = 1;
        std::uint8_t pitchAndFamily = 0x32;
        bool naturalWidth = false;

        friend bool operator==(const Face&, const Face&) = default;
    };

    struct Font {
        std::int16_t height = 15;
        std::int16_t width = 8;
        int escapement = 0;  // In tenths of a degree.
        int orientation = 0;
        Face face;

        friend bool operator==(const Font&, const Font&) = default;
    };

    // An object as it was last written, and its slot.
    template <class Object>
    struct Selected {
        std::optional<Object> object;
        std::optional<int> slot;
    };

    static Face StockFace(int id);
    Face InstalledFace(std::int16_t id) const;
    void UsePen(const Pen& pen);
    void SelectBrush(const Brush& brush);
    void UseFont();
    void SetBkMode(WmfBkMode mode);
    Point TextOrigin(Point at) const;

    WmfRecords& records_;
    const Device& destination_;
    WmfTarget target_;

    Pen pen_;
    Brush brush_;
    Font font_;
    Selected<Pen> selectedPen_;
    Selected<Brush> selectedBrush_;
    Selected<Font> selectedFont_;
    std::optional<int> patternSlot_;
    bool patternDisplaced_ = false;  // Another brush is selected in place of the pattern in force.
    bool brushWanted_ = false;       // Not before the first fill attribute, nor while a pattern is in force.
    bool edgesHidden_ = false;
    bool textIsCentredOnItsHeight_ = false;
    std::optional<Rgb> textColour_;
    std::optional<Rgb> bkColour_;
    Rgb firstBkColour_;  // That of the set-up records.
    WmfBkMode bkMode_ = WmfBkMode::Opaque;
    WmfBkMode wantedBkMode_ = WmfBkMode::Opaque;  // Only a view returns to it.
};

}  // namespace qv
