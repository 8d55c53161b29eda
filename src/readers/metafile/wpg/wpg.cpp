// WordPerfect graphics: the file header, and the records of version 1, which hold a drawing or a single bitmap.

#include "base/indexed_file.h"
#include "base/memory_stream.h"
#include "raster/colour.h"
#include "readers/metafile/drawing.h"
#include "readers/metafile/metafile_readers.h"
#include "readers/metafile/wpg/rows.h"
#include "readers/metafile/wpg/wpg2.h"
#include "readers/raster/row_reader.h"

namespace qv {
namespace {

// Checks the header of a WordPerfect graphic, hands version 2 on, and reads the records of version
// 1 with WpgParser. Attribute records change the parser's pens and colours, and drawing records
// emit operators with whatever those hold at that moment. The palette is settled in Finish, once
// the colours in use are known. A bitmap record, or a drawing whose one object is an upright
// placed bitmap, ends instead in OpenBitmap, which drops the operators and leaves a row reader to
// decode the file.
constexpr std::uint32_t kWpgMagic = 0x435057FF;
constexpr std::uint32_t kFileHeaderSize = 16;
constexpr std::uint8_t kWordPerfectProduct = 1;
constexpr std::uint8_t kGraphicsFileType = 22;
constexpr std::size_t kColourCount = 256;
constexpr Flags<PaletteFlag> kMappedPalette{PaletteFlag::Indexed, PaletteFlag::Custom, PaletteFlag::Direct};

constexpr Cap kWpgCaps[] = {
    {Gop::MoveTo},     {Gop::LineTo},       {Gop::Polygon},
    {Gop::Polyline},   {Gop::TextAngle, 3}, {Gop::CharSize},
    {Gop::SelectFont}, {Gop::Text},         {Gop::TextAlign, 0x1507},
    {Gop::LineStyle},  {Gop::LineColor},    {Gop::LineWidth},
    {Gop::FillColor},  {Gop::BkColor},      {Gop::FillStyle},
    {Gop::Arc, 6},     {Gop::Pie, 6},       {Gop::ArcClosed, 6},
    {Gop::Marker},     {Gop::MarkerSize},   {Gop::PixmapBand},
    {Gop::PixelSize},  {Gop::Palette},      {Gop::PathBegin},
    {Gop::PathEnd},
};

// The underlying type is fixed, so any byte read from the file may be held here, named or not;
// Draw ignores the numbers that it does not know.
enum class Record : std::uint8_t {
    FillAttributes = 1,
    LineAttributes = 2,
    MarkerAttributes = 3,
    Polymarker = 4,
    Line = 5,
    Polyline = 6,
    Rectangle = 7,
    Polygon = 8,
    Ellipse = 9,
    Bitmap = 11,
    Text = 12,
    TextAttributes = 13,
    ColourMap = 14,
    Start = 15,
    End = 16,
    OutputAttributes = 18,
    PlacedBitmap = 20,
    StyledText = 24,
    BeginSkipped = 47,
    EndSkipped = 48,
};

// The ids under which Wpg1Read adds the fonts to the Device, and which SelectFont then refers to.
enum Font : std::int16_t { kCourier = 1, kHelvetica = 2, kTimes = 3 };

// By the file's style numbers, of which 0 is "none".
constexpr std::int16_t kLineStyles[] = {kSolidLine,   kSolidLine,  kDashedLine,     kDottedLine,
                                        kDashDotLine, kDashedLine, kDashDotDotLine, kDashedLine};
// Indexed by the file's marker style. DrawMarkers returns early for style 0, so the first entry
// just keeps the others in place.
constexpr std::int16_t kMarkerTypes[] = {-1, 1, 2, 3, 7, 4, 1, 2, 6, 5};

FillStyle FillStyleOf(int style) {
    using namespace hatch;
    using enum FillStyle;
    // Each holds up to the style number beside it.
    constexpr std::pair<int, FillStyle> kRanges[] = {
        {0, Hollow},  {1, Solid},        {4, kFalling},  {7, kDiagonalCross}, {10, kVertical},
        {19, kFine},  {22, kHorizontal}, {25, kCross},   {28, kRising},       {30, kCross},
        {34, Hollow}, {35, kCross},      {36, kFalling}, {37, kCross},
    };
    // Finds the first range whose upper end is not below the style, so the table must stay sorted:
    // 5 falls in the range up to 7, and 12 in the one up to 19. A style above 37 is Solid.
    const auto range = std::ranges::lower_bound(kRanges, style, {}, &std::pair<int, FillStyle>::first);
    return range != std::end(kRanges) ? range->second : Solid;
}

// Style 0 draws nothing, so until a record sets them there is no line, fill or marker. A fill
// leaves the size unused.
struct Attributes {
    std::uint8_t style = 0;
    std::uint8_t colour = 0;
    std::int16_t size = 1;
};

// The palette is a copy made when the header is read, so a later colour map does not change it.
// The offset is a position in the whole file, which lets the rows be read long after the record
// was passed.
struct Bitmap {
    BandShape shape;
    Palette palette;
    std::int64_t rowsOffset = 0;
};

// Searches the Device's palette, so that must be set first.
void FindBlackAndWhite(Device& source) {
    source.paletteInfo.blackIndex = PaletteNearest(kBlack, source);
    source.paletteInfo.whiteIndex = PaletteNearest(kWhite, source);
}

// A bitmap cut short keeps the rows that it holds.
class WpgBitmapReader final : public RowReader {
public:
    WpgBitmapReader(Stream& stream, const BandShape& shape)
        : RowReader{CutFile::Kept}, stream_{stream}, rows_{shape.width, shape.bits} {}

private:
    // The decoder keeps the last row and the repeats still owed, so rows must be asked for in
    // order from the top.
    Status ReadRow(const MutableBand& band, int row) override { return rows_.Decode(stream_, band.Row(row)); }

    Stream& stream_;
    WpgRowDecoder rows_;
};

// Makes the bitmap the whole picture.
Status OpenBitmap(Device& source, const Bitmap& bitmap, std::uint16_t pitchX, std::uint16_t pitchY) {
    source.flags = {};
    QV_TRY(source.opStream->Clear());
    QV_TRY(DescribeRaster(source, bitmap.shape.width, bitmap.shape.rows, bitmap.shape.bits));
    source.pitchX = pitchX;
    source.pitchY = pitchY;
    SetPalette(source, bitmap.palette, kMappedPalette);
    FindBlackAndWhite(source);
    source.driverState = std::make_unique<WpgBitmapReader>(*source.stream, bitmap.shape);
    // From Finish the stream stands well past the rows, so it is put back to where they begin.
    return source.stream->Seek(bitmap.rowsOffset);
}

class WpgParser {
public:
    // Colour indexes the palette with any byte unchecked, so it must come with 256 entries.
    WpgParser(Device& source, Palette palette) : source_{source}, out_{source}, palette_{std::move(palette)} {}

    Status Parse();

private:
    void Interpret(Record record, FieldReader& in);
    void Draw(Record record, FieldReader& in);
    Status Finish();
    Status FinishCut(Status ending);

    Rgb Colour(std::uint8_t index);
    void ReadColourMap(FieldReader& in);
    void ReadFillAttributes(FieldReader& in);
    void ReadTextAttributes(FieldReader& in);
    bool UseLinePen();
    bool UseShapePens();

    void DrawMarkers(const Points& points);
    void DrawEllipse(FieldReader& in);
    void DrawText(FieldReader& in);

    Status ReadBitmapHeader(FieldReader& in, Bitmap& bitmap) const;
    Status OpenWholeBitmap(FieldReader& file);
    Status DrawPlacedBitmap(FieldReader& file, std::int64_t end);

    Device& source_;
    Emitter out_;
    Palette palette_;
    std::size_t coloursInUse_ = 0;  // The entries up to the last one that was defined or used.
    bool hasColourMap_ = false;
    // The colour that the background fill style stands for.
    std::uint8_t whiteIndex_ = 15;
    Attributes fill_;
    Attributes line_;
    Attributes marker_;
    std::uint8_t textColour_ = 0;
    // Counts drawing records, visible or not, so that Finish can tell a lone bitmap from a
    // drawing.
    int objects_ = 0;
    std::optional<Bitmap> uprightBitmap_;  // The last one placed.
};

Status WpgParser::Parse() {
    FieldReader file{*source_.stream};
    bool skipping = false;
    for (;;) {
        QV_TRY(out_.Checkpoint());
        const Record record{file.U8()};
        const std::uint32_t length = WpgReadLength(file);
        if (!file.Ok())
            return FinishCut(file.Result());
        // Nothing inside a skipped block is interpreted, not even an End record. The first
        // EndSkipped closes the block.
        if (skipping) {
            file.Skip(length);
            skipping = record != Record::EndSkipped;
            continue;
        }
        switch (record) {
        case Record::BeginSkipped: skipping = true; break;
        case Record::End: return Finish();
        // This bitmap is the whole picture, so whatever follows it is not read.
        case Record::Bitmap: return OpenWholeBitmap(file);
        case Record::PlacedBitmap:
            // The end is worked out before anything of the record is read, and so does not depend
            // on how many bytes the rows take.
            if (const Status ending = DrawPlacedBitmap(file, file.Position() + length); ending != Status::Ok) {
                uprightBitmap_.reset();  // The picture is as much of it as was drawn.
                return FinishCut(ending);
            }
            break;
        default:
            // The record is taken whole and parsed from its own buffer, so a handler that reads
            // too little or too much cannot put the loop out of step with the next record.
            const ByteVector data = file.ReadVector(length);
            FieldReader in{data};
            Interpret(record, in);
        }
    }
}

void WpgParser::Interpret(Record record, FieldReader& in) {
    switch (record) {
    case Record::Start:
        in.Skip(2);  // The version and flags.
        source_.width = in.U16();
        source_.height = in.U16();
        break;
    case Record::FillAttributes: ReadFillAttributes(in); break;
    // Braces evaluate their items from left to right, so the fields are read in file order.
    // Parentheses would not promise that.
    case Record::LineAttributes: line_ = {in.U8(), in.U8(), in.I16()}; break;
    case Record::MarkerAttributes: marker_ = {in.U8(), in.U8(), in.I16()}; break;
    case Record::TextAttributes: ReadTextAttributes(in); break;
    case Record::ColourMap: ReadColourMap(in); break;
    case Record::OutputAttributes: whiteIndex_ = in.U8(); break;
    default: Draw(record, in);
    }
}

// A case that breaks counts as an object even when its pens show nothing; a record that is not a
// drawing returns uncounted.
void WpgParser::Draw(Record record, FieldReader& in) {
    switch (record) {
    case Record::Polymarker: DrawMarkers(ReadPoints(in, in.U16())); break;
    case Record::Line:
        if (const Points ends = ReadPoints(in, 2); ends.size() == 2 && UseLinePen())
            out_.Line(ends[0], ends[1]);
        break;
    case Record::Polyline:
        if (UseLinePen())
            out_.Polyline(ReadPoints(in, in.U16()));
        break;
    case Record::Rectangle:
        // The second pair is a width and a height, not a corner: (100, 200) with 50 and 30 gives
        // the opposite corner (150, 230).
        if (const Points box = ReadPoints(in, 2); box.size() == 2 && UseShapePens())
            out_.Polygon(RectangleOutline(box[0], Moved(box[0], box[1].x, box[1].y)));
        break;
    case Record::Polygon:
        if (UseShapePens())
            out_.Polygon(ReadPoints(in, in.U16()));
        break;
    case Record::Ellipse: DrawEllipse(in); break;
    case Record::Text: DrawText(in); break;
    case Record::StyledText: break;
    default: return;
    }
    ++objects_;
}

// The data ends before the end record.
Status WpgParser::FinishCut(Status ending) {
    // Once both checks pass, a cut drawing is finished like a whole one, with the same palette and
    // area.
    QV_TRY(ForgiveEnd(ending));
    QV_TRY(KeepCutDrawing(source_, out_.HasMarked(), Status::WrongFlavour));
    return Finish();
}

Status WpgParser::Finish() {
    // A placed bitmap's own resolution is passed over when it is drawn, so a fixed pitch of 300
    // dpi is used.
    if (objects_ == 1 && uprightBitmap_)
        return OpenBitmap(source_, *uprightBitmap_, kPitch300Dpi, kPitch300Dpi);
    // Shrinks the palette to a power of two that suits the colours in use. This has to wait for
    // the end, as a later record may use a higher index.
    if (hasColourMap_)
        palette_.resize(std::size_t{1} << PaletteDepth(coloursInUse_));
    SetDrawingPalette(source_, palette_, 0, 0);
    if (hasColourMap_)
        source_.paletteInfo.flags = kMappedPalette;
    FindBlackAndWhite(source_);
    QV_TRY(SetDrawingArea(source_, 0, 0, source_.width, source_.height));
    return out_.Finish();
}

Rgb WpgParser::Colour(std::uint8_t index) {
    // The sum is an int, so index 255 gives 256 rather than wrapping to 0.
    coloursInUse_ = std::max<std::size_t>(coloursInUse_, index + 1);
    return palette_[index];
}

void WpgParser::ReadColourMap(FieldReader& in) {
    const std::size_t start = in.U16();
    const std::size_t count = in.U16();
    if (count > kColourCount || start >= kColourCount)
        return;
    // A map that runs past the last entry is clipped: a start of 250 with a count of 20 reads 6
    // colours.
    const Palette colours = ReadPalette(in, std::min(count, kColourCount - start), ColourLayout::Rgb);
    std::ranges::copy(colours, &palette_[start]);
    coloursInUse_ = std::max(coloursInUse_, start + colours.size());
    hasColourMap_ = true;
}

void WpgParser::ReadFillAttributes(FieldReader& in) {
    constexpr std::uint8_t kSolid = 1;
    constexpr std::uint8_t kBackground = 255;
    fill_ = {in.U8(), in.U8()};
    // The white index is taken as it stands now, so a later OutputAttributes record does not alter
    // this fill.
    if (fill_.style == kBackground)
        fill_ = {kSolid, whiteIndex_};
}

void WpgParser::ReadTextAttributes(FieldReader& in) {
    using H = HorizontalAlign;
    using V = VerticalAlign;
    constexpr H kHorizontal[] = {H::Left, H::Centre, H::Right};
    constexpr V kVertical[] = {V::Bottom, V::Middle, V::Bottom, V::Bottom, V::Top};
    constexpr int kCourierFace = 0x0D50;
    constexpr int kHelveticaFace = 0x1150;

    out_.Set(op::CharSize{in.I16(), in.I16()});
    in.Skip(10);
    const int face = in.U16();
    // Any face other than the two known numbers is drawn in Times.
    out_.Set(op::SelectFont{face == kCourierFace ? kCourier : face == kHelveticaFace ? kHelvetica : kTimes});
    in.Skip(1);
    out_.Set(op::TextAlign{ElementOr(kHorizontal, in.U8(), H::Left), ElementOr(kVertical, in.U8(), V::Bottom)});
    // Kept as an index and looked up when text is drawn, so a colour map that comes in between
    // takes effect.
    textColour_ = in.U8();
    out_.Set(op::TextAngle{AngleFromDegrees(in.I16())});
}

// False when there is nothing to see.
bool WpgParser::UseLinePen() {
    if (line_.style == 0)
        return false;
    out_.Set(op::LineColor{Colour(line_.colour)});
    out_.Set(op::LineStyle{ElementOr(kLineStyles, line_.style, kSolidLine)});
    out_.Set(op::LineWidth{line_.size});
    return true;
}

// A shape without a line is outlined in its fill colour, one unit wide. With a line but no fill it
// is still drawn, as fill style 0 is Hollow; with neither, the caller draws nothing.
bool WpgParser::UseShapePens() {
    if (!UseLinePen()) {
        if (fill_.style == 0)
            return false;
        out_.Set(op::LineColor{Colour(fill_.colour)});
        out_.Set(op::LineWidth{1});
    }
    out_.Set(op::FillColor{Colour(fill_.colour)});
    out_.Set(op::FillStyle{FillStyleOf(fill_.style)});
    return true;
}

void WpgParser::DrawMarkers(const Points& points) {
    if (marker_.style == 0)
        return;
    out_.Set(op::LineColor{Colour(marker_.colour)});
    out_.Set(op::MarkerSize{marker_.size});
    for (const Point point : points) {
        out_.MoveTo(point);
        out_.Emit(op::Marker{ElementOr<std::int16_t>(kMarkerTypes, marker_.style, 1), marker_.colour});
    }
}

void WpgParser::DrawEllipse(FieldReader& in) {
    constexpr int kPie = 0x01;
    constexpr int kChord = 0x02;
    const Point centre = ReadPoint(in);
    const Point radii = ReadPoint(in);
    const Angle rotation = AngleFromDegrees(in.I16());
    const int start = in.I16();
    const int end = in.I16();
    if (!in.Ok() || !UseShapePens())
        return;
    // Read after the Ok test, so a record that stops short of this byte is still drawn.
    const int closure = in.U8();
    const auto atLeastOne = [](std::int16_t radius) { return radius == 0 ? std::int16_t{1} : radius; };
    const op::Arc arc{rotation,           0, AngleFromDegrees(start), AngleFromDegrees(end), atLeastOne(radii.x),
                      atLeastOne(radii.y)};
    // The whole ellipse is recognised by its degrees as the file gives them, before they are
    // compared as angles below.
    if (start == 0 && end == 360)
        return out_.Emit(op::ArcClosed{rotation, 0, arc.rx, arc.ry, centre});
    out_.MoveTo(centre);
    // The pie bit wins when both are set. A chord is a pie whose apex lies on the arc's own
    // starting point: one straight side has no length, and the other joins the two ends.
    if ((closure & kPie) != 0)
        out_.Emit(op::Pie{arc, centre});
    else if ((closure & kChord) != 0 || arc.start == arc.end)
        out_.Emit(op::Pie{arc, PointOnArc(arc, centre, arc.start, YAxis::Up)});
    else
        out_.Emit(arc);
}

void WpgParser::DrawText(FieldReader& in) {
    const std::size_t length = in.U16();
    out_.Set(op::LineColor{Colour(textColour_)});
    out_.Set(op::FillColor{Colour(textColour_)});
    // The position lies between the length and the characters, so it must be read before the text
    // is taken.
    out_.MoveTo(ReadPoint(in));
    out_.Text(TakeText(in, length));
}

// Leaves the reader at the two words of resolution that precede the rows.
Status WpgParser::ReadBitmapHeader(FieldReader& in, Bitmap& bitmap) const {
    BandShape& shape = bitmap.shape;
    shape.width = in.U16();
    shape.rows = in.U16();
    shape.bits = in.U16() & 0xFF;
    QV_TRY(in.Result());
    // Accepts depths that are powers of two, so 0 and 3 are Corrupt. The limit also keeps the copy
    // below within the palette.
    if (shape.bits > kMaxPaletteDepth || !std::has_single_bit<unsigned>(shape.bits))
        return Status::Corrupt;
    // One-bit bitmaps ignore the colour map: 0 is black and 1 is white. Others take the first
    // entries of the current palette, 16 of them for 4 bits.
    bitmap.palette =
        shape.bits == 1 ? Palette{kBlack, kWhite} : Palette(&palette_[0], &palette_[0] + (1 << shape.bits));
    bitmap.rowsOffset = in.Position() + 4;
    return CheckRasterSize(shape.width, shape.rows, shape.bits, BandForm::Packed);
}

Status WpgParser::OpenWholeBitmap(FieldReader& file) {
    Bitmap bitmap;
    QV_TRY(ReadBitmapHeader(file, bitmap));
    const std::uint16_t pitchX = WpgPitch(file.U16());
    const std::uint16_t pitchY = WpgPitch(file.U16());
    QV_TRY(file.Result());
    return OpenBitmap(source_, bitmap, pitchX, pitchY);
}

Status WpgParser::DrawPlacedBitmap(FieldReader& file, std::int64_t end) {
    const bool isRotated = file.U16() != 0;
    const Point corners[] = {ReadPoint(file), ReadPoint(file)};
    Bitmap bitmap;
    QV_TRY(ReadBitmapHeader(file, bitmap));
    ++objects_;
    // The rotation is not applied: the bitmap goes into its box upright, after a warning. Since it
    // is not remembered, Finish keeps such a picture as a drawing.
    if (isRotated)
        DeviceWarn(source_, Warning::WpgRotatedRaster);
    else
        uprightBitmap_ = bitmap;

    // Bands count their rows from the top of the picture.
    const Rect box = BoundsOf(corners);
    source_.flags.Set(DeviceFlag::HasImages);
    // The file's y runs up, so the box's largest y is its top edge: in a picture 1000 high, 800
    // becomes row 200.
    const ImageFit fit = PlaceImage(out_, source_, bitmap.shape, MakePoint(box.left, source_.height - box.bottom),
                                    box.Width(), box.Height());
    out_.Emit(op::Palette{bitmap.palette});
    // Keeps Finish from cutting the palette below the indices that the bitmap may hold.
    coloursInUse_ = std::max(coloursInUse_, bitmap.palette.size());

    // Bounds the decoder to this record, so damaged runs cannot take bytes from the next one. The
    // length is held at 0 when the header itself runs past the record's end.
    WindowStream data{*source_.stream, bitmap.rowsOffset, std::max<std::int64_t>(end - bitmap.rowsOffset, 0)};
    WpgRowDecoder rows{bitmap.shape.width, bitmap.shape.bits};
    const Status ending = EmitImageRead(out_, source_, bitmap.shape, fit, [&](const MutableBand& band, int row) {
        return rows.Decode(data, band.Row(row));
    });
    // Moves on to the next record even when the rows used fewer bytes than the record holds.
    file.Seek(end);
    return FirstError(out_.Result(), ending);
}

Status Wpg1Read(Device& source) {
    ByteVector triples;
    QV_TRY(ResLoad(source.resources, kWpgDefaultPaletteId, triples));
    Palette palette = PaletteFromBytes(triples);
    // The colour map and the pens address entries by byte, so there must be 256 whatever the
    // resource holds.
    palette.resize(kColourCount);
    DescribeDrawing(source, kWpgCaps, YAxis::Up, kPitch300Dpi);
    FontAdd(source, "Courier", kCourier);
    FontAdd(source, "Helvetica", kHelvetica);
    FontAdd(source, "Times", kTimes);
    return WpgParser{source, std::move(palette)}.Parse();
}

}  // namespace

Status WpgOpen(Device& source) {
    FieldReader in{*source.stream};
    const std::uint32_t magic = in.U32();
    const std::uint32_t firstRecord = in.U32();
    const std::uint8_t product = in.U8();
    const std::uint8_t fileType = in.U8();
    const std::uint8_t version = in.U8();
    in.Seek(kFileHeaderSize);
    if (!in.Ok() || magic != kWpgMagic)
        return Status::WrongFlavour;
    // An offset that points inside the header is moved to just after it.
    QV_TRY(source.stream->Seek(std::max(firstRecord, kFileHeaderSize)));
    // Any version but 2 is read as version 1, without a look at the product or file type.
    if (version != 2)
        return Wpg1Read(source);
    return product == kWordPerfectProduct && fileType == kGraphicsFileType ? Wpg2Read(source) : Status::Corrupt;
}

}  // namespace qv
