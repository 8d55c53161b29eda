// Micrografx drawings: the walk over the records, and the records for fonts, colours and text.

#include "raster/colour.h"
#include "readers/metafile/drw/state.h"
#include "readers/metafile/metafile_readers.h"

namespace qv {
namespace {

// Checks the two introductory records of a DRW drawing, then walks the remaining records up to the
// end record and turns them into emitter operators. RecordReader delivers one record at a time and
// Interpret hands it to the function for its type. Whatever one record prepares for later ones,
// such as a colour, a text position or an open group, waits in the shared DrwState, so an object
// has to come before the points, characters or bitmap rows that belong to it. The page area is set
// last, because the extent of the drawing is known only after the walk.
constexpr Cap kDrwCaps[] = {
    {Gop::MoveTo},         {Gop::LineTo},       {Gop::Polygon},           {Gop::Polyline},  {Gop::Text},
    {Gop::SelectFont},     {Gop::CharSize},     {Gop::LineColorIndex},    {Gop::LineColor}, {Gop::FillStyle},
    {Gop::FillColorIndex}, {Gop::BkColorIndex}, {Gop::FillColor},         {Gop::BkColor},   {Gop::Palette},
    {Gop::ColorMap},       {Gop::TextAngle, 3}, {Gop::TextAlign, 0x1607}, {Gop::Bezier},    {Gop::BezierTo},
    {Gop::PixelSize},      {Gop::PixmapBand},   {Gop::BitmapBand},        {Gop::LineWidth}, {Gop::PathBegin},
    {Gop::PathEnd},        {Gop::Pie},          {Gop::ArcClosed},         {Gop::Arc},       {Gop::AltCharSize},
    {Gop::CharUpAngle},    {Gop::CharAngle},    {Gop::EdgeVisible},       {Gop::LineStyle}, {Gop::PageColor},
};

constexpr std::uint16_t kWhiteIndex = 0;
constexpr std::uint16_t kBlackIndex = 1;
constexpr Rgb kDrwPalette[] = {
    {0xFF, 0xFF, 0xFF}, {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00},
    {0x00, 0xAA, 0xAA}, {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0xAA, 0x00},
    {0xAA, 0xAA, 0xAA}, {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55},
    {0x55, 0xFF, 0xFF}, {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55},
};

// At 480 units to the inch one unit is 25.4 mm / 480 = 0.0529 mm, or 529 ten-thousandths of a
// millimetre.
constexpr std::uint16_t kPitch480Dpi = 529;
constexpr int kMargin = 20;

enum class RecordType : std::uint8_t {
    Background = 1,
    Identity = 3,
    PathPoints = 6,
    Object = 7,
    Characters = 8,
    Colour = 9,
    ColourSwitch = 10,
    Font = 21,
    GradientShape = 30,
    TextAttributes = 31,
    BitmapRows = 32,
    TextLine = 34,
    BitmapPalette = 35,
    FirstLiteral = 96,  // The data of the types from here
    LastLiteral = 160,  // to here has no runs.
    End = 254,
    Version = 255,
};

// Each Next overwrites type and data, so whatever must outlive the next call has to be copied, as
// Interpret does with bitmap rows.
class RecordReader {
public:
    explicit RecordReader(Stream& stream) : in_{stream} {}

    Status Next() {
        std::size_t length = in_.U8();
        // A length byte of 255 announces a 16-bit length. Version 1 has two more bytes after that;
        // version is still 0 while the version record itself is read, so none are skipped there.
        if (length == kEscape) {
            length = in_.U16();
            in_.Skip(version == 1 ? 2 : 0);
        }
        type = RecordType{in_.U8()};
        if (type < RecordType::FirstLiteral || type > RecordType::LastLiteral)
            QV_TRY(ExpandRuns(length));
        else
            data = in_.ReadVector(length);
        // ExpandRuns returns Ok when the input runs out, so that failure surfaces here.
        return in_.Result();
    }

    int version = 0;
    RecordType type{};
    ByteVector data;

private:
    static constexpr std::uint8_t kEscape = 255;

    // The length counts expanded bytes. A byte of 255 starts a run, followed by the count and the
    // byte to repeat: 255, 3, 0 yields three zeros, and a single 255 has to be stored as 255, 1,
    // 255.
    Status ExpandRuns(std::size_t length) {
        data.clear();
        while (data.size() < length && in_.Ok()) {
            const std::uint8_t byte = in_.U8();
            const std::size_t count = byte == kEscape ? in_.U8() : 1;
            // A run longer than the whole record means that this is not the expected format. One
            // that only overshoots the space left is cut: with 8 of 10 bytes filled, a count of 4
            // adds 2.
            if (count > length)
                return Status::WrongFlavour;
            data.resize(std::min(data.size() + count, length), byte == kEscape ? in_.U8() : byte);
        }
        return Status::Ok;
    }

    FieldReader in_;
};

Status ReadIntroduction(RecordReader& records) {
    if (records.Next() != Status::Ok || records.type != RecordType::Version)
        return Status::WrongFlavour;
    // The version must be stored before the second Next, which needs it for the layout of long
    // lengths.
    records.version = FieldReader{records.data}.U8();
    return records.Next() == Status::Ok && records.type == RecordType::Identity ? Status::Ok : Status::WrongFlavour;
}

DrwPlace PlaceAmongGroups(const DrwState& drw) {
    const auto figures = std::ranges::count(drw.groups, DrwGroupKind::Figure, &DrwGroup::kind);
    // The total is one more than the members, and the group's own object uses up the extra one.
    // With three members the total is 4, and remaining is 3 when the first member's object arrives
    // and 2 once that is counted, where this turns true. Testing figures first keeps back() off an
    // empty list.
    const bool pastFirst = figures > 0 && drw.groups.back().remaining < drw.groups.back().total - 1;
    return {.nested = figures > 1,
            .pastStart = pastFirst || drw.afterCompound,
            .moreToCome = (pastFirst && !drw.memberAwaitsPoints) || drw.afterCompound};
}

// Lines get the palette colour nearest to the background's complement so that they show up on it:
// a white page gives black lines. Only a local copy of the palette takes the new background.
void SetBackground(DrwState& drw, Rgb colour) {
    Palette palette = drw.source.palette;
    palette[kWhiteIndex] = colour;
    drw.out.Emit(op::PageColor{colour});
    drw.pen.SetLineColour(palette[PaletteNearest(Complement(colour), palette)]);
}

void ReadFont(DrwState& drw, FieldReader& in) {
    constexpr int kNameOffset = 19;
    const std::int16_t id = in.I8();
    in.Seek(kNameOffset);
    const std::string_view name = TextBeforeZero(in.Take(std::min(in.Remaining(), kMaxFontName)));
    // The first definition of an id wins; a later one is dropped.
    if (!FontFindById(drw.source, id))
        drw.source.fonts.push_back({.id = id, .name = std::string{name}});
}

void ReadGradientShape(DrwState& drw, FieldReader& in) {
    const int id = in.U8();
    // Braces evaluate their elements from left to right, which keeps these reads in the order of
    // the record. An insert leaves an id that is already there unchanged.
    drw.gradientShapes.insert({id, {DrwGradientType{in.U8()}, in.U8(), in.U8(), in.I16()}});
}

void ReadTextAttributes(DrwState& drw, FieldReader& in) {
    in.Skip(1);
    drw.text.alignment = in.U8();
    in.Skip(4);
    drw.out.Set(op::SelectFont{in.I8()});
}

// Two bits for each direction.
op::TextAlign AlignmentOf(int bits) {
    using H = HorizontalAlign;
    using V = VerticalAlign;
    // Bits of 6 (binary 0110) give Right and Middle. The value 3 is treated like 0, so each masked
    // index has an entry.
    constexpr H kHorizontal[] = {H::Left, H::Centre, H::Right, H::Left};
    constexpr V kVertical[] = {V::Top, V::Middle, V::Baseline, V::Top};
    return {kHorizontal[bits & 3], kVertical[bits >> 2 & 3]};
}

void DrawText(DrwState& drw, Point position, op::CharSize size, op::TextAlign align, std::string_view text) {
    drw.out.Set(op::TextAngle{drw.text.angle});
    drw.out.Set(size);
    drw.out.Set(align);
    drw.pen.MoveTo(position);
    drw.out.Text(text);
}

void DrawCharacters(DrwState& drw, FieldReader& in) {
    DrwText& text = drw.text;
    // Clearing the flag lets one text object take one record of characters; further ones are
    // ignored.
    if (!std::exchange(text.awaitsCharacters, false))
        return;
    drw.out.Set(op::SelectFont{text.fontId});
    DrawText(drw, text.position, text.size, AlignmentOf(text.alignment),
             TakeText(in, std::max<std::size_t>(text.length, 1)));
}

// One line of a text block; the next starts below it.
void DrawTextLine(DrwState& drw, FieldReader& in) {
    constexpr int kLineOfCharacters = 4;
    if (in.U8() != kLineOfCharacters)
        return;
    in.Skip(2);
    const Point offset = ReadPoint(in);
    const auto [lineWidth, height] = ReadPoint(in);
    in.Skip(4);
    const std::string_view line = TakeText(in, in.U16());
    Point& position = drw.text.position;
    if (!line.empty()) {
        DrawText(drw, Moved(position, offset.x, offset.y),
                 {Saturate<std::int16_t>(lineWidth / std::ssize(line)), height},
                 {HorizontalAlign::Left, AlignmentOf(drw.text.alignment).vertical}, line);
    }
    // The offset's x is left out, so the indent of one line does not carry over to the next.
    position = Moved(position, 0, offset.y + height);
}

void Interpret(DrwState& drw, RecordType type, const ByteVector& data) {
    FieldReader in{data};
    switch (type) {
    case RecordType::Object: DrwDrawObject(drw, data); break;
    case RecordType::PathPoints: DrwDrawPath(drw, in); break;
    case RecordType::Background: SetBackground(drw, ReadRgb(in)); break;
    case RecordType::ColourSwitch: drw.colourFromRecords = in.U8() != 0; break;
    case RecordType::Colour:
        drw.recordColour = ReadRgb(in);
        if (drw.colourFromRecords)
            drw.pen.SetLineColour(drw.recordColour);
        break;
    case RecordType::GradientShape: ReadGradientShape(drw, in); break;
    case RecordType::Font: ReadFont(drw, in); break;
    case RecordType::TextAttributes: ReadTextAttributes(drw, in); break;
    case RecordType::Characters: DrawCharacters(drw, in); break;
    case RecordType::TextLine: DrawTextLine(drw, in); break;
    case RecordType::BitmapPalette: DrwReadBitmapPalette(drw, in); break;
    case RecordType::BitmapRows:
        // Rows are held back until DrwFinishBitmap, so the palette record may come before or after
        // them.
        if (drw.bitmap)
            drw.bitmap->rowRecords.push_back(data);
        break;
    default: break;
    }
}

void EmitDefaults(Emitter& out) {
    out.Set(op::TextAngle{0});
    out.Set(op::SelectFont{1});
    out.Set(op::FillStyle{FillStyle::Solid});
    out.Set(op::BkColor{kWhite});
    out.Assume(op::EdgeVisible{Edges::Visible});
    out.Assume(op::LineStyle{kSolidLine});
}

Status ReadRecords(DrwState& drw, RecordReader& records) {
    for (;;) {
        QV_TRY(drw.out.Checkpoint());
        if (const Status status = records.Next(); status != Status::Ok || records.type == RecordType::End)
            return ForgiveEnd(status);
        // The place is worked out while afterCompound still holds what the previous record set.
        // Clearing it before Interpret limits the effect of a compound to the one record after it.
        drw.pen.place = PlaceAmongGroups(drw);
        drw.afterCompound = false;
        Interpret(drw, records.type, records.data);
    }
}

}  // namespace

Status DrwOpen(Device& source) {
    RecordReader records{*source.stream};
    QV_TRY(ReadIntroduction(records));
    DescribeDrawing(source, kDrwCaps, YAxis::Down, kPitch480Dpi);
    SetDrawingPalette(source, kDrwPalette, kBlackIndex, kWhiteIndex);
    FontAddDefault(source, "DRW Default Font");

    DrwState drw{source};
    EmitDefaults(drw.out);
    QV_TRY(ReadRecords(drw, records));
    // A figure whose members did not all arrive is still open here, and a bitmap otherwise waits
    // for the next object to be drawn, so both are finished explicitly.
    drw.pen.EndFigure();
    DrwFinishBitmap(drw);
    drw.out.Emit(op::Palette{source.palette});  // A bitmap's palette must not stay in force.

    // Without any object the box is all zeros, and the margins alone make an area of 40 x 40
    // units.
    const Rect box = drw.drawn.Box();
    QV_TRY(SetDrawingArea(source, Saturate<std::int16_t>(box.left - kMargin), Saturate<std::int16_t>(box.top - kMargin),
                          box.Width() + 2 * kMargin, box.Height() + 2 * kMargin));
    return drw.out.Finish();
}

}  // namespace qv
