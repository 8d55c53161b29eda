// Playback of a metafile: the state that a device context would hold, and a handler for each record.

#pragma once

#include "fonts/typeface.h"
#include "readers/metafile/drawing.h"
#include "readers/metafile/wmf/objects.h"

namespace qv {

// What SaveDc saves. An attribute that the metafile has not set yet is empty.
struct WmfDcState {
    WmfSpace space;
    Point position;
    std::optional<Rect> clip;

    std::optional<WmfPen> pen;
    std::int16_t lineStyle = kSolidLine;
    std::optional<FillStyle> fillStyle;
    std::optional<Rgb> fillColour;
    WmfPattern pattern;  // With FillStyle::Pattern.
    std::optional<WmfFont> font;
    Rgb textColour;
    Rgb backColour = kWhite;
    std::optional<Opacity> backMode;
};

class WmfPlayer {
public:
    WmfPlayer(Device& source, const WmfHeader& header, const WmfSpace& space);

    // Plays the Stream from its position to the end of the picture.
    Status Play();

private:
    struct Handler;
    static const Handler* FindHandler(WmfFunction function);

    // The device context.
    void SaveDc(FieldReader& in);
    void RestoreDc(FieldReader& in);
    void SetWindowOrg(FieldReader& in);
    void SetWindowExt(FieldReader& in);
    void ScaleWindowExt(FieldReader& in);
    void SetBkMode(FieldReader& in);
    void SetBkColor(FieldReader& in);
    void IntersectClipRect(FieldReader& in);

    // Objects.
    void CreateObject(FieldReader& in);
    void SelectObject(FieldReader& in);
    void SelectPalette(FieldReader& in);
    void DeleteObject(FieldReader& in);
    WmfObject MakeObject(FieldReader& in) const;
    void Select(const WmfPen& pen);
    void Select(const WmfBrush& brush);
    void Select(const WmfPattern& pattern);
    void Select(const WmfFont& font);
    void Select(const auto&) {}
    void EmitPen();
    void EmitBrush();
    void EmitFont();
    std::int16_t StyledFontId(const WmfFont& font);

    // Shapes.
    void MoveTo(FieldReader& in);
    void LineTo(FieldReader& in);
    void SetPixel(FieldReader& in);
    void Polyline(FieldReader& in);
    void Polygon(FieldReader& in);
    void PolyPolygon(FieldReader& in);
    void Rectangle(FieldReader& in);
    void PatBlt(FieldReader& in);
    void CreateRegion(FieldReader& in);
    void Ellipse(FieldReader& in);
    void Arc(FieldReader& in);
    void Pie(FieldReader& in);
    void RoundRect(FieldReader& in);
    Point ReadPoint(FieldReader& in) const { return dc_.space.Map(WmfReadYX(in)); }
    Rect ReadBox(FieldReader& in) const;
    std::vector<Point> ReadPoints(FieldReader& in, std::size_t count) const;
    op::Arc ReadArc(FieldReader& in, Point& centre) const;
    void Touch(Point point);
    void Touch(Rect box);
    void FrameOnDrawing();
    void PutPenAt(Point point);
    void DrawLine(Point start, Point end);
    void DrawPolygon(std::span<const Point> points);
    void EmitClip();

    // Text.
    void SetTextAlign(FieldReader& in);
    void SetTextColor(FieldReader& in);
    void TextOut(FieldReader& in);
    void ExtTextOut(FieldReader& in);
    void DrawText(FieldReader& in);
    void PlaceText(Point start, std::string_view text);
    void PlaceSpacedText(Point start, std::string_view text, std::span<const int> spacing);
    Point AlongBaseline(Point start, std::int64_t distance) const;
    double MappedDistance(std::int64_t distance) const;
    void WriteText(Point start, const op::Text& text, std::optional<int> width = std::nullopt);
    int TextWidth(std::string_view text);
    std::array<Point, 4> TextCells(Point start, int width);
    void PaintTextBackground(std::span<const Point> cells);

    // Bitmaps.
    void Bitmap(FieldReader& in);
    void EmitBitmapPalette(const Palette& palette);
    void EmitPalette(const Palette& palette);
    // A colour index of the palette in force.
    void Mark(std::ptrdiff_t index, Opacity opacity);
    void EndTransparency();

    bool PenIsNull() const { return dc_.pen && dc_.pen->style == WmfPenStyle::Null; }
    Rgb LineColour() const { return dc_.pen ? dc_.pen->colour : kBlack; }
    Edges PenEdges() const { return PenIsNull() ? Edges::Hidden : Edges::Visible; }

    Device& source_;
    Emitter out_;
    WmfRecord record_;
    WmfDcState dc_;
    std::vector<WmfDcState> saved_;
    std::optional<Point> penAt_;  // The current point of the operator stream, when that is known.
    Extent drawn_;                // Of a picture without a window.

    WmfObjectTable objects_;
    std::optional<std::size_t> newestBrush_;
    std::optional<std::size_t> lastNamed_;  // The object last created, selected or deleted.

    bool textMovesPosition_ = false;
    op::TextAlign textAlign_{HorizontalAlign::Left, VerticalAlign::Top};
    TpfFont typeface_;  // For measuring such text.
    using MeasuredFace = std::pair<std::string, FaceStyles>;
    MeasuredFace measuredFace_;
    Palette palette_;                       // The last one written, which colour indices refer to.
    std::optional<Rgb> transparentColour_;  // Left transparent by the last bitmap.
};

}  // namespace qv
