// WordPerfect graphics, version 1: a header and a colour map, then either drawing records or one run-length bitmap.

#include "writers/wpg.h"

#include "base/indexed_file.h"
#include "picture/geometry.h"
#include "raster/palette.h"
#include "vector/geometry/angles.h"
#include "writers/bitmap_parts.h"
#include "writers/drawing_writer.h"

namespace qv {
namespace {

// Writes a picture as a WPG file. WpgBegin sets up fonts, palette and size, then chooses a bitmap
// or a drawing, writes the head through PutHead and leaves a driver in the Device's driverState.
// For a drawing, PlayDrawing feeds the operators to WpgPicture, which remembers the attributes and
// puts their records out just before a shape that needs them. For a bitmap, WpgBitmapWriter codes
// the rows into a single record and fills in that record's length in Close. Both drivers finish
// with the End record, so a file is complete once Close has succeeded.
constexpr std::uint16_t kDefaultPaletteResource = 136;
constexpr int kUnitsPerInch = 1200;
// Coordinates and sizes go out as signed 16-bit fields, whose limit is 32767, so the longest side
// stays a little below it.
constexpr int kLongestSide = 32000;
constexpr int kWholeTurn = 360;

enum class Record : std::uint8_t {
    FillAttributes = 0x01,
    LineAttributes = 0x02,
    MarkerAttributes = 0x03,
    Polymarker = 0x04,
    Line = 0x05,
    Polyline = 0x06,
    Polygon = 0x08,
    Ellipse = 0x09,
    Bitmap = 0x0B,
    Text = 0x0C,
    TextAttributes = 0x0D,
    ColourMap = 0x0E,
    Start = 0x0F,
    End = 0x10,
    Frame = 0x12,
};

enum class EllipseClosure { None = 0, Pie = 1, Chord = 2 };

// The same operators need a Draw in WpgPicture and a place in the PlayDrawing list of
// WpgVectorWriter, so a new one has to be added in all three.
constexpr Cap kWpgCaps[] = {
    {Gop::MoveTo},      {Gop::LineTo},         {Gop::Polygon},   {Gop::Polyline},          {Gop::TextAngle, 3},
    {Gop::CharSize},    {Gop::SelectFont},     {Gop::Text},      {Gop::TextAlign, 0x1F07}, {Gop::LineStyle},
    {Gop::EdgeVisible}, {Gop::LineColorIndex}, {Gop::LineWidth}, {Gop::FillColorIndex},    {Gop::FillStyle},
    {Gop::Arc, 6},      {Gop::Pie, 6},         {Gop::Marker},    {Gop::MarkerSize},
};

// By the operator's value; the first of each is also what an unknown value gets.
constexpr std::uint8_t kFillStyles[] = {1, 0, 11, 2, 26, 5, 10, 20, 23, 0};
// Operator value 2 gives code 7, for example, and values 3 and 4 share code 3.
constexpr std::uint8_t kLineStyles[] = {1, 2, 7, 3, 3, 4, 6, 0};
constexpr std::uint8_t kMarkerTypes[] = {3, 1, 2, 3, 5, 9, 8, 4};
// Serves for lines and fills alike: a hidden edge and the open inside of an arc.
constexpr std::uint8_t kNoStyle = 0;

// The id is the number that SelectFont carries, the name is what a Device font entry is matched
// by, and the code is what goes into the text attributes.
struct WpgFont {
    std::int16_t id;
    std::string_view name;
    std::uint16_t code;
};

// DEFAULT has to stay first, since SelectFont falls back to the first entry. It shares the code of
// Times.
constexpr WpgFont kFonts[] = {
    {-1, "DEFAULT", 0x1950}, {1, "Courier", 0x0D50}, {2, "Helvetica", 0x1150}, {3, "Times", 0x1950}};

constexpr int kLongLength = 0xFF;
constexpr int kTwoWordLength = 0x8000;

// Takes five bytes whatever the length, which lets the bitmap writer reserve the place and fill it
// in later. A length of 70000, 0x11170, becomes FF and the words 8001 and 1170; the high bit of
// the first word marks the two-word form.
void PutLongestLength(FieldWriter& out, std::int64_t length) {
    out.U8(kLongLength).U16(length >> 16 | kTwoWordLength).U16(length & UINT16_MAX);
}

// The length takes the shortest of three forms: one byte up to 254, FF and a word from 255 to
// 32766, and the five bytes of PutLongestLength from there on. The value 255 cannot stand in one
// byte, because FF announces the longer forms.
void WpgRecHeader(FieldWriter& out, Record type, std::int64_t length) {
    out.U8(static_cast<int>(type));
    if (length < kLongLength)
        out.U8(length);
    else if (length < kTwoWordLength - 1)
        out.U8(kLongLength).U16(length);
    else
        PutLongestLength(out, length);
}

// `fill` writes a record's content to the FieldWriter that it is given. Its fields are never too wide.
ByteVector Content(auto fill) {
    // The content is gathered in memory first, because the header before it needs its length.
    ByteVector content;
    FieldWriter out{content};
    fill(out);
    return content;
}

void PutRecord(FieldWriter& out, Record type, Bytes content) {
    WpgRecHeader(out, type, std::ssize(content));
    out.Write(content);
}

// Holds the drawing state between operators. The Draw methods for attributes just store a value;
// those for shapes and text write records. Several attribute changes between two shapes therefore
// cost one record at most of each kind. The current position moves on with lines and point lists,
// while ellipses leave it alone.
class WpgPicture {
public:
    // Both colours start as black, so FindBlackAndWhite must have run on the destination before.
    // The fill colour copies the line colour, which works because lineColour_ is declared, and so
    // initialised, first.
    explicit WpgPicture(const Device& destination)
        : destination_{destination},
          out_{*destination.stream},
          lineColour_{static_cast<std::uint8_t>(destination.paletteInfo.blackIndex)},
          fillColour_{lineColour_} {}

    void Draw(op::MoveTo move) { current_ = move.to; }
    void Draw(op::LineStyle style) { lineStyle_ = ElementOr(kLineStyles, style.value, kLineStyles[0]); }
    void Draw(op::FillStyle style) {
        fillStyle_ = ElementOr(kFillStyles, static_cast<int>(style.value), kFillStyles[0]);
    }
    void Draw(op::LineColorIndex index) { lineColour_ = static_cast<std::uint8_t>(index.value); }
    void Draw(op::FillColorIndex index) { fillColour_ = static_cast<std::uint8_t>(index.value); }
    void Draw(op::LineWidth width) { lineWidth_ = width.value; }
    // Hides the edges of polygons and pies. Lines, polylines and arcs are drawn with the line
    // style regardless.
    void Draw(op::EdgeVisible edges) { edgesHidden_ = edges.value == Edges::Hidden; }
    void Draw(op::MarkerSize size) { markerSize_ = size.value; }
    // A negative height, that of the em square, is near enough to the cell for the heights of this format.
    void Draw(op::CharSize size) { charSize_ = {size.width, static_cast<std::int16_t>(std::abs(size.height))}; }
    // The remainder turns a full 360 degrees into 0.
    void Draw(op::TextAngle angle) { textDegrees_ = Degrees(angle.value) % kWholeTurn; }

    // A bold or italic font is an entry of its own, under its family's name.
    void Draw(op::SelectFont font) {
        // The font is looked up by its id first. An id that is not in the table, such as that of a
        // bold Times, is looked up through the Device's font entry, whose name leads back to the
        // Times row.
        const auto* found = std::ranges::find(kFonts, font.value, &WpgFont::id);
        if (const FontEntry* entry = FontFindById(destination_, font.value); found == std::end(kFonts) && entry)
            found = std::ranges::find(kFonts, entry->name, &WpgFont::name);
        // When both searches fail, the array itself stands for its first entry, DEFAULT.
        fontCode_ = (found != std::end(kFonts) ? found : kFonts)->code;
    }

    void Draw(op::TextAlign align) {
        // The place in each list is the number written to the file, so the order of the lists must
        // not change.
        constexpr HorizontalAlign kAcross[] = {HorizontalAlign::Left, HorizontalAlign::Centre, HorizontalAlign::Right};
        constexpr VerticalAlign kUp[] = {VerticalAlign::Baseline, VerticalAlign::Middle, VerticalAlign::Cap,
                                         VerticalAlign::Bottom, VerticalAlign::Top};
        // A value missing from the list is found at its end, and the remainder turns that place
        // into 0: for the vertical list 5 % 5 = 0, the baseline.
        const auto placeIn = [](const auto& list, auto value) {
            return static_cast<std::uint8_t>((std::ranges::find(list, value) - list) % std::ssize(list));
        };
        horizontalAlign_ = placeIn(kAcross, align.horizontal);
        verticalAlign_ = placeIn(kUp, align.vertical);
    }

    // Each line is a record of its own with both end points, since the file is not given the
    // current position separately.
    void Draw(op::LineTo line) {
        UseLine(lineStyle_);
        Put(Record::Line, [&](FieldWriter& out) { out.I16(current_.x).I16(current_.y).I16(line.to.x).I16(line.to.y); });
        current_ = line.to;
    }

    void Draw(const op::Polyline& line) {
        UseLine(lineStyle_);
        PutPoints(Record::Polyline, line.points);
    }

    void Draw(const op::Polygon& polygon) {
        UseEdgeAndFill();
        PutPoints(Record::Polygon, polygon.points);
    }

    // The arc is centred on the current position. An apex at that same point closes the figure
    // with two radii; one elsewhere is taken as a chord.
    void Draw(op::Pie pie) {
        UseEdgeAndFill();
        PutEllipse(pie.arc, pie.apex == current_ ? EllipseClosure::Pie : EllipseClosure::Chord);
    }

    // The ellipse record is also used for filled figures, so the fill is switched off first. The
    // next polygon or pie puts its own fill back, because UseFill then sees a difference.
    void Draw(op::Arc arc) {
        UseLine(lineStyle_);
        UseFill(kNoStyle);
        PutEllipse(arc, EllipseClosure::None);
    }

    // The attributes go out with every marker, without comparison to the last ones. The colour is
    // the marker's own and not the line colour.
    void Draw(const op::Marker& marker) {
        Put(Record::MarkerAttributes, [&](FieldWriter& out) {
            out.U8(ElementOr(kMarkerTypes, marker.type, kMarkerTypes[0]))
                .U8(marker.colourIndex & UINT8_MAX)
                .I16(markerSize_);
        });
        PutPoints(Record::Polymarker, std::array{current_});
    }

    void Draw(const op::Text& text) {
        constexpr std::size_t kReservedBytes = 10;
        // While edges are hidden, a filled shape before the text may have left line style 0 in
        // force, so the real style is put back first.
        if (edgesHidden_)
            UseLine(lineStyle_);
        PutIfChanged(Record::TextAttributes, writtenText_, [&](FieldWriter& out) {
            out.I16(charSize_.width).I16(charSize_.height).Zeros(kReservedBytes).U16(fontCode_).U8(0);
            out.U8(horizontalAlign_).U8(verticalAlign_).U8(lineColour_).U16(textDegrees_);
        });
        // Each piece of text that DrawSpacedText hands over, with its own position, becomes a Text
        // record.
        DrawSpacedText(text, current_, DegreesToRadians(textDegrees_), [&](Point at, std::string_view characters) {
            Put(Record::Text,
                [&](FieldWriter& out) { out.U16(std::ssize(characters)).I16(at.x).I16(at.y).Text(characters); });
        });
    }

    Status Result() const { return out_.Result(); }

private:
    static int Degrees(Angle angle) { return static_cast<int>(AngleToWholeDegrees(angle)); }

    void Put(Record type, auto fill) { PutRecord(out_, type, Content(fill)); }

    // Compares the whole content with what was last written for this kind of record and skips
    // equal ones, so two polygons of one colour need one fill record. The stored content starts
    // empty and so differs from the first one, which is therefore written. The assignment keeps
    // the new content and hands the same bytes to PutRecord.
    void PutIfChanged(Record type, ByteVector& written, auto fill) {
        if (ByteVector content = Content(fill); content != written)
            PutRecord(out_, type, written = std::move(content));
    }

    void UseLine(std::uint8_t style) {
        PutIfChanged(Record::LineAttributes, writtenLine_,
                     [&](FieldWriter& out) { out.U8(style).U8(lineColour_).I16(lineWidth_); });
    }

    void UseFill(std::uint8_t style) {
        PutIfChanged(Record::FillAttributes, writtenFill_, [&](FieldWriter& out) { out.U8(style).U8(fillColour_); });
    }

    // Called before the shape's own record, because attributes apply to the records after them.
    void UseEdgeAndFill() {
        UseLine(edgesHidden_ ? kNoStyle : lineStyle_);
        UseFill(fillStyle_);
    }

    // An empty list writes nothing and leaves the position as it was; reading its last point would
    // be undefined.
    void PutPoints(Record type, std::span<const Point> points) {
        if (points.empty())
            return;
        Put(type, [&](FieldWriter& out) {
            out.U16(std::ssize(points));
            for (const Point point : points)
                out.I16(point.x).I16(point.y);
        });
        current_ = points.back();
    }

    // Equal start and end angles mean a whole ellipse. It is written as 0 to 360 with no closure,
    // whatever closure was asked for, so a pie from 90 to 90 shows no radii.
    void PutEllipse(op::Arc arc, EllipseClosure closure) {
        Put(Record::Ellipse, [&](FieldWriter& out) {
            out.I16(current_.x).I16(current_.y).I16(arc.rx).I16(arc.ry).U16(Degrees(arc.rotation));
            if (arc.start == arc.end)
                out.U16(0).U16(kWholeTurn).U16(static_cast<int>(EllipseClosure::None));
            else
                out.U16(Degrees(arc.start)).U16(Degrees(arc.end)).U16(static_cast<int>(closure));
        });
    }

    const Device& destination_;
    FieldWriter out_;
    Point current_;
    std::uint8_t lineColour_;  // Of text too.
    std::uint8_t fillColour_;
    // The styles are held as the file's codes, already translated.
    std::uint8_t lineStyle_ = kLineStyles[0];
    std::uint8_t fillStyle_ = kFillStyles[0];
    std::int16_t lineWidth_ = 1;  // Readers draw no line of width 0; the translator passes none thinner than 1.
    bool edgesHidden_ = false;
    std::int16_t markerSize_ = 1;
    op::CharSize charSize_;
    // Courier, until a SelectFont arrives.
    std::uint16_t fontCode_ = kFonts[1].code;
    std::uint8_t horizontalAlign_ = 0;
    // Bottom, in the numbering of Draw for TextAlign.
    std::uint8_t verticalAlign_ = 3;
    int textDegrees_ = 0;
    // The last content written of each attribute record, for PutIfChanged. Any other code that
    // wrote such a record would have to update these too.
    ByteVector writtenLine_;
    ByteVector writtenFill_;
    ByteVector writtenText_;
};

Status PutEnd(Stream& stream) {
    FieldWriter out{stream};
    PutRecord(out, Record::End, {});
    return out.Result();
}

class WpgVectorWriter final : public Driver {
public:
    Status Next(Device& destination) override {
        using namespace op;
        // Every call of Next starts with default attributes and no memory of earlier attribute
        // records.
        WpgPicture picture{destination};
        return PlayDrawing<LineTo, MoveTo, Polygon, Polyline, Pie, Arc, Marker, MarkerSize, Text, CharSize, SelectFont,
                           TextAngle, TextAlign, LineStyle, op::FillStyle, LineColorIndex, FillColorIndex, LineWidth,
                           EdgeVisible>(destination, picture);
    }

    Status Close(Device& destination) override { return PutEnd(*destination.stream); }
};

// Appends a row as runs of two or more equal bytes, and literal stretches between them.
void WpgRleRow(Bytes row, ByteVector& coded) {
    // The high bit marks a run and leaves seven bits for the count, hence the longest piece of
    // 127.
    constexpr std::uint8_t kRun = 0x80;
    constexpr std::size_t kLongestPiece = 127;
    while (!row.empty()) {
        const std::uint8_t first = row.front();
        std::size_t count = std::ranges::find_if(row, [&](std::uint8_t byte) { return byte != first; }) - row.begin();
        if (count == 1) {
            // A literal stretch ends where two equal bytes begin: 1 2 3 3 3 gives 02 01 02 and
            // then the run 83 03. The search covers 128 bytes, one more than a piece may hold, so
            // that a pair starting at the 127th byte is still seen and left to the run.
            const Bytes piece = row.first(std::min(row.size(), kLongestPiece + 1));
            count = std::min<std::size_t>(std::ranges::adjacent_find(piece) - piece.begin(), kLongestPiece);
            coded.push_back(static_cast<std::uint8_t>(count));
            coded.insert(coded.end(), row.data(), row.data() + count);
        } else if (first == UINT8_MAX) {
            // A run of FF has a form of its own, 80 and a full count byte, which reaches 255: 200
            // such bytes become 80 C8.
            count = std::min<std::size_t>(count, UINT8_MAX);
            coded.insert(coded.end(), {kRun, static_cast<std::uint8_t>(count)});
        } else {
            // A longer run is split: 300 bytes of 05 become FF 05, FF 05 and AE 05.
            count = std::min(count, kLongestPiece);
            coded.insert(coded.end(), {static_cast<std::uint8_t>(kRun | count), first});
        }
        row = row.subspan(count);
    }
}

class WpgBitmapWriter final : public RowWriter {
public:
    // The record's length is known only at the end.
    explicit WpgBitmapWriter(const Device& destination)
        : out_{*destination.stream}, lengthPosition_{destination.stream->Position() + 1} {
        // The length is written as 0 in the longest form, so that any final length fits the place
        // without moving the rows. Its place is one byte on, after the type.
        PutLongestLength(out_.U8(static_cast<int>(Record::Bitmap)), 0);
        contentStart_ = destination.stream->Position();
        out_.U16(destination.width).U16(destination.height).U16(destination.bits);
        out_.U16(DotsPerInch(destination.pitchX)).U16(DotsPerInch(destination.pitchY));
    }

    // Repeats still held back belong to the record, so they are written before the length is
    // measured. The End record comes after it.
    Status Close(Device& destination) override {
        Stream& file = *destination.stream;
        PutRepeats();
        QV_TRY(out_.Result());
        const std::int64_t length = file.Position() - contentStart_;
        QV_TRY(file.WriteAt(lengthPosition_, Content([&](FieldWriter& out) { PutLongestLength(out, length); })));
        return PutEnd(file);
    }

private:
    Status PutRow(Device& destination, Bytes row) override {
        // Ten pixels of 1 bit take 2 bytes, and ten of 4 bits take 5. Cutting the row to this size
        // keeps any padding out of the coding and out of the comparison with the previous row.
        const std::size_t rowBytes =
            DivideRoundingUp(static_cast<std::size_t>(destination.width) * destination.bits, 8);
        row_.assign(row.begin(), row.end());
        row_.resize(rowBytes);
        // previous_ starts empty, so the first row is coded in full.
        if (row_ == previous_) {
            // The count has one byte. Of 300 equal rows the first is coded, 255 repeats go out at
            // once and the other 44 later.
            if (++repeats_ == UINT8_MAX)
                PutRepeats();
            return out_.Result();
        }
        // The repeats refer to the row written last, so they must precede the new one.
        if (repeats_ > 0)
            PutRepeats();
        coded_.clear();
        WpgRleRow(row_, coded_);
        // Keeps this row for the next comparison and reuses the other buffer, without a copy.
        std::swap(row_, previous_);
        return out_.Write(coded_).Result();
    }

    // A leading 0 cannot be mistaken for a literal stretch, whose count is at least 1. The
    // exchange starts the next count from 0.
    void PutRepeats() { out_.U8(0).U8(std::exchange(repeats_, 0)); }

    FieldWriter out_;
    std::int64_t lengthPosition_;
    std::int64_t contentStart_ = 0;
    ByteVector row_;
    ByteVector previous_;
    ByteVector coded_;
    int repeats_ = 0;  // Of the previous row, not yet written.
};

// Settles the depth first, then takes the palette from one of three places: built from the source,
// greys, or the default resource.
Status ChoosePalette(const Device& source, Device& destination) {
    const TagList& tags = *destination.tags;
    // A drawing is judged as its file gives it, not by the palette of the colours it happened to use once rendered.
    const bool filePalette = source.IsIndexed() && !source.paletteState.Has(PaletteState::Gathered);
    // A source with a palette of its own, or a WPGDEP tag, keeps the requested depth up to the
    // format's limit. Otherwise the full palette depth is used.
    const bool anyColour = !TagGet(tags, "WPGDEP") && !filePalette;
    destination.bits = anyColour ? kMaxPaletteDepth : std::min(BitmapDepth(destination.bits), kMaxPaletteDepth);
    // This replaces the whole structure, so the indices of black and white have to be found again
    // afterwards, which WpgBegin does.
    destination.paletteInfo = {.componentBits = 8, .flags = PaletteFlag::Indexed};
    if (TagGet(tags, "WPGFLAV") == "WPWIN")
        return PaletteBuildDest(source, destination);

    // The tag's name starts with the source's key, so each source format has its own setting.
    if (TagGet(tags, source.key + "WPGCOG") == "G") {
        constexpr int kGreyDepth = 4;
        destination.bits = kGreyDepth;
        destination.palette.clear();
        for (int level = 0; level <= UINT8_MAX; level += 1 << kGreyDepth)
            destination.palette.push_back(GreyOf(static_cast<std::uint8_t>(level)));
        return Status::Ok;
    }
    ByteVector triples;
    QV_TRY(ResLoad(destination.resources, kDefaultPaletteResource, triples));
    destination.palette = destination.bits == 1 ? Palette{kBlack, kWhite} : PaletteFromBytes(triples);
    // Cuts or extends the colours to exactly what the depth can index, 16 for 4 bits.
    destination.palette.resize(std::size_t{1} << destination.bits);
    destination.paletteInfo.flags.Set(PaletteFlag::Own);
    return Status::Ok;
}

// The picture's size in the file's units. One that would be too large is halved, in the Device too, until it fits.
Point FitToUnits(Device& destination) {
    for (;; destination.width /= 2, destination.height /= 2) {
        // For 9600 pixels at 240 dpi this gives 48000 units, which is too many; after one halving
        // it gives 24000. The pitch stays, so the picture gets smaller and not finer. The product
        // is taken in 64 bits to keep it from overflowing.
        const std::int64_t width = std::int64_t{destination.width} * kUnitsPerInch / DotsPerInch(destination.pitchX);
        const std::int64_t height = std::int64_t{destination.height} * kUnitsPerInch / DotsPerInch(destination.pitchY);
        if (std::max(width, height) <= kLongestSide)
            return MakePoint(width, height);
    }
}

Status PutHead(const Device& destination, const Palette& colourMap, Point size) {
    constexpr int kHeaderSize = 16;
    constexpr int kWordPerfect = 1;
    constexpr int kGraphicsFile = 0x16;
    FieldWriter file{*destination.stream};
    // The fields add up to the 16 bytes that the header gives as the start of the records.
    file.Text("\xFFWPC").U32(kHeaderSize).U8(kWordPerfect).U8(kGraphicsFile).U8(1).U8(0).Zeros(4);
    PutRecord(file, Record::Start, Content([&](FieldWriter& out) { out.U8(1).U8(0).I16(size.x).I16(size.y); }));
    PutRecord(file, Record::ColourMap, Content([&](FieldWriter& out) {
                  out.U16(0).U16(std::ssize(colourMap)).Write(PaletteToBytes(colourMap));
              }));
    PutRecord(file, Record::Frame, Content([&](FieldWriter& out) {
                  out.U8(destination.paletteInfo.whiteIndex).U8(destination.paletteInfo.blackIndex);
                  out.Zeros(4).I16(size.x).I16(size.y);
              }));
    return file.Result();
}

Status BeginBitmap(Device& destination, Point size) {
    constexpr std::size_t kShortestColourMap = 16;
    destination.capList = kPackedBandCaps;
    destination.flags = {DeviceFlag::Raster, DeviceFlag::PackedBands, DeviceFlag::YDown};
    // Checked before the first byte is written, so a refused size leaves the stream untouched.
    QV_TRY(CheckRasterSize(destination.width, destination.height, destination.bits, BandForm::Packed));
    // At 1 bit the colours are fixed, also when ChoosePalette built others from the source. The
    // indices of black and white must then be found again.
    if (destination.bits == 1) {
        destination.palette = {kBlack, kWhite};
        FindBlackAndWhite(destination);
    }
    // A copy is extended, so the Device keeps its real number of colours. A palette of two gets 14
    // white entries after it.
    Palette colourMap = destination.palette;
    colourMap.resize(std::max(colourMap.size(), kShortestColourMap), kWhite);
    // The head must come first, because the constructor of WpgBitmapWriter writes the start of its
    // record at once.
    QV_TRY(PutHead(destination, colourMap, size));
    destination.driverState = std::make_unique<WpgBitmapWriter>(destination);
    return Status::Ok;
}

Status BeginDrawing(Device& source, Device& destination, Point size) {
    destination.capList = kWpgCaps;
    destination.flags = {DeviceFlag::Vector, DeviceFlag::YUp};
    // From here the Device is measured in the file's units instead of pixels, so the operators'
    // coordinates can be written as they come.
    destination.width = size.x;
    destination.height = size.y;
    InitFloatExtents(source, destination);
    destination.driverState = std::make_unique<WpgVectorWriter>();
    return PutHead(destination, destination.palette, size);
}

}  // namespace

Status WpgBegin(Device& source, Device& destination) {
    destination.key = "WPG";
    destination.fonts.clear();
    for (const WpgFont& font : kFonts)
        FontAdd(destination, font.name, font.id);
    QV_TRY(ChoosePalette(source, destination));
    // The palette must hold at least one colour here, or the subtraction would wrap round.
    destination.paletteInfo.highestIndex = static_cast<std::uint16_t>(destination.palette.size() - 1);
    FindBlackAndWhite(destination);

    const Point size = FitToUnits(destination);
    // A raster source becomes a bitmap in any case. A drawing does so when the tag's value starts
    // with R.
    const bool asBitmap = source.IsRaster() || TagGet(*destination.tags, "WPGRVFORCE").value_or("").starts_with('R');
    return asBitmap ? BeginBitmap(destination, size) : BeginDrawing(source, destination, size);
}

}  // namespace qv
