// CorelDRAW text metafiles: paths, ellipses, text and bitmaps, in thousandths of an inch about the picture's centre.

#include "writers/cmf/cmf.h"

#include "fonts/typeface.h"
#include "picture/geometry.h"
#include "picture/layout.h"
#include "vector/geometry/angles.h"
#include "writers/bitmap_parts.h"
#include "writers/cmf/cmf_records.h"
#include "writers/drawing_writer.h"

namespace qv {
namespace {

// Turns a picture into text records through CmfRecords, by one of two paths that CmfBegin picks:
// rows of pixels for a raster source, drawing operations for the rest. Either path first settles
// the picture's rectangle about the origin, then makes a writer whose constructor puts the header
// at once and which lives on as the destination's driverState. The raster writer feeds its rows to
// a single CmfBitmap record. The vector writer keeps the pen, outline, fill and text settings as
// members, and holds outlines, moves and some widths back until a figure needs them or a subpath
// ends.
constexpr int kUnitsPerInch = 1000;
// The size of one file unit in pitch units. It is also the default pixel size, at which a pixel of
// a band covers one unit.
constexpr std::uint16_t kCmfPitch = kPitchUnitsPerInch / kUnitsPerInch;
// Lies past the last row of the table in PutDashes, so a figure that is forced visible while this
// style is set comes out undashed.
constexpr std::int16_t kNoLine = 7;
// ToCmyk gives 0, 0, 0, 255 for black, not this, so a first black FillColor still counts as a
// change and is written.
constexpr Cmyk kAllInks{255, 255, 255, 255};

// BeginDrawing hands this table to the destination as its capList. An operation that is to reach
// the file also needs a Draw overload in CmfVectorWriter.
constexpr Cap kCmfCaps[] = {
    {Gop::MoveTo},     {Gop::LineTo},    {Gop::Polygon},   {Gop::Polyline},       {Gop::Text},
    {Gop::SelectFont}, {Gop::CharSize},  {Gop::LineWidth}, {Gop::Arc, 2},         {Gop::ClipRect},
    {Gop::Nop},        {Gop::Palette},   {Gop::LineStyle}, {Gop::TextAngle, 3},   {Gop::CharAngle, 2},
    {Gop::LineColor},  {Gop::FillColor}, {Gop::FillStyle}, {Gop::FillPattern},    {Gop::EdgeVisible},
    {Gop::BkColor},    {Gop::BkMode},    {Gop::Pie, 2},    {Gop::ArcClosed, 2},   {Gop::BezierTo},
    {Gop::PathBegin},  {Gop::PathEnd},   {Gop::PixelSize}, {Gop::PixmapBand, 27}, {Gop::ColorMap},
};

// The "@f" record takes the fields in this order.
struct CmfFont {
    std::string_view name;
    int fontClass;
    int weight;
    int italic;
};

// By id, from the default font on.
constexpr CmfFont kFonts[] = {
    {"Times-Roman", 1, 400, 0},
    {"AvantGarde-Book", 3, 400, 0},
    {"AvantGarde-Demi", 3, 600, 0},
    {"AvantGarde-BookOblique", 3, 400, 1},
    {"AvantGarde-DemiOblique", 3, 600, 1},
    {"Bookman-Light", 1, 300, 0},
    {"Bookman-Demi", 1, 600, 0},
    {"Bookman-LightItalic", 1, 300, 1},
    {"Bookman-DemiItalic", 1, 600, 1},
    {"Courier", 2, 400, 0},
    {"Courier-Bold", 2, 700, 0},
    {"Courier-Oblique", 2, 400, 1},
    {"Courier-BoldOblique", 2, 700, 1},
    {"Helvetica", 2, 400, 0},
    {"Helvetica-Bold", 2, 700, 0},
    {"Helvetica-Oblique", 2, 400, 1},
    {"Helvetica-BoldOblique", 2, 700, 1},
    {"Helvetica-Narrow", 2, 400, 0},
    {"Helvetica-Narrow-Bold", 2, 700, 0},
    {"Helvetica-Narrow-Oblique", 2, 400, 1},
    {"Helvetica-Narrow-BoldOblique", 2, 700, 1},
    {"NewCenturySchlbk-Roman", 1, 400, 0},
    {"NewCenturySchlbk-Bold", 1, 700, 0},
    {"NewCenturySchlbk-Italic", 1, 400, 1},
    {"Palatino-Roman", 3, 400, 0},
    {"Palatino-Bold", 3, 700, 0},
    {"Palatino-Italic", 3, 400, 1},
    {"Palatino-BoldItalic", 3, 700, 1},
    {"Symbol", 5, 400, 0},
    {"Times-Roman", 1, 400, 0},
    {"Times-Bold", 1, 700, 0},
    {"Times-Italic", 1, 400, 1},
    {"times-BoldItalic", 1, 700, 1},
    {"ZapfDingbats", 5, 400, 0},
};

// The row of a destination font. A bold or italic font, an entry of its own under its family's name, takes the
// family's row in that style where the table has one, else the family's own row.
CmfFont FontRow(const Device& destination, std::int16_t id) {
    // A heavier weight counts as bold: a Demi of 600 does, a Light of 300 does not.
    constexpr int kRegularWeight = 400;
    constexpr std::string_view kRegularSuffixes[] = {"-Roman", "-Book", "-Light"};
    // CmfBegin numbers the fonts in table order, so the distance from kDefaultFontId is the row.
    const CmfFont listed = ElementOr(kFonts, id - kDefaultFontId, kFonts[0]);
    const FontEntry* entry = FontFindById(destination, id);
    // The entries that CmfBegin makes are given just an id and a name, since a name such as
    // Helvetica-Bold already tells the style.
    if (!entry || (entry->weight == 0 && !entry->italic))
        return listed;
    const FontEntry* plain = FontFindByName(destination, entry->name);
    const CmfFont family = ElementOr(kFonts, plain->id - kDefaultFontId, kFonts[0]);
    std::string_view stem = family.name;
    for (const std::string_view suffix : kRegularSuffixes) {
        // "Times-Roman" is cut to "Times", while "Helvetica" and "Helvetica-Narrow" stay whole.
        if (stem.ends_with(suffix))
            stem.remove_suffix(suffix.size());
    }
    const FaceStyles style = FontStyleOf(*entry);
    // A member's name is the stem, a hyphen and a style without a further hyphen, so a bold
    // Helvetica finds Helvetica-Bold and cannot land on Helvetica-Narrow-Bold. Case is ignored so
    // that the stem "Times" also reaches "times-BoldItalic".
    const auto isStyledMember = [&](const CmfFont& row) {
        const std::string_view name = row.name;
        return name.size() > stem.size() + 1 && EqualsIgnoringCase(name.substr(0, stem.size()), stem) &&
               name[stem.size()] == '-' && name.find('-', stem.size() + 1) == std::string_view::npos &&
               (row.weight > kRegularWeight) == style.Has(FaceStyle::Bold) &&
               (row.italic != 0) == style.Has(FaceStyle::Italic);
    };
    const auto found = std::ranges::find_if(kFonts, isStyledMember);
    // A bold italic NewCenturySchlbk, for example, has no row and becomes NewCenturySchlbk-Roman.
    return found != std::end(kFonts) ? *found : family;
}

// The rectangle of a picture of that size about the origin; `top` is the larger y.
Status Centred(std::int64_t width, std::int64_t height, Rect& rect) {
    // The longest side let through is 65534, which keeps the corners between -32767 and 32767,
    // within a signed 16-bit number.
    if (std::max(width, height) >= UINT16_MAX)
        return Status::OutOfBounds;
    // The division drops the half of an odd size. Counting the opposite corner from this one keeps
    // the full size all the same: a width of 7 runs from -3 to 4.
    const Point corner = MakePoint(-width / 2, -height / 2);
    const Point opposite = MakePoint(corner.x + width, corner.y + height);
    rect = {corner.x, opposite.y, opposite.x, corner.y};
    return Status::Ok;
}

// A bitmap record from its first line to its last. A bilevel one is painted in the outline and fill colours.
class CmfBitmap {
public:
    CmfBitmap(CmfRecords& out, BitmapShape shape, Rect place, Palette palette) : out_{out}, shape_{shape} {
        // Gives the palette exactly one entry for each index the depth can hold, so that entries 0
        // and 1 exist below and the colour table is complete. Direct colour has no palette.
        palette.resize(shape.bits <= kMaxPaletteDepth ? std::size_t{1} << shape.bits : 0);
        if (shape.bits == 1) {
            out_.Put("@uO", ToCmyk(palette[0]));
            out_.Put("@uF", ToCmyk(palette[1]));
        }
        out_.Put("@b" + std::to_string(shape.bits), place, shape.width, shape.height, 0);
        if (shape.bits == kMaxPaletteDepth) {
            out_.Put("<");
            for (const Rgb colour : palette)
                out_.PutHexLine(std::array{colour.red, colour.green, colour.blue});
            out_.Put(">");
        }
        // Opens the block of rows, which stays open until End is called.
        out_.Put("<");
    }

    void PutRow(Bytes row) {
        constexpr std::size_t kRowUnitDigits = 8;
        // Ten bilevel pixels take 2 bytes, whose 4 digits PutHexLine then pads to 8.
        stored_.resize(DivideRoundingUp(static_cast<std::size_t>(shape_.width) * shape_.bits, 8));
        StoreBitmapRow(row, shape_, stored_);
        // In direct colour the first and third bytes of each pixel change places. The depth is
        // tested in the loop's condition, so other depths pass straight through.
        for (std::size_t i = 0; shape_.bits == kDirectColourDepth && i < stored_.size(); i += sizeof(Rgb))
            std::swap(stored_[i], stored_[i + 2]);
        out_.PutHexLine(stored_, kRowUnitDigits);
    }

    void End() { out_.Put(">"); }

private:
    CmfRecords& out_;
    BitmapShape shape_;
    ByteVector stored_;
};

class CmfRasterWriter final : public RowWriter {
public:
    CmfRasterWriter(const Device& destination, Rect place) : out_{*destination.stream}, place_{place} {
        const auto shade = [&](int entry) {
            // The red part alone stands for the lightness of the entry: red 255 gives no black
            // ink, red 0 gives full black.
            return Cmyk{.black = UINT8_MAX - ElementOr(destination.palette, entry, kWhite).red};
        };
        out_.CmfHeader(place);
        out_.Put("@uO", shade(0));
        out_.Put("@uF", shade(1));
    }

    Status Close(Device&) override {
        // If no row came, no record was begun and there is no block to close.
        if (bitmap_)
            bitmap_->End();
        return out_.Result();
    }

private:
    // The palette is final only when the rows come.
    Status PutRow(Device& destination, Bytes row) override {
        if (!bitmap_)
            bitmap_.emplace(out_, BitmapShapeOf(destination), place_, destination.palette);
        bitmap_->PutRow(row);
        return out_.Result();
    }

    CmfRecords out_;
    Rect place_;
    // Empty until the first row, because making it already writes the start of the record.
    std::optional<CmfBitmap> bitmap_;
};

class CmfVectorWriter final : public Driver {
public:
    CmfVectorWriter(const Device& source, const Device& destination, Rect place)
        : destination_{destination}, out_{*destination.stream}, palette_{source.palette} {
        out_.CmfHeader(place);
        // writtenOutline_ stays empty here, so the first figure still writes its whole outline,
        // dashes included.
        out_.Put("@uO", outline_.colour);
        PutFill();
    }

    Status Next(Device& destination) override {
        using namespace op;
        QV_TRY(
            PlayDrawing<LineTo, MoveTo, Polygon, Polyline, BezierTo, Arc, Pie, ArcClosed, PathBegin, PathEnd, ClipRect,
                        Text, CharSize, TextAngle, SelectFont, LineWidth, LineStyle, EdgeVisible, LineColor, FillColor,
                        BkColor, op::FillStyle, op::Palette, ColorMap, PixelSize>(destination, *this));
        // Without this, a path still open when the drawing ends would lack its end record, and a
        // move or width held back would be lost.
        EndSubpath();
        return Result();
    }

    void Draw(op::MoveTo move) {
        // Repeating a move just made changes nothing and is dropped. After drawing, a move to the
        // same point still counts, as it begins a new subpath.
        if (move.to != current_ || pen_ != Pen::JustMoved)
            Move(move.to);
    }

    void Draw(op::LineTo line) {
        ContinueFrom(current_);
        PutLine(line.to);
    }

    void Draw(const op::Polyline& line) {
        if (line.points.empty())
            return;
        // Carries on the path under way if the line starts where the pen stands, else begins a new
        // subpath. The loop then puts the first point once more, as a line of no length.
        ContinueFrom(line.points.front());
        for (const Point point : line.points)
            PutLine(point);
        // Within a figure the subpath stays open, so that a line from the last point can continue
        // it.
        if (!inFigure_)
            EndSubpath();
    }

    void Draw(const op::Polygon& polygon) {
        if (polygon.points.empty())
            return;
        Move(polygon.points.front());
        StartFigure();
        for (const Point point : polygon.points)
            out_.Put("@L", point);
        out_.Put("@cl");
        if (!inFigure_)
            out_.Put("@p");
        // The end records are already out, so EndSubpath must not add another, and the next line
        // has to begin with a move. The current point remains the polygon's first one.
        pen_ = Pen::Lifted;
    }

    // The record is a cubic curve, whose control points lie two thirds of the way to the quadratic's one.
    void Draw(op::BezierTo curve) {
        const auto toward = [&](Point end) {
            // With start 0,0, control 30,60 and end 90,0, the two control points become 20,40 and
            // 50,40.
            return MakePoint((end.x + 2 * curve.control.x) / 3, (end.y + 2 * curve.control.y) / 3);
        };
        ContinueFrom(curve.start);
        out_.Put("@C", toward(curve.start), toward(curve.end), curve.end);
        current_ = curve.end;
        pen_ = Pen::Drawing;
    }

    void Draw(op::Arc arc) {
        StartFigure();
        // The current point is the centre, as set by the move before the arc. An open arc is drawn
        // without the picture's fill.
        WithFill(FillStyle::Hollow, {}, [&] { PutEllipse(current_, arc, Closure::Open); });
    }

    void Draw(op::Pie pie) {
        StartFigure();
        PutEllipse(current_, pie.arc, Closure::Pie);
    }

    void Draw(op::ArcClosed ellipse) {
        // This ellipse brings its own centre and does not depend on the current point, so the path
        // under way is finished first.
        EndSubpath();
        StartFigure();
        PutEllipse(ellipse.centre, {.rotation = ellipse.rotation, .rx = ellipse.rx, .ry = ellipse.ry}, Closure::Pie);
    }

    void Draw(op::PathBegin) {
        EndSubpath();
        inFigure_ = true;
        // Figures within a path are written with a visible outline even where edges were hidden.
        // The earlier setting is kept for PathEnd to bring back.
        visibleOutsideFigure_ = std::exchange(outline_.visible, true);
    }

    void Draw(op::PathEnd) {
        if (!inFigure_)
            return;
        // Has to run while inFigure_ is still true, so that the last subpath gets its "@cl" before
        // the "@p" that ends the whole path.
        EndSubpath();
        out_.Put("@p");
        inFigure_ = false;
        outline_.visible = visibleOutsideFigure_;
    }

    void Draw(const op::Text& text) {
        constexpr std::array kPlainSpacing{1, 0, 100, 100};
        StartFigure();
        // Characters are painted by the fill, so the line colour is lent to it for the length of
        // the text.
        WithFill(FillStyle::Solid, outline_.colour, [&] {
            // The angle is passed here in radians, half a turn of tenths making pi, while the
            // record below takes the tenths themselves.
            DrawSpacedText(text, current_, textTenths_ * std::numbers::pi / (kTenthsPerTurn / 2),
                           [&](Point at, std::string_view characters) {
                               out_.Put("@t", at, charHeight_, textTenths_, kPlainSpacing, CmfString{characters});
                           });
        });
    }

    void Draw(const Band& band) {
        const BitmapShape shape{band.width, band.rows, std::min(band.bits, kDirectColourDepth)};
        // Bands of other depths are skipped before anything has been written for them.
        if (shape.bits != 1 && shape.bits != kMaxPaletteDepth && shape.bits != kDirectColourDepth)
            return;
        EndSubpath();
        if (bandsAreTransparent_)
            out_.Put("@xF");
        // Without a palette, index 0 is white and index 1 black. CmfBitmap brings the list to the
        // length that the depth needs.
        CmfBitmap bitmap{out_, shape, PlaceOf(band), palette_.empty() ? Palette{kWhite, kBlack} : palette_};
        for (int row = 0; row < band.rows; ++row)
            bitmap.PutRow(band.Row(row));
        bitmap.End();
        if (bandsAreTransparent_ || shape.bits == 1) {
            // A bilevel record has put its own outline and fill colours, and a transparent band an
            // empty fill. The picture's fill is put again at once, its outline when the next
            // figure asks for it.
            writtenOutline_.reset();
            PutFill();
        }
    }

    void Draw(op::SelectFont font) {
        const CmfFont entry = FontRow(destination_, font.value);
        out_.Put("@f", CmfString{entry.name}, entry.fontClass, entry.weight, entry.italic);
    }

    // A path has one width, so a new one waits until the path has ended.
    void Draw(op::LineWidth width) {
        if (pen_ == Pen::Drawing)
            pendingWidth_ = width.value;
        else
            out_.Put("@wd", width.value);
    }

    void Draw(op::LineStyle style) {
        outline_.style = style.value;
        outline_.visible = style.value != kNoLine;
    }

    void Draw(op::FillColor colour) {
        if (std::exchange(fillColour_, ToCmyk(colour.value)) != ToCmyk(colour.value))
            PutFill();
    }

    void Draw(op::FillStyle style) {
        if (std::exchange(fillStyle_, style.value) != style.value)
            PutFill();
    }

    void Draw(op::ClipRect clip) { out_.Put("@clp", clip.corner1, clip.corner2); }
    // A negative height, that of the em square, is near enough to the cell for the heights of this format.
    void Draw(op::CharSize size) { charHeight_ = std::abs(size.height); }
    void Draw(op::TextAngle angle) { textTenths_ = AngleToTenths(angle.value); }
    void Draw(op::EdgeVisible edges) { outline_.visible = edges.value != Edges::Hidden; }
    void Draw(op::LineColor colour) { outline_.colour = ToCmyk(colour.value); }
    void Draw(op::BkColor colour) { background_ = ToCmyk(colour.value); }
    void Draw(const op::Palette& palette) { palette_ = palette.colours; }
    void Draw(op::ColorMap entry) { bandsAreTransparent_ = entry.opacity == Opacity::Transparent; }
    void Draw(op::PixelSize size) { pixelSize_ = size; }

    Status Result() const { return out_.Result(); }

private:
    // Lifted: a line must begin with a move. JustMoved: a subpath has its start but nothing drawn.
    // Drawing: a subpath is open and still needs its end record.
    enum class Pen { Lifted, JustMoved, Drawing };
    enum class Closure { Open, Pie };

    struct Outline {
        Cmyk colour = kAllInks;
        int style = kSolidLine;
        bool visible = true;

        // Compares all the members, so a change in one added later also makes UseOutline write
        // again.
        friend bool operator==(const Outline&, const Outline&) = default;
    };

    // The move waits for the figure that it begins, so that the figure's outline records come first.
    void Move(Point point) {
        EndSubpath();
        pendingMove_ = current_ = point;
        pen_ = Pen::JustMoved;
    }

    void PutPendingMove() {
        if (pendingMove_)
            out_.Put("@m", *std::exchange(pendingMove_, std::nullopt));
    }

    void ContinueFrom(Point point) {
        // The pen may go on without a move only from the very point where it stands, and only if
        // it has not been lifted.
        if (point != current_ || pen_ == Pen::Lifted)
            Move(point);
        StartFigure();
    }

    void PutLine(Point point) {
        out_.Put("@L", current_ = point);
        pen_ = Pen::Drawing;
    }

    void EndSubpath() {
        // A move that no figure followed is written too, so the file's current point keeps up with
        // the picture's.
        PutPendingMove();
        if (std::exchange(pen_, Pen::Lifted) == Pen::Drawing)
            out_.Put(inFigure_ ? "@cl" : "@p");
        // The width comes after the end record, since the path just ended had to keep its old one.
        if (pendingWidth_)
            out_.Put("@wd", *std::exchange(pendingWidth_, std::nullopt));
    }

    void StartFigure() {
        UseOutline();
        PutPendingMove();
    }

    void UseOutline() {
        // An empty writtenOutline_ equals no outline, so the first figure, and the first after a
        // bitmap has cleared it, writes in full.
        if (std::exchange(writtenOutline_, outline_) == outline_)
            return;
        // Colour and dashes can wait while the outline is hidden: showing it again is itself a
        // change and writes them.
        if (!outline_.visible)
            return out_.Put("@xO");
        out_.Put("@uO", outline_.colour);
        out_.PutDashes(outline_.style);
    }

    void PutFill() { out_.PutFill(fillStyle_, fillColour_, background_); }

    // Draws with another fill, then brings back the picture's own.
    void WithFill(FillStyle style, Cmyk colour, auto draw) {
        // Two hollow fills are alike whatever their colours, so an arc in a picture without fill
        // puts no fill records.
        const bool differs = fillStyle_ != style || (style != FillStyle::Hollow && fillColour_ != colour);
        if (differs)
            out_.PutFill(style, colour, background_);
        draw();
        if (differs)
            PutFill();
    }

    void PutEllipse(Point centre, op::Arc arc, Closure closure) {
        // Equal angles mean a full ellipse, which has no ends to join and gets the closing flag 0
        // even as a pie.
        const bool whole = arc.start == arc.end;
        // The record takes full axes rather than radii: an rx of 100 is written as 200.
        out_.Put("@e", centre, 2 * arc.rx, 2 * arc.ry, AngleToTenths(arc.start), AngleToTenths(arc.end),
                 closure == Closure::Pie && !whole ? 1 : 0, AngleToTenths(arc.rotation));
        // Only a partial open arc leaves a subpath for EndSubpath to finish. The other shapes are
        // complete, and within a figure get their "@cl" right here.
        pen_ = closure == Closure::Open && !whole ? Pen::Drawing : Pen::Lifted;
        if (inFigure_ && pen_ == Pen::Lifted)
            out_.Put("@cl");
    }

    Rect PlaceOf(const Band& band) const {
        if (pixelSize_.area)
            return AreaOfBand(*pixelSize_.area, band);
        const Point corner = band.Place();
        // A band 100 pixels wide covers 100 units at a pixel size of kCmfPitch, and 50 at twice
        // that. The lower bound of 1 prevents a division by zero, and rows run downwards, towards
        // smaller y.
        const Point opposite = MakePoint(corner.x + band.width * kCmfPitch / std::max<int>(pixelSize_.x, 1),
                                         corner.y - band.rows * kCmfPitch / std::max<int>(pixelSize_.y, 1));
        return {corner.x, corner.y, opposite.x, opposite.y};
    }

    const Device& destination_;
    CmfRecords out_;
    Point current_;
    // Set by Move, and written once by StartFigure or EndSubpath, whichever comes first.
    std::optional<Point> pendingMove_;
    Pen pen_ = Pen::Lifted;
    bool inFigure_ = false;
    bool visibleOutsideFigure_ = true;
    Outline outline_;
    // The outline that the file has in force, or empty when that is unknown.
    std::optional<Outline> writtenOutline_;
    // Holds just the latest width set while drawing; earlier ones are overwritten.
    std::optional<int> pendingWidth_;
    FillStyle fillStyle_ = FillStyle::Hollow;
    Cmyk fillColour_ = kAllInks;
    Cmyk background_;
    int charHeight_ = 0;
    int textTenths_ = 0;
    Palette palette_;
    bool bandsAreTransparent_ = false;
    op::PixelSize pixelSize_{kCmfPitch, kCmfPitch};
};

// The longer side is as the tags say, or seven inches. A pixel of the file is one of its units.
Status PlaceBitmap(const Device& source, const TagList& tags, Rect& place) {
    constexpr double kDefaultInches = 7;
    // A square picture does not count as wide and is sized by CMFH.
    const bool wide = source.width > source.height;
    const double amount = TagGetDouble(tags, wide ? "CMFW" : "CMFH");
    const std::string units = TagGet(tags, "CMFUNITS").value_or("IN");
    const SizeRequest asked = amount > 0 ? RequestIn(units, amount, wide ? source.width : source.height)
                                         : SizeRequest{kDefaultInches, SizeUnit::Inches};
    const double scale = asked.unit == SizeUnit::Inches ? kUnitsPerInch : 1;
    const double longer = Saturate<int>(asked.amount * scale + 0.5);
    const auto side = [&](int pixels) {
        // Without a size tag, a picture of 640 by 480 becomes 7000 by 5250 units.
        return Saturate<int>(longer * pixels / std::max(source.width, source.height) + 0.5);
    };
    return Centred(side(source.width), side(source.height), place);
}

Status BeginBitmap(Device& source, Device& destination) {
    const int depth = BitmapDepth(destination.bits);
    // Sixteen-colour pictures are raised to kMaxPaletteDepth, the one depth for which CmfBitmap
    // writes a colour table.
    QV_TRY(SetUpBitmapDevice(source, destination, "CMF", depth == 4 ? kMaxPaletteDepth : depth));
    if (destination.IsIndexed())
        FindBlackAndWhite(destination);
    Rect place;
    QV_TRY(PlaceBitmap(source, *destination.tags, place));
    if (!FormatPairTagOn(source, destination))
        QV_TRY(ComputeUnscaledExtents(source, destination));
    // Comes before the writer is made, whose constructor already puts the header into the file.
    QV_TRY(CheckRasterSize(destination.width, destination.height, destination.bits, BandForm::Packed));
    destination.driverState = std::make_unique<CmfRasterWriter>(destination, place);
    return Status::Ok;
}

Status BeginDrawing(Device& source, Device& destination) {
    destination.key = "CMF";
    destination.capList = kCmfCaps;
    destination.flags = {DeviceFlag::Vector, DeviceFlag::YUp};
    destination.imagePlacement = ImagePlacement::ByArea;
    destination.end = false;
    QV_TRY(SetUpDrawingUnits(source, destination, kCmfPitch));
    Rect place;
    // Needs the destination's size, so the drawing units have to be set up first.
    QV_TRY(Centred(destination.width, destination.height, place));
    // The drawing starts at the lower left corner, not at the origin: 1000 by 600 units start at
    // -500, -300.
    destination.x = place.left;
    destination.y = place.bottom;
    destination.driverState = std::make_unique<CmfVectorWriter>(source, destination, place);
    return Status::Ok;
}

}  // namespace

Status CmfBegin(Device& source, Device& destination) {
    destination.fonts.clear();
    // The ids must follow the table's order without gaps, because FontRow turns an id back into a
    // row by subtraction.
    for (std::int16_t id = kDefaultFontId; const CmfFont& font : kFonts)
        destination.fonts.push_back({.id = id++, .name = std::string{font.name}});
    QV_TRY(source.IsRaster() ? BeginBitmap(source, destination) : BeginDrawing(source, destination));
    // The constructors of the writers return no Status, so a failure to write the header is picked
    // up here.
    return destination.stream->WriteError();
}

}  // namespace qv
