// WordPerfect graphics of version 2: polylines, curves, ellipses, bitmaps and lines of text. Other records are skipped.

#include "readers/metafile/wpg/wpg2.h"

#include "base/indexed_file.h"
#include "raster/colour.h"
#include "readers/metafile/drawing.h"
#include "readers/metafile/wpg/rows.h"
#include "readers/raster/row_reader.h"

namespace qv {
namespace {

// Handed to DescribeDrawing by Wpg2Read as the operations that a drawing read here may use. A new
// kind of operation emitted by Wpg2Parser needs its entry here too.
constexpr Cap kWpg2Caps[] = {
    {Gop::LineColor}, {Gop::LineWidth},  {Gop::FillColor}, {Gop::BkColor}, {Gop::FillStyle}, {Gop::EdgeVisible},
    {Gop::Polygon},   {Gop::Polyline},   {Gop::Arc},       {Gop::Pie},     {Gop::ArcClosed}, {Gop::PathBegin},
    {Gop::Bezier},    {Gop::PathEnd},    {Gop::MoveTo},    {Gop::LineTo},  {Gop::Text},      {Gop::SelectFont},
    {Gop::CharSize},  {Gop::PixmapBand}, {Gop::PixelSize}, {Gop::Palette},
};

// Values are compared straight with the type byte of each record. The underlying type is fixed, so
// a byte without a name here is still a valid Record and reaches the default case of Interpret.
enum class Record : std::uint8_t {
    Start = 1,
    Palette = 12,
    BitmapData = 14,
    TextData = 15,
    End = 16,
    Polyline = 21,
    Polyspline = 22,
    Polycurve = 23,
    Rectangle = 24,
    Arc = 25,
    CompoundPolygon = 26,
    Bitmap = 27,
    TextLine = 28,
    TextBlock = 29,
    TextPath = 30,
    Chart = 31,
    BrushForeColour = 49,
    BrushPattern = 53,
    HorizontalLine = 54,
    VerticalLine = 55,
};

// Records that draw, but not in a way that this reader knows.
constexpr Record kUndrawnRecords[] = {Record::Rectangle, Record::CompoundPolygon, Record::TextBlock,   Record::TextPath,
                                      Record::Chart,     Record::HorizontalLine,  Record::VerticalLine};

constexpr std::int16_t kTimes = 3;
constexpr int kTextPoints = 12;
constexpr int kPointsPerInch = 72;
constexpr int kTrueColour = 24;
// A band's true-colour cell is one byte wider than the stored triple, which is why such bitmaps
// need the detour through ToCells.
constexpr std::size_t kDirectCellBytes = 4;

enum class ObjectFlag : std::uint16_t {
    Taper = 0x0001,
    Translate = 0x0002,
    Skew = 0x0004,
    Scale = 0x0008,
    Rotate = 0x0010,
    HasId = 0x0020,
    HasLock = 0x0080,
    Filled = 0x2000,
    Closed = 0x4000,
    Outlined = 0x8000,
};

constexpr int kFractionBits = 16;
// The same marker bit serves two fields: the object id in ReadObject and the long form of lengths
// in WpgReadLength.
constexpr unsigned kSecondWordFollows = 0x8000;

// The coefficients have 16 bits of fraction.
struct Object {
    Flags<ObjectFlag> flags;
    // The defaults make the identity transform, so an object record without scale, rotation, skew
    // or translation leaves its points as they are.
    std::int64_t xFromX = 1 << kFractionBits;
    std::int64_t yFromY = 1 << kFractionBits;
    std::int64_t xFromY = 0;
    std::int64_t yFromX = 0;
    std::int64_t moveX = 0;
    std::int64_t moveY = 0;

    // Products are summed in 64 bits and shifted down once at the end, so fractions of the
    // separate terms still add up. With xFromX = 0x18000, which is 1.5, and the other terms 0, x =
    // 10 gives 983040 >> 16 = 15. The shift rounds towards minus infinity.
    Point Map(Point point) const {
        return MakePoint((point.x * xFromX + point.y * xFromY + moveX) >> kFractionBits,
                         (point.y * yFromY + point.x * yFromX + moveY) >> kFractionBits);
    }
};

// The fraction is stored before the whole part. A fraction of 0x8000 followed by 2 gives 0x28000,
// which is 2.5 at 16 bits of fraction, the same scale as the products in Object::Map.
std::int64_t ReadTranslation(FieldReader& in) {
    const std::int64_t fraction = in.U16();
    return fraction + (std::int64_t{in.I32()} << kFractionBits);
}

// Reads the head that precedes an object's own data. The optional fields follow one another
// without tags, so each must be consumed exactly when its flag is set, and in this order, which is
// not the order of the flag bits. One field missed would shift all that the caller reads next.
Object ReadObject(FieldReader& in) {
    using enum ObjectFlag;
    Object object{.flags = Flags<ObjectFlag>::FromBits(in.U16())};
    if (object.flags.Has(HasLock))
        in.Skip(2);
    // The id is one word, or two when the top bit of the first is set. The test itself consumes
    // the first word, and does so only if the HasId flag is there.
    if (object.flags.Has(HasId) && (in.U16() & kSecondWordFollows) != 0)
        in.Skip(2);
    if (object.flags.Has(Rotate))
        in.Skip(4);  // The angle, which the coefficients repeat.
    // Rotation brings all four coefficients, scaling only the first pair and skewing only the
    // second. A pair that is absent keeps its identity value.
    if (object.flags.HasAny({Rotate, Scale})) {
        object.xFromX = in.I32();
        object.yFromY = in.I32();
    }
    if (object.flags.HasAny({Rotate, Skew})) {
        object.xFromY = in.I32();
        object.yFromX = in.I32();
    }
    if (object.flags.Has(Translate)) {
        object.moveX = ReadTranslation(in);
        object.moveY = ReadTranslation(in);
    }
    if (object.flags.Has(Taper))
        in.Skip(8);
    return object;
}

// A bitmap's depth by the code that stores it; 0 for a code that is not known.
int BitmapDepth(int code) {
    constexpr std::pair<int, int> kDepths[] = {{1, 1}, {2, 2}, {3, 4}, {4, 8}, {8, kTrueColour}};
    const auto known = std::ranges::find(kDepths, code, &std::pair<int, int>::first);
    return known != std::end(kDepths) ? known->second : 0;
}

// Stored red first; a band's cells are blue first.
void ToCells(Bytes triples, MutableBytes cells) {
    // Stops at whichever buffer runs out first. Pixel 1 takes bytes 3 to 5 of the triples and
    // writes them in reverse to bytes 4 to 6 of the cells; byte 7 is left untouched.
    for (std::size_t pixel = 0; 3 * pixel + 2 < triples.size() && kDirectCellBytes * pixel + 2 < cells.size();
         ++pixel) {
        cells[kDirectCellBytes * pixel] = triples[3 * pixel + 2];
        cells[kDirectCellBytes * pixel + 1] = triples[3 * pixel + 1];
        cells[kDirectCellBytes * pixel + 2] = triples[3 * pixel];
    }
}

struct Wpg2Bitmap {
    BandShape shape;  // Of the band, whose cells are 4 bytes deep where the bitmap's pixels are 3.
    // Bits per pixel as stored, 24 for true colour, whereas shape.bits is then 32. RowBytes here
    // therefore differs from shape.RowBytes().
    int depth = 0;
    Wpg2RowDecoder::Coding coding{};
    Palette palette;  // None for true colour.
    ByteVector data;
    Rect box;
    Point unitsPerInch;
    bool upright = true;

    // Length of a decoded row before any widening to cells. Ten pixels of 1 bit take 2 bytes, and
    // five of 24 bits take 15. The leading size_t keeps the product out of int arithmetic.
    std::size_t RowBytes() const { return DivideRoundingUp(std::size_t{1} * shape.width * depth, 8); }
};

// Fills band rows from a bitmap's data; rows that the data does not hold stay blank.
class Wpg2Rows {
public:
    // An empty palette is what marks true colour, so the bitmap's palette must be settled before
    // this is built. Only true colour needs the intermediate row of triples.
    explicit Wpg2Rows(const Wpg2Bitmap& bitmap)
        : rows_{bitmap.data, bitmap.RowBytes(), bitmap.coding},
          direct_{bitmap.palette.empty()},
          triples_(direct_ ? bitmap.RowBytes() : 0) {}

    // False when the runs cannot be decoded at all. Each row is decoded and thrown away: kept, the pixels could take
    // far more room than the runs.
    static bool CanDecode(const Wpg2Bitmap& bitmap) {
        // Works on a decoder of its own, so the one that later draws the bitmap still starts at
        // the first row.
        Wpg2Rows trial{bitmap};
        ByteVector discarded(bitmap.shape.RowBytes());
        Status status = Status::Ok;
        for (int row = 0; row < bitmap.shape.rows && status == Status::Ok; ++row)
            status = trial.Decode(discarded);
        // Statuses other than Corrupt end the trial but let the bitmap pass.
        return status != Status::Corrupt;
    }

    // The decoder is given no row number and simply goes on from where it stopped. Callers must
    // ask for each row once, from the first downwards.
    Status Fill(MutableBytes cells) { return ForgiveEnd(Decode(cells)); }

private:
    Status Decode(MutableBytes cells) {
        if (!direct_)
            return rows_.Decode(cells);
        const Status status = rows_.Decode(triples_);
        ToCells(triples_, cells);
        return status;
    }

    Wpg2RowDecoder rows_;
    bool direct_;
    ByteVector triples_;
};

// A bitmap that is the whole picture.
class Wpg2BitmapReader final : public RowReader {
public:
    // rows_ is built from the member bitmap_, not from the parameter, which has been moved from by
    // then. This relies on bitmap_ being declared before rows_.
    explicit Wpg2BitmapReader(Wpg2Bitmap bitmap) : bitmap_{std::move(bitmap)}, rows_{bitmap_} {}

private:
    Status ReadRow(const MutableBand& band, int row) override { return rows_.Fill(band.Row(row)); }

    Wpg2Bitmap bitmap_;
    Wpg2Rows rows_;
};

// Turns the device from a drawing into a raster. What was described or emitted for the drawing so
// far is dropped: the flags and the operation stream are cleared before the raster is described.
Status OpenWholeBitmap(Device& source, Wpg2Bitmap bitmap) {
    source.flags = {};
    QV_TRY(source.opStream->Clear());
    QV_TRY(DescribeRaster(source, bitmap.shape.width, bitmap.shape.rows, bitmap.shape.bits));
    source.pitchX = WpgPitch(bitmap.unitsPerInch.x);
    source.pitchY = WpgPitch(bitmap.unitsPerInch.y);
    if (!bitmap.palette.empty()) {
        // The palette must be in place before the nearest entries to black and white are looked up
        // in it.
        SetPalette(source, bitmap.palette, {PaletteFlag::Indexed, PaletteFlag::Custom});
        source.paletteInfo.blackIndex = PaletteNearest(kBlack, source);
        source.paletteInfo.whiteIndex = PaletteNearest(kWhite, source);
    }
    // Comes last because the bitmap is moved into the reader; shape, resolution and palette are
    // read from it above.
    source.driverState = std::make_unique<Wpg2BitmapReader>(std::move(bitmap));
    return Status::Ok;
}

// Walks the records once and keeps state between them: brush and palette records change what later
// objects use, and a bitmap or text line only leaves a place that the data record after it takes
// up. Figures are emitted as they come, but a first upright bitmap is held back, since a file
// holding nothing else is opened as a raster and not as a drawing.
class Wpg2Parser {
public:
    Wpg2Parser(Device& source, Palette palette) : source_{source}, out_{source}, palette_{std::move(palette)} {}

    Status Parse();

private:
    void Interpret(Record record, FieldReader& in);
    void ReadStart(FieldReader& in);
    void ReadBrushColour(FieldReader& in);
    Point ReadPosition(FieldReader& in) const;
    Points ReadMappedPoints(FieldReader& in, const Object& object, std::size_t count) const;
    bool IsFilled(const Object& object) const { return object.flags.Has(ObjectFlag::Filled) && !hollowBrush_; }
    void UseBrush(const Object& object, Rgb edgeColour = kBlack);
    void DrawPolyline(const Object& object, FieldReader& in);
    void DrawPolycurve(const Object& object, FieldReader& in);
    void DrawEllipse(Object object, FieldReader& in);
    void ReadPalette(FieldReader& in);
    void PlaceBitmap(const Object& object, FieldReader& in);
    bool DrawBitmap(FieldReader& in);
    void EmitHeldBack();
    void EmitBitmap(const Wpg2Bitmap& bitmap);
    void PlaceText(const Object& object, FieldReader& in);
    bool DrawText(FieldReader& in);

    Device& source_;
    Emitter out_;
    bool started_ = false;
    // Set by ReadStart; decides the size of every position read from then on.
    bool doublePrecision_ = false;
    Rgb brushColour_;
    bool hollowBrush_ = false;
    Palette palette_;  // Of bitmaps.
    // While false, bitmaps of 1 bit are black and white and do not use palette_.
    bool hasPalette_ = false;
    std::optional<Wpg2Bitmap> placed_;  // A bitmap whose data comes next.
    std::optional<Wpg2Bitmap> first_;   // The first bitmap drawn, which may be the whole picture.
    bool firstHeldBack_ = false;        // It is, unless something else is drawn.
    std::optional<Point> textPlace_;    // Of the line whose text comes next.
    // Counts figures when their record is met, but bitmaps and text only when their data has been
    // accepted. Together with first_ it tells whether a bitmap stands alone.
    int objects_ = 0;
    bool undrawn_ = false;  // Something that this reader cannot draw.
};

// The loop ends only when a read fails, which is also how the plain end of the stream shows. The
// end record does not stop it; it only sets ended, which a later record clears again.
Status Wpg2Parser::Parse() {
    FieldReader file{*source_.stream};
    bool ended = false;  // The last record read is the end record.
    for (;;) {
        QV_TRY(out_.Checkpoint());
        file.Skip(1);  // The class.
        const Record record{file.U8()};
        // The count is not used, but it has a variable length and must be read to reach the length
        // of the data.
        WpgReadLength(file);  // How many records extend this one.
        const ByteVector data = file.ReadVector(WpgReadLength(file));
        if (!file.Ok())
            break;
        ended = record == Record::End;
        // Each record gets a reader over its own bytes, so an interpreter that reads too little or
        // too much cannot displace the next record.
        FieldReader in{data};
        Interpret(record, in);
    }
    QV_TRY(ForgiveEnd(file.Result()));
    // A picture without a start record has no drawing area. One with no objects is accepted as
    // empty, unless something was met that could not be drawn.
    if (!started_ || (objects_ == 0 && undrawn_))
        return Status::Corrupt;
    if (!ended)
        QV_TRY(KeepCutDrawing(source_, out_.HasMarked()));
    // With one object and first_ set, that object must be the bitmap, as each accepted bitmap is
    // counted. A rotated or skewed one stays a drawing, where it has a box.
    if (objects_ == 1 && first_ && first_->upright)
        return OpenWholeBitmap(source_, *std::move(first_));
    EmitHeldBack();
    return out_.Finish();
}

// Figures call EmitHeldBack before drawing, so that a bitmap met earlier lies beneath them. Bitmap
// and TextLine draw nothing by themselves, and so neither count as objects nor release the held
// bitmap.
void Wpg2Parser::Interpret(Record record, FieldReader& in) {
    constexpr int kHollowPattern = 1;
    switch (record) {
    case Record::Start: return ReadStart(in);
    case Record::Polyline:
    case Record::Polyspline:
        ++objects_;
        EmitHeldBack();
        return DrawPolyline(ReadObject(in), in);
    case Record::Polycurve:
        ++objects_;
        EmitHeldBack();
        return DrawPolycurve(ReadObject(in), in);
    case Record::Arc:
        ++objects_;
        EmitHeldBack();
        return DrawEllipse(ReadObject(in), in);
    case Record::BrushForeColour: return ReadBrushColour(in);
    case Record::BrushPattern: hollowBrush_ = in.U16() == kHollowPattern; return;
    case Record::Palette: return ReadPalette(in);
    case Record::Bitmap: return PlaceBitmap(ReadObject(in), in);
    case Record::TextLine: return PlaceText(ReadObject(in), in);
    case Record::BitmapData:
    case Record::TextData: {
        EmitHeldBack();
        const bool drawn = record == Record::BitmapData ? DrawBitmap(in) : DrawText(in);
        // Data that is refused is remembered as undrawn, which matters in Parse only if no object
        // is drawn at all.
        drawn ? ++objects_ : undrawn_ = true;
        return;
    }
    default: undrawn_ = undrawn_ || std::ranges::find(kUndrawnRecords, record) != std::end(kUndrawnRecords);
    }
}

void Wpg2Parser::ReadStart(FieldReader& in) {
    const int unitsX = in.U16();
    const int unitsY = in.U16();
    // An axis without a resolution borrows that of the other. If both are 0, WpgPitch supplies the
    // default.
    source_.pitchX = WpgPitch(unitsX != 0 ? unitsX : unitsY);
    source_.pitchY = WpgPitch(unitsY != 0 ? unitsY : unitsX);
    // Must be known before the positions below are read, and it also sets the size of the
    // viewport: four coordinates of 4 or 2 bytes.
    doublePrecision_ = in.U8() == 1;
    in.Skip(doublePrecision_ ? 16 : 8);  // The viewport.
    const Point from = ReadPosition(in);
    const Point to = ReadPosition(in);
    out_.Keep(SetDrawingArea(source_, from.x, from.y, to.x - from.x, to.y - from.y));
    started_ = true;
}

// A gradient becomes the mean of its colours.
void Wpg2Parser::ReadBrushColour(FieldReader& in) {
    // A first byte of 0 means one colour with no count before it; otherwise a word gives the
    // number of colours.
    const std::size_t count = in.U8() == 0 ? 1 : in.U16();
    // Leaves the former brush colour in place, and keeps the mean from dividing by zero.
    if (count == 0 || in.Remaining() < 4 * count)
        return;
    std::array<std::size_t, 4> sums{};  // Red, green, blue, transparency.
    for (std::size_t i = 0; i < 4 * count; ++i)
        sums[i % 4] += in.U8();
    // Two colours with red 100 and 201 give 301 / 2 = 150. A mean of bytes is at most 255, so the
    // cast loses nothing but the fraction.
    const auto mean = [&](int channel) { return static_cast<std::uint8_t>(sums[channel] / count); };
    brushColour_ = {mean(0), mean(1), mean(2)};
}

// In double precision a coordinate has 16 bits of fraction, which are dropped: 0x00058000 becomes
// 5. The braces matter, as they guarantee that x is read before y.
Point Wpg2Parser::ReadPosition(FieldReader& in) const {
    return doublePrecision_ ? Point{static_cast<std::int16_t>(in.I32() >> kFractionBits),
                                    static_cast<std::int16_t>(in.I32() >> kFractionBits)}
                            : ReadPoint(in);
}

Points Wpg2Parser::ReadMappedPoints(FieldReader& in, const Object& object, std::size_t count) const {
    // The count from the file is cut to the positions that the rest of the record can hold, so a
    // false count cannot ask for a huge vector. Double precision doubles the stored size of a
    // position.
    Points points(std::min(count, in.Remaining() / (sizeof(Point) * (doublePrecision_ ? 2 : 1))));
    for (Point& point : points)
        point = object.Map(ReadPosition(in));
    return points;
}

// Sets every attribute that a figure depends on, because the figure or text before it may have
// left others behind.
void Wpg2Parser::UseBrush(const Object& object, Rgb edgeColour) {
    out_.Set(op::LineColor{edgeColour});
    out_.Set(op::FillStyle{IsFilled(object) ? FillStyle::Solid : FillStyle::Hollow});
    out_.Set(op::EdgeVisible{EdgesIf(object.flags.Has(ObjectFlag::Outlined))});
    out_.Set(op::FillColor{brushColour_});
}

void Wpg2Parser::DrawPolyline(const Object& object, FieldReader& in) {
    const Points points = ReadMappedPoints(in, object, in.U16());
    const bool isClosed = object.flags.Has(ObjectFlag::Closed);
    // An open line with a filled area takes two passes: first the polygon with edges in the brush
    // colour, then the line itself in black on top.
    if (!isClosed && IsFilled(object) && object.flags.Has(ObjectFlag::Outlined)) {
        UseBrush(object, brushColour_);  // The side that closes the area must not show.
        out_.Polygon(points);
    }
    UseBrush(object);
    isClosed ? out_.Polygon(points) : out_.Polyline(points);
}

// Each node is a point between the control points of the curves that arrive at it and leave it.
void Wpg2Parser::DrawPolycurve(const Object& object, FieldReader& in) {
    constexpr std::size_t kNodeSize = 3;
    // The count is in nodes, so it is multiplied by three before the points are read. An
    // incomplete node at the end is dropped by the division below.
    const Points points = ReadMappedPoints(in, object, kNodeSize * in.U16());
    const std::size_t nodes = points.size() / kNodeSize;
    // Without this, nodes - 1 would wrap around for a closed curve.
    if (nodes == 0)
        return;
    // A curve runs from one node to the next by way of the leaving control point of the first and
    // the arriving one of the second. Joining nodes 0 and 1 uses points 1, 2, 3 and 4.
    const auto join = [&](std::size_t from, std::size_t to) {
        out_.Emit(op::Bezier{points[from * kNodeSize + 1], points[from * kNodeSize + 2], points[to * kNodeSize],
                             points[to * kNodeSize + 1]});
    };
    const bool isClosed = object.flags.Has(ObjectFlag::Closed);
    // Only an open, unfilled curve with an outline is emitted bare; the others are gathered into
    // one path.
    const bool isFigure = isClosed || IsFilled(object) || !object.flags.Has(ObjectFlag::Outlined);
    UseBrush(object);
    if (isFigure)
        out_.Emit(op::PathBegin{});
    // The closing curve goes first: it ends at node 0, where the next one begins, so the curves of
    // the path still follow one another without a break.
    if (isClosed)
        join(nodes - 1, 0);
    for (std::size_t node = 1; node < nodes; ++node)
        join(node - 1, node);
    if (isFigure)
        out_.Emit(op::PathEnd{});
}

void Wpg2Parser::DrawEllipse(Object object, FieldReader& in) {
    const Point centre = object.Map(ReadPosition(in));
    // Radii are lengths, not places, so they are mapped without the translation. The object is
    // taken by value to allow this change.
    object.moveX = object.moveY = 0;
    const Point radii = object.Map(ReadPosition(in));
    const Point start = ReadPosition(in);
    const Point end = ReadPosition(in);
    // Equal start and end points on a closed object mean a whole ellipse, the one form that is
    // emitted. The two points are only compared with each other, so they need no mapping.
    if (!in.Ok() || !object.flags.Has(ObjectFlag::Closed) || start != end)
        return;
    // A mirroring transform can make a mapped radius negative.
    const Point size = MakePoint(std::abs(radii.x), std::abs(radii.y));
    UseBrush(object);
    out_.Emit(op::ArcClosed{.rx = size.x, .ry = size.y, .centre = centre});
}

// Red, green, blue and a transparency that is not used.
void Wpg2Parser::ReadPalette(FieldReader& in) {
    const std::size_t first = in.U16();
    // Cut to the entries that the record really holds, at 4 bytes each.
    const std::size_t count = std::min<std::size_t>(in.U16(), in.Remaining() / 4);
    for (std::size_t entry = first; entry < first + count; ++entry) {
        const Rgb colour = ReadRgb(in);
        in.Skip(1);
        // Entries past the end of the palette are still read, but not stored. The palette thus
        // keeps the size given by Wpg2Read, on which DrawBitmap relies.
        if (entry < palette_.size())
            palette_[entry] = colour;
    }
    hasPalette_ = true;
}

// Its pixels come in the next record.
void Wpg2Parser::PlaceBitmap(const Object& object, FieldReader& in) {
    // The elements of a braced list are evaluated in order, so the first corner is read first.
    const Point corners[] = {object.Map(ReadPosition(in)), object.Map(ReadPosition(in))};
    // Any share of x in y or of y in x means rotation or skew. Such a bitmap is drawn unrotated in
    // the box around its two mapped corners, and a warning is given.
    Wpg2Bitmap bitmap{.box = BoundsOf(corners), .upright = object.xFromY == 0 && object.yFromX == 0};
    bitmap.unitsPerInch.x = static_cast<std::int16_t>(in.U16());
    bitmap.unitsPerInch.y = static_cast<std::int16_t>(in.U16());
    if (!bitmap.upright)
        DeviceWarn(source_, Warning::WpgRotatedRaster);
    if (in.Ok())
        placed_ = std::move(bitmap);
}

// False for a bitmap that cannot be drawn: one without a place, or of a depth or coding that is not known, or whose
// runs cannot be decoded.
bool Wpg2Parser::DrawBitmap(FieldReader& in) {
    using Coding = Wpg2RowDecoder::Coding;
    // The place is used up even if the data is then refused, so it cannot be applied to a later
    // data record.
    std::optional<Wpg2Bitmap> placed = std::exchange(placed_, std::nullopt);
    const int width = in.U16();
    const int rows = in.U16();
    const int depth = BitmapDepth(in.U8());
    const int coding = in.U8();
    // The coding is checked before it is cast to the enumeration, and the size before rows of it
    // are decoded.
    if (!placed || depth == 0 || coding > static_cast<int>(Coding::Runs) || !in.Ok() ||
        CheckRasterSize(width, rows, depth, BandForm::Packed) != Status::Ok)
        return false;
    Wpg2Bitmap& bitmap = *placed;
    bitmap.shape = {
        .bits = depth == kTrueColour ? static_cast<int>(kDirectCellBytes * 8) : depth, .width = width, .rows = rows};
    bitmap.depth = depth;
    bitmap.coding = Coding{coding};
    if (depth == 1 && !hasPalette_)
        bitmap.palette = {kBlack, kWhite};
    else if (depth != kTrueColour)
        bitmap.palette.assign(palette_.begin(), palette_.begin() + (std::ptrdiff_t{1} << depth));
    bitmap.data = in.ReadVector(in.Remaining());
    // Decided before anything is emitted or flagged, so a refused bitmap leaves no trace in the
    // drawing.
    if (!Wpg2Rows::CanDecode(bitmap))
        return false;

    source_.flags.Set(DeviceFlag::HasImages);
    // Interpret has already released a held bitmap by now, so emitting at once keeps the order of
    // the file.
    if (first_) {
        EmitBitmap(bitmap);
        return true;
    }
    first_ = std::move(bitmap);
    // Held back only if nothing was drawn before it. Otherwise it cannot be the whole picture and
    // is emitted right away.
    firstHeldBack_ = objects_ == 0 && first_->upright;
    if (!firstHeldBack_)
        EmitBitmap(*first_);
    return true;
}

// A bitmap that may be the whole picture is drawn only once something else is.
void Wpg2Parser::EmitHeldBack() {
    // The flag is cleared as it is read, so the bitmap is emitted once however many objects
    // follow.
    if (std::exchange(firstHeldBack_, false))
        EmitBitmap(*first_);
}

void Wpg2Parser::EmitBitmap(const Wpg2Bitmap& bitmap) {
    // Bands count their rows from the top of the picture.
    const Rect box = bitmap.box;
    // Mirrors the box within the drawing area, whose y axis points up. With source_.y = 100, a
    // height of 1000 and box.bottom = 300, the corner gets 100 + (1100 - 300) = 900.
    const Point corner = MakePoint(box.left, source_.y + (source_.y + source_.height - box.bottom));
    const ImageFit fit = PlaceImage(out_, source_, bitmap.shape, corner, box.Width(), box.Height());
    if (!bitmap.palette.empty())
        out_.Emit(op::Palette{bitmap.palette});
    // A new decoder, as the one used by CanDecode has already run through the rows.
    Wpg2Rows filler{bitmap};
    EmitImage(out_, source_, bitmap.shape, fit,
              [&](const MutableBand& band, int row) { return filler.Fill(band.Row(row)); });
}

void Wpg2Parser::PlaceText(const Object& object, FieldReader& in) {
    in.Skip(2);  // The flags of the text.
    const Point place = object.Map(ReadPosition(in));
    if (in.Ok())
        textPlace_ = place;
}

// On the baseline from the place of its line, in 12-point Times.
bool Wpg2Parser::DrawText(FieldReader& in) {
    const std::optional<Point> place = std::exchange(textPlace_, std::nullopt);
    std::string text{TextBeforeZero(in.Take(in.Remaining()))};
    // Removes control characters. The cast is needed where char is signed: bytes from 128 up would
    // be negative there and be removed as well.
    std::erase_if(text, [](char c) { return static_cast<std::uint8_t>(c) < ' '; });
    if (!place)
        return false;
    // Empty text counts as drawn, so it does not mark the file as holding something undrawable.
    if (text.empty())
        return true;
    if (!FontFindById(source_, kTimes))
        FontAdd(source_, "Times", kTimes);
    // Twelve points are a sixth of an inch, turned into drawing units through the pitch. Where
    // kPitchUnitsPerInch / pitchY is 1200, the result is 12 * 1200 / 72 = 200. The lower bound of
    // 1 keeps a pitch of 0 from dividing by zero.
    const int em =
        DivideRoundingUp(kTextPoints * kPitchUnitsPerInch, kPointsPerInch * std::max<int>(source_.pitchY, 1));
    out_.Set(op::SelectFont{kTimes});
    out_.Set(CharSizeOfHeight(Saturate<std::int16_t>(-em)));
    out_.Set(op::LineColor{kBlack});
    out_.Set(op::FillColor{kBlack});
    out_.MoveTo(*place);
    out_.Text(text);
    return true;
}

}  // namespace

// Lengths take 1, 3 or 5 bytes. A byte below 0xFF is the length itself; after 0xFF comes a word,
// and if its top bit is set, a second word with the low half. The bytes for 0xFF, 0x8001, 0x0002
// thus give 0x10002, or 65538.
std::uint32_t WpgReadLength(FieldReader& in) {
    constexpr unsigned kWordFollows = 0xFF;
    if (const unsigned byte = in.U8(); byte != kWordFollows)
        return byte;
    const std::uint32_t word = in.U16();
    return (word & kSecondWordFollows) != 0 ? (word & ~kSecondWordFollows) << 16 | in.U16() : word;
}

// Rounding up keeps the pitch above 0 even for very fine resolutions, and saturation caps it for
// very coarse ones. Zero and negative resolutions get the default.
std::uint16_t WpgPitch(int unitsPerInch) {
    return unitsPerInch > 0 ? Saturate<std::uint16_t>(DivideRoundingUp(kPitchUnitsPerInch, unitsPerInch))
                            : kDefaultPitch;
}

// Bitmaps without a palette of their own take the default one of version 1.
Status Wpg2Read(Device& source) {
    constexpr std::size_t kColourCount = 256;
    ByteVector triples;
    Palette palette =
        ResLoad(source.resources, kWpgDefaultPaletteId, triples) == Status::Ok ? PaletteFromBytes(triples) : Palette{};
    // Guarantees all 256 entries even if the resource could not be loaded or is shorter, so that
    // DrawBitmap can take as many as a depth needs.
    palette.resize(kColourCount);
    // The pitch given here is provisional; ReadStart replaces it with that of the file, so this
    // must come before parsing.
    DescribeDrawing(source, kWpg2Caps, YAxis::Up, kDefaultPitch);
    SetDrawingPalette(source, std::array{kBlack, kWhite}, 0, 1);
    return Wpg2Parser{source, std::move(palette)}.Parse();
}

}  // namespace qv
