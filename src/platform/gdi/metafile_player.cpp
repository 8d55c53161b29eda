// Turns metafile records into the operations of a device context.

#include "platform/gdi/metafile_player.h"

#include <cmath>
#include <numbers>

#include "platform/gdi/little_endian.h"

namespace qv::gdi {
namespace {

// Decodes metafile records and carries each of them out on a Dc. PlayMetaFileRecords cuts a run of
// bytes into records by their size fields, and PlayMetaFileRecord offers each one first to the
// object functions, then to those that set modes, then to those that draw. They all read through
// Parameters, a cursor that moves on with every read, so the order of the reads is the layout of
// the record. Created objects stay in the caller's handle table, and selecting one copies it into
// the context's state for later drawing. Records therefore have to be played in order, with the
// same table and context.
constexpr std::size_t kWordSize = 2;
constexpr std::size_t kFunctionOffset = 4;
constexpr std::size_t kRecordHeaderSize = kWordSize * kWmfRecordHeaderWords;
constexpr int kLargestPattern = 1024;  // In pixels, either way.
constexpr std::size_t kPointSize = 2 * kWordSize;

// Takes a record's parameters from the front.
class Parameters {
public:
    explicit Parameters(Bytes bytes) : bytes_{bytes} {}

    Bytes Rest() const { return bytes_; }

    // Near the end it gives fewer bytes than asked for and does not fail. NumberAt fills the gap
    // with zeros, so a Word with the single byte 5 left is 5, and the next one is 0.
    Bytes Take(std::size_t count) {
        const Bytes taken = bytes_.first(std::min(count, bytes_.size()));
        bytes_ = bytes_.subspan(taken.size());
        return taken;
    }

    std::uint8_t Byte() { return NumberAt<std::uint8_t>(Take(1), 0); }
    std::int16_t Word() { return NumberAt<std::int16_t>(Take(kWordSize), 0); }
    // The same two bytes without a sign: FF FF is -1 as a Word and 65535 as a Count.
    std::uint16_t Count() { return static_cast<std::uint16_t>(Word()); }
    // Braces evaluate their elements from left to right, which keeps the bytes in order. The
    // arguments of an ordinary function call would have no fixed order.
    ColorRef Colour() { return {{Byte(), Byte(), Byte()}, Byte() == kWmfPaletteRelative}; }

    // Single points and boxes are stored last field first.
    Point ReversedPoint() {
        const int y = Word();
        return {Word(), y};
    }

    // The stored order is bottom, right, top, left.
    Rect ReversedBox() {
        const Point end = ReversedPoint();
        const Point start = ReversedPoint();
        return {start.x, start.y, end.x, end.y};
    }

    // The count is held to the whole points that are left, so a wrong one cannot ask for a huge
    // vector: a count of 1000 with 10 bytes left gives 2 points.
    std::vector<Point> Points(std::size_t count) {
        std::vector<Point> points(std::min(count, bytes_.size() / kPointSize));
        for (Point& point : points)
            point = {Word(), Word()};
        return points;
    }

private:
    // Only a view, as is what Take returns, so the record must outlive both.
    Bytes bytes_;
};

Pen ReadPen(Parameters& in) {
    Pen pen{.style = WmfPenStyle{in.Word()}, .width = in.Word()};
    in.Word();  // The width in y has no effect.
    pen.colour = in.Colour();
    return pen;
}

// The bits of a monochrome pattern choose between the text and the background colour, whatever its table says.
Brush ReadPatternBrush(Parameters& in) {
    in.Take(2 * kWordSize);  // The style, and the kind of colour table.
    std::optional<Dib> dib = ParsePackedDib(in.Rest());
    if (dib && dib->bits == 1)
        dib->colours = {kBlack, kWhite};
    // The size is checked before the conversion, so that an oversized pattern is not built. A
    // pattern that fails still yields a hollow brush, which takes its slot in the handle table;
    // without it, later objects would land in the wrong slots.
    const bool fits = dib && std::max(dib->width, dib->height) <= kLargestPattern;
    std::optional<Bitmap> pattern = fits ? CreateDIBitmap(*dib, 1) : std::nullopt;
    if (!pattern)
        return {.style = WmfBrushStyle::Hollow};
    return {.style = WmfBrushStyle::Pattern, .pattern = std::make_shared<const Bitmap>(std::move(*pattern))};
}

Font ReadFont(Parameters& in) {
    constexpr std::size_t kUnderlineAndStrikeOutSize = 2;
    constexpr std::size_t kPrecisionAndQualitySize = 3;
    Font font{.height = in.Word(), .width = in.Word(), .escapement = in.Word(), .orientation = in.Word()};
    font.weight = in.Word();
    font.italic = in.Byte() != 0;
    in.Take(kUnderlineAndStrikeOutSize);
    font.charSet = in.Byte();
    in.Take(kPrecisionAndQualitySize);
    font.pitchAndFamily = in.Byte();
    font.face = TextBeforeZero(in.Take(kWmfFaceNameSize));
    return font;
}

// Records name objects by slot, so the lowest empty one must be used: after slot 1 is deleted, the
// next object goes there even if slot 5 is also free. When the table is full the object is
// dropped.
void AddObject(std::span<MetafileObject> handles, MetafileObject object) {
    const auto isEmpty = [](const MetafileObject& entry) { return std::holds_alternative<std::monostate>(entry); };
    if (const auto empty = std::find_if(handles.begin(), handles.end(), isEmpty); empty != handles.end())
        *empty = std::move(object);
}

// Copies the object, so deleting its slot later does not change what is drawn with. An empty slot
// selects nothing.
void SelectObject(DcState& state, const MetafileObject& object) {
    if (const auto* pen = std::get_if<Pen>(&object))
        state.pen = *pen;
    else if (const auto* brush = std::get_if<Brush>(&object))
        state.brush = *brush;
    else if (const auto* font = std::get_if<Font>(&object))
        state.font = *font;
}

// This and the next return false for a function that is not of its kind.
bool PlayObjectRecord(DcState& state, std::span<MetafileObject> handles, WmfFunction function, Parameters& in) {
    switch (function) {
    case WmfFunction::CreatePenIndirect: AddObject(handles, ReadPen(in)); return true;
    case WmfFunction::CreateFontIndirect: AddObject(handles, ReadFont(in)); return true;
    case WmfFunction::DibCreatePatternBrush: AddObject(handles, ReadPatternBrush(in)); return true;
    case WmfFunction::CreateBrushIndirect:
        AddObject(handles, Brush{WmfBrushStyle{in.Word()}, in.Colour(), WmfHatch{in.Word()}});
        return true;
    case WmfFunction::SelectObject:
        // A slot beyond the table is ignored, but the record still counts as handled.
        if (const std::size_t slot = in.Count(); slot < handles.size())
            SelectObject(state, handles[slot]);
        return true;
    case WmfFunction::DeleteObject:
        if (const std::size_t slot = in.Count(); slot < handles.size())
            handles[slot] = {};
        return true;
    default: return false;
    }
}

bool PlayModeRecord(DcState& state, WmfFunction function, Parameters& in) {
    switch (function) {
    case WmfFunction::SetBkMode: state.bkMode = WmfBkMode{in.Word()}; return true;
    case WmfFunction::SetBkColor: state.bkColour = in.Colour(); return true;
    case WmfFunction::SetTextColor: state.textColour = in.Colour(); return true;
    case WmfFunction::SetTextAlign: state.textAlign = in.Count(); return true;
    // Rop2 is one byte wide, so only the low byte of the parameter is read. Values without a name
    // in the enum are stored too.
    case WmfFunction::SetRop2: state.rop2 = Rop2{in.Byte()}; return true;
    default: return false;
    }
}

void PlayPolyPolygon(Dc& dc, Parameters& in) {
    // The counts of all rings stand before the first point, so they get a cursor of their own. For
    // rings of 3 and 4 points it takes 4 bytes, and `in` is left at the points.
    Parameters counts{in.Take(in.Count() * kWordSize)};
    std::vector<std::vector<Point>> rings;
    while (!counts.Rest().empty())
        rings.push_back(in.Points(counts.Count()));
    dc.PolyPolygon(rings);
}

// The record holds the end, the start and then the box. Both points are read before the call, so
// the box is the only read among its arguments.
void PlayArc(Dc& dc, void (Dc::*draw)(Rect, Point, Point), Parameters& in) {
    const Point end = in.ReversedPoint();
    const Point start = in.ReversedPoint();
    (dc.*draw)(in.ReversedBox(), start, end);
}

void PlayTextOut(Dc& dc, Parameters& in) {
    const std::size_t length = in.Count();
    const std::string_view text = AsText(in.Take(length));
    // A text of odd length is padded to a whole word: 5 characters take 6 bytes.
    in.Take(length % kWordSize);
    dc.TextOut(in.ReversedPoint(), text);
}

// Each character where the spacing array puts it, along the font's escapement; without the array, as TextOut.
void PlayExtTextOut(Dc& dc, Parameters& in) {
    constexpr std::size_t kRectSize = 4 * kWordSize;
    const Point start = in.ReversedPoint();
    const std::size_t length = in.Count();
    // Any option means that a rectangle follows. It is skipped to reach the text, and has no
    // effect.
    if (in.Word() != 0)
        in.Take(kRectSize);
    const std::string_view text = AsText(in.Take(length));
    in.Take(length % kWordSize);
    // The array counts only when it is complete: 3 characters need 6 bytes.
    if (in.Rest().size() < length * kWordSize)
        return dc.TextOut(start, text);
    // The escapement is in tenths of a degree, so 900 is a quarter turn.
    const double turn = dc.state.font.escapement * std::numbers::pi / 1800;
    const Point origin = dc.LPtoDP(start);
    int distance = 0;
    // Each spacing is read after its character and moves the next one: spacings of 8 and 6 put
    // three characters at 0, 8 and 14.
    for (std::size_t i = 0; i < text.size(); ++i, distance += in.Word()) {
        // Maps the whole distance from the start each time, so that rounding does not add up along
        // the text.
        const Point along = dc.LPtoDP({start.x + distance, start.y});
        // A hypotenuse has no sign, so the sign of the distance is put back for text that runs
        // backwards.
        const double reach = std::copysign(std::hypot(along.x - origin.x, along.y - origin.y), distance);
        // Device y grows downwards, so the sine is subtracted: a reach of 10 at a quarter turn
        // lies 10 pixels above the origin.
        const Point place{origin.x + static_cast<int>(std::lround(reach * std::cos(turn))),
                          origin.y - static_cast<int>(std::lround(reach * std::sin(turn)))};
        // The place is in device pixels, and TextOut maps its point again, so it has to go back to
        // logical units.
        dc.TextOut(dc.DPtoLP(place), text.substr(i, 1));
    }
}

void PlaySetPixel(Dc& dc, Parameters& in) {
    // The colour is stored first. Read as an argument beside the point, it could be taken out of
    // order.
    const ColorRef colour = in.Colour();
    dc.SetPixel(in.ReversedPoint(), colour);
}

void PlayDrawingRecord(Dc& dc, WmfFunction function, Parameters& in) {
    switch (function) {
    case WmfFunction::Polyline: return dc.Polyline(in.Points(in.Count()));
    case WmfFunction::Polygon: return dc.Polygon(in.Points(in.Count()));
    case WmfFunction::PolyPolygon: return PlayPolyPolygon(dc, in);
    case WmfFunction::Ellipse: return dc.Ellipse(in.ReversedBox());
    case WmfFunction::Arc: return PlayArc(dc, &Dc::Arc, in);
    case WmfFunction::Pie: return PlayArc(dc, &Dc::Pie, in);
    case WmfFunction::TextOut: return PlayTextOut(dc, in);
    case WmfFunction::ExtTextOut: return PlayExtTextOut(dc, in);
    case WmfFunction::SetPixel: return PlaySetPixel(dc, in);
    default: return;
    }
}

}  // namespace

void PlayMetaFileRecord(Dc& dc, std::span<MetafileObject> handles, Bytes record) {
    const WmfFunction function{NumberAt<std::uint16_t>(record, kFunctionOffset)};
    Parameters in{record};
    in.Take(kRecordHeaderSize);
    // A function that declines a record has read nothing from `in`, so the next one starts at the
    // first parameter.
    if (!PlayObjectRecord(dc.state, handles, function, in) && !PlayModeRecord(dc.state, function, in))
        PlayDrawingRecord(dc, function, in);
}

void PlayMetaFileRecords(Dc& dc, std::span<MetafileObject> handles, Bytes records) {
    for (;;) {
        // The size counts words and includes the header, so 5 means 10 bytes.
        const std::size_t size = kWordSize * NumberAt<std::uint32_t>(records, 0);
        // Also the normal end: with no bytes left the size reads as zero. A size of zero must stop
        // the loop, which would otherwise never move on.
        if (size < kRecordHeaderSize || size > records.size())
            return;
        PlayMetaFileRecord(dc, handles, records.first(size));
        records = records.subspan(size);
    }
}

}  // namespace qv::gdi
