// Binary CGM, version 1: big-endian elements of 16-bit integers, in a fixed space of 32768 by 24576 units.

#include "writers/cgm.h"

#include <cmath>
#include <map>

#include "base/fields.h"
#include "fonts/typeface.h"
#include "picture/geometry.h"
#include "platform/text.h"
#include "raster/colour.h"
#include "writers/drawing_writer.h"

namespace qv {
namespace {

constexpr int kRight = 32767;
constexpr int kTop = 24575;
constexpr int kPrecision = 16;
constexpr std::size_t kLongestLineRun = 101;  // In points.

// A drawing's BMP is this many pixels across (5 inches at 300 dpi). A width that it draws one pixel wide is a
// hairline, written as width 0 for the readers' thinnest visible line: they draw so thin a width in light grey.
constexpr int kDrawingRasterWidth = 1500;
constexpr int kHairline = 0;

// Readers that map the space onto their pixels lose a line on its far edges, so the picture leaves two pixels of its
// BMP there.
constexpr int kFarMargin = 2 * kRight / kDrawingRasterWidth;

constexpr std::uint16_t Code(int elementClass, int id) {
    return static_cast<std::uint16_t>(elementClass << 12 | id << 5);
}

enum class Element : std::uint16_t {
    BeginMetafile = Code(0, 1),
    EndMetafile = Code(0, 2),
    BeginPicture = Code(0, 3),
    BeginPictureBody = Code(0, 4),
    EndPicture = Code(0, 5),
    MetafileVersion = Code(1, 1),
    MetafileDescription = Code(1, 2),
    VdcType = Code(1, 3),
    IntegerPrecision = Code(1, 4),
    IndexPrecision = Code(1, 6),
    ColourPrecision = Code(1, 7),
    ColourIndexPrecision = Code(1, 8),
    MaximumColourIndex = Code(1, 9),
    ColourValueExtent = Code(1, 10),
    MetafileElementList = Code(1, 11),
    FontList = Code(1, 13),
    ScalingMode = Code(2, 1),
    ColourSelectionMode = Code(2, 2),
    LineWidthMode = Code(2, 3),
    MarkerSizeMode = Code(2, 4),
    EdgeWidthMode = Code(2, 5),
    VdcExtent = Code(2, 6),
    BackgroundColour = Code(2, 7),
    VdcIntegerPrecision = Code(3, 1),
    Polyline = Code(4, 1),
    Text = Code(4, 4),
    Polygon = Code(4, 7),
    Circle = Code(4, 12),
    Ellipse = Code(4, 17),
    LineType = Code(5, 2),
    LineWidth = Code(5, 3),
    LineColour = Code(5, 4),
    MarkerColour = Code(5, 8),
    TextFontIndex = Code(5, 10),
    TextColour = Code(5, 14),
    CharacterHeight = Code(5, 15),
    CharacterOrientation = Code(5, 16),
    InteriorStyle = Code(5, 22),
    FillColour = Code(5, 23),
    HatchIndex = Code(5, 24),
    EdgeType = Code(5, 27),
    EdgeWidth = Code(5, 28),
    EdgeColour = Code(5, 29),
    EdgeVisibility = Code(5, 30),
    ColourTable = Code(5, 34),
};

enum InteriorStyle { kHollow, kSolid, kPattern, kHatch };

// Programs draw this format's text in a sans-serif face, unless the file names a face that they have.
constexpr std::string_view kUsualFace = "Arial";

constexpr Rgb kCgmPalette[] = {
    {0, 0, 0},     {0, 0, 170},     {0, 170, 0},    {0, 170, 170},   {170, 0, 0},   {170, 0, 170},
    {170, 170, 0}, {170, 170, 170}, {85, 85, 85},   {85, 85, 255},   {85, 255, 85}, {85, 255, 255},
    {255, 85, 85}, {255, 85, 255},  {255, 255, 85}, {255, 255, 255},
};

// Ordered so that each flavour's list is a part of this one.
template <std::uint16_t pointLimit>
constexpr Cap kCgmCaps[] = {
    // Text, which Word Perfect does not take
    {Gop::Text},
    {Gop::SelectFont},
    {Gop::CharSize},
    {Gop::AltCharSize},
    // Level text only: readers refuse whole files whose characters have a base that is not level, so the translator
    // draws turned text in strokes, and the text that comes is level.
    {Gop::TextAngle, 1},
    {Gop::CharUpAngle},
    // Every flavour
    {Gop::MoveTo},
    {Gop::LineTo},
    {Gop::Polygon, pointLimit},
    {Gop::Polyline, pointLimit},
    {Gop::LineColorIndex},
    {Gop::FillColorIndex},
    {Gop::LineStyle},
    {Gop::FillStyle},
    {Gop::Palette},
    {Gop::LineWidth},
    {Gop::CharAngle},
    {Gop::EdgeVisible},
    // Direct colour
    {Gop::LineColor},
    {Gop::FillColor}};

constexpr std::size_t kTextCapCount = 6;
constexpr std::size_t kDirectColourCapCount = 2;

// The ways of the programs that read the file.
struct Flavour {
    std::string_view name;
    CapList caps = kCgmCaps<0>;
    int widthDivisor = 1;
    int patternStyle = kPattern;
    std::array<int, 6> hatches = {3, 4, 6, 2, 1, 5};  // For the fill styles from 3 on.
    bool whiteFirst = false;
    bool takesText = true;
};

constexpr Flavour kFlavours[] = {
    {.name = "CALS3A", .caps = kCgmCaps<1023>},
    {.name = "Freelance", .widthDivisor = 3, .hatches = {2, 5, 1, 2, 1, 5}},
    {.name = "Pagemaker PC", .widthDivisor = 2},
    {.name = "Harvard Graphics",
     .caps = kCgmCaps<190>,
     .patternStyle = -2,
     .hatches = {-1, -10, -7, -12, -8, -9},
     .whiteFirst = true},
    {.name = "Word Perfect", .takesText = false},
};

struct CgmOptions {
    Flavour flavour;
    bool indexed;
    bool sourceSetsFillIndex;
    bool sourceSetsFillColour;

    CgmOptions(const Device& source, const TagList& tags)
        : indexed{TagIsExactlyOn(tags, "CGM16COL")},
          sourceSetsFillIndex{CapHasOp(source, Gop::FillColorIndex)},
          sourceSetsFillColour{CapHasOp(source, Gop::FillColor)} {
        const std::string wanted = TagGet(tags, "CGMFLAV").value_or("");
        const auto* named = std::ranges::find_if(
            kFlavours, [&](const Flavour& known) { return EqualsIgnoringCase(known.name, wanted); });
        if (named != std::end(kFlavours))
            flavour = *named;
        if (TagGet(tags, "CGMPWF") == "OFF")
            flavour.widthDivisor = 1;
    }

    CapList Caps() const {
        if (!flavour.takesText)
            return flavour.caps.subspan(kTextCapCount);
        return flavour.caps.first(flavour.caps.size() - (indexed ? kDirectColourCapCount : 0));
    }
};

// Writes elements; the first failure sticks.
class CgmElements {
public:
    explicit CgmElements(Stream& stream) : file_{stream, std::endian::big} {}

    void Put(Element element, std::initializer_list<int> words = {}) { PutWords(element, words); }

    void PutWords(Element element, std::span<const int> words) {
        FieldWriter out = Begin();
        for (const int word : words)
            out.I16(word);
        Commit(element, out);
    }

    void PutPoints(Element element, std::span<const Point> points) {
        FieldWriter out = Begin();
        for (const Point point : points)
            out.I16(point.x).I16(point.y);
        Commit(element, out);
    }

    // The stated length of a short element counts the byte that pads its string.
    void PutString(Element element, std::string_view text, std::initializer_list<int> wordsBefore = {}) {
        FieldWriter out = Begin();
        for (const int word : wordsBefore)
            out.I16(word);
        text.size() < kLongString ? out.U8(std::ssize(text)) : out.U8(kLongString).I16(std::ssize(text));
        out.Text(text);
        if (parameters_.size() < kLongForm)
            out.Zeros(parameters_.size() % 2);
        Commit(element, out);
    }

    void PutStrings(Element element, std::span<const std::string> texts) {
        FieldWriter out = Begin();
        for (const std::string& text : texts)
            out.U8(std::ssize(text)).Text(text);
        Commit(element, out);
    }

    Status Result() const { return FirstError(result_, file_.Result()); }

private:
    static constexpr std::size_t kLongForm = 31;
    static constexpr std::size_t kLongString = 255;
    static constexpr std::size_t kLongestPartition = 8191 * sizeof(Point);
    static constexpr int kMoreFollows = 0x8000;

    FieldWriter Begin() {
        parameters_.clear();
        return FieldWriter{parameters_, std::endian::big};
    }

    void Commit(Element element, const FieldWriter& parameters) {
        result_ = FirstError(result_, parameters.Result());
        Bytes rest = parameters_;
        file_.U16(static_cast<int>(element) | static_cast<int>(std::min(rest.size(), kLongForm)));
        if (rest.size() >= kLongForm) {
            for (; rest.size() > kLongestPartition; rest = rest.subspan(kLongestPartition))
                file_.U16(kMoreFollows | kLongestPartition).Write(rest.first(kLongestPartition));
            file_.U16(std::ssize(rest));
        }
        file_.Write(rest).Zeros(rest.size() % 2);
    }

    FieldWriter file_;
    ByteVector parameters_;
    Status result_ = Status::Ok;
};

// The number of elements that a file of this profile may hold, then the class and id of each.
std::vector<int> ElementList() {
    const std::vector<int> idsByClass[] = {
        {1, 2, 3, 4, 5},
        {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13},
        {1, 2, 3, 4, 5, 6, 7},
        {1, 2, 4, 5, 6},
        {1, 3, 4, 7, 11, 12, 15, 16, 17, 18, 19},
        {2, 3, 4, 6, 7, 8, 10, 14, 15, 16, 17, 18, 22, 23, 24, 25, 27, 28, 29, 30, 34},
        {1},
        {2},
    };
    std::vector<int> words{0};
    for (int elementClass = 0; elementClass < std::ssize(idsByClass); ++elementClass) {
        for (const int id : idsByClass[elementClass]) {
            words.insert(words.end(), {elementClass, id});
            ++words.front();
        }
    }
    return words;
}

// The names of the destination's fonts, its default font first, as the file lists them; none when it has no other.
// A font's index in the file is its place in the list, from 1.
std::vector<std::string> ListedFonts(const Device& destination) {
    constexpr std::size_t kLongestName = 254;  // Of a string with a one-byte length.
    std::vector<const FontEntry*> fonts;
    for (const FontEntry& font : destination.fonts)
        fonts.push_back(&font);
    std::ranges::stable_sort(fonts, {}, &FontEntry::id);
    std::ranges::stable_partition(fonts, [](const FontEntry* font) { return font->id == kDefaultFontId; });
    std::vector<std::string> names;
    for (const FontEntry* font : fonts)
        names.push_back(font->name.substr(0, kLongestName));
    return names.size() > 1 ? names : std::vector<std::string>{};
}

void PutDescriptor(CgmElements& out, bool indexed, std::span<const std::string> fonts) {
    out.PutString(Element::BeginMetafile, "Vimbra 2");
    out.Put(Element::MetafileVersion, {1});
    out.PutString(Element::MetafileDescription, "Vimbra 2 MIL-D-28003/BASIC-1");
    out.PutString(Element::MetafileDescription, "Vimbra 2 MIL-D-28003A/BASIC-1");
    out.PutWords(Element::MetafileElementList, ElementList());
    out.Put(Element::VdcType, {0});  // Integers
    out.Put(Element::IntegerPrecision, {kPrecision});
    if (indexed)
        out.Put(Element::IndexPrecision, {kPrecision});
    out.Put(Element::ColourIndexPrecision, {kPrecision});
    out.Put(Element::ColourPrecision, {kPrecision});
    if (indexed)
        out.Put(Element::MaximumColourIndex, {std::size(kCgmPalette)});
    out.Put(Element::ColourValueExtent, {0, 0, 0, UINT8_MAX, UINT8_MAX, UINT8_MAX});
    if (!fonts.empty())
        out.PutStrings(Element::FontList, fonts);
}

void PutPictureStart(CgmElements& out, bool indexed) {
    out.PutString(Element::BeginPicture, "Picture");
    out.Put(Element::ScalingMode, {0, 0, 0});  // Abstract, so without a factor
    out.Put(Element::ColourSelectionMode, {indexed ? 0 : 1});
    for (const Element mode : {Element::LineWidthMode, Element::MarkerSizeMode, Element::EdgeWidthMode})
        out.Put(mode, {0});  // Absolute
    out.Put(Element::VdcExtent, {0, 0, kRight, kTop});
    out.Put(Element::BackgroundColour, {UINT8_MAX, UINT8_MAX, UINT8_MAX});  // A page, not the reader's black screen
    out.Put(Element::BeginPictureBody);
    out.Put(Element::VdcIntegerPrecision, {kPrecision});
    out.Put(Element::EdgeVisibility, {1});
    for (int i = 0; indexed && i < std::ssize(kCgmPalette); ++i)
        out.Put(Element::ColourTable, {i, kCgmPalette[i].red, kCgmPalette[i].green, kCgmPalette[i].blue});
}

class CgmPicture {
public:
    CgmPicture(CgmElements& out, const CgmOptions& options, const Device& destination,
               std::span<const std::string> fonts)
        : out_{out}, options_{options}, destination_{destination}, fonts_{fonts} {
        PutWidths(kHairline);
        out_.Put(Element::InteriorStyle, {kSolid});
        // Readers differ in the colours that they start with; a drawing starts in black.
        PutLineColours(kBlack, false);
    }

    // Lines are collected until some other operator comes.
    void Prepare(Gop next) {
        if (next != Gop::LineTo)
            EndLineRun();
    }

    void Draw(op::MoveTo move) { current_ = move.to; }

    void Draw(op::LineTo line) {
        if (lineRun_.size() == kLongestLineRun)
            EndLineRun();
        if (lineRun_.empty())
            lineRun_.push_back(current_);
        lineRun_.push_back(current_ = line.to);
    }

    void Draw(const op::Polyline& line) { PutPoly(Element::Polyline, line.points); }
    void Draw(const op::Polygon& polygon) { PutPoly(Element::Polygon, polygon.points); }

    // Only whole ellipses have an element here.
    void Draw(op::Arc arc) {
        const auto [x, y] = current_;
        if (arc.start == arc.end && arc.rx == arc.ry)
            out_.Put(Element::Circle, {x, y, arc.rx});
        else if (arc.start == arc.end)
            out_.Put(Element::Ellipse, {x, y, x + arc.rx, y, x, y + arc.ry});
    }

    // A bold or italic font is one of the listed ones by its name.
    void Draw(op::SelectFont font) {
        const FontEntry* entry = FontFindById(destination_, font.value);
        face_ = &FaceOf(entry);
        const auto listed =
            entry ? std::ranges::find_if(fonts_,
                                         [&](const std::string& name) { return EqualsIgnoringCase(name, entry->name); })
                  : fonts_.end();
        if (listed != fonts_.end())
            out_.Put(Element::TextFontIndex, {static_cast<int>(listed - fonts_.begin()) + 1});
    }

    void Draw(const op::Text& text) {
        constexpr int kFinal = 1;
        DrawSpacedText(text, current_, 0, [&](Point at, std::string_view characters) {
            out_.PutString(Element::Text, characters, {at.x, at.y, kFinal});
        });
    }

    // The format's character height is that of the capitals, in the face that the text will be drawn in.
    void Draw(op::CharSize size) {
        charSize_ = {size.width, static_cast<std::int16_t>(std::abs(size.height))};
        const double capitals = face_->IsOpen() ? FontCapitalsAtSize(*face_, size.width, size.height) : 0;
        out_.Put(Element::CharacterHeight, {capitals > 0 ? static_cast<int>(std::lround(capitals)) : charSize_.height});
    }

    void Draw(op::CharUpAngle angle) {
        upAngle_ = angle.value;
        PutOrientation();
    }

    void Draw(op::LineWidth width) {
        const int divisor = options_.flavour.widthDivisor;
        if (width.value * kDrawingRasterWidth < 2 * destination_.width)
            PutWidths(kHairline);
        else
            PutWidths(divisor > 1 ? std::max(width.value / divisor, 1) : width.value);
    }

    void Draw(op::LineStyle style) {
        constexpr int kLineTypes[] = {1, 2, 2, 3, 3, 4, 5};
        const int type = ElementOr(kLineTypes, style.value, kLineTypes[0]);
        out_.Put(Element::LineType, {type});
        out_.Put(Element::EdgeType, {type});
    }

    void Draw(op::FillStyle style) {
        const Flavour& flavour = options_.flavour;
        const int interiors[] = {kSolid, kHollow, flavour.patternStyle};
        const int number = std::max(static_cast<int>(style.value), 0);
        out_.Put(Element::InteriorStyle, {ElementOr(interiors, number, +kHatch)});
        if (const auto hatch = number - std::ssize(interiors); hatch >= 0)
            out_.Put(Element::HatchIndex, {ElementOr(flavour.hatches, hatch, flavour.hatches.back())});
    }

    void Draw(op::EdgeVisible edges) { out_.Put(Element::EdgeVisibility, {edges.value != Edges::Hidden}); }

    void Draw(op::LineColorIndex index) {
        PutLineColours(ColourAt(index.value),
                       options_.indexed ? options_.sourceSetsFillIndex : options_.sourceSetsFillColour);
    }

    void Draw(op::LineColor colour) { PutLineColours(colour.value, options_.sourceSetsFillColour); }
    void Draw(op::FillColorIndex index) { PutColour(Element::FillColour, ColourAt(index.value)); }
    void Draw(op::FillColor colour) { PutColour(Element::FillColour, colour.value); }

    Status Result() const { return out_.Result(); }

private:
    static Rgb ColourAt(int index) { return ElementOr(kCgmPalette, index, kBlack); }

    // A face of ours of the font's name, else the usual one.
    const TpfFont& FaceOf(const FontEntry* font) {
        const std::string name = font ? font->name : std::string{};
        const FaceStyles style = font ? FontStyleOf(*font) : FaceStyles{};
        const auto [known, added] = faces_.try_emplace({name, style.ToBits()});
        if (added) {
            const bool ours = !name.empty() && FindInstalledFace(name).has_value();
            static_cast<void>(FontOpen(ours ? std::string_view{name} : kUsualFace, known->second, style));
        }
        return known->second;
    }

    void EndLineRun() {
        PutPoly(Element::Polyline, lineRun_);
        lineRun_.clear();
    }

    void PutPoly(Element element, std::span<const Point> points) {
        if (points.empty())
            return;
        out_.PutPoints(element, points);
        current_ = points.back();
    }

    void PutWidths(int width) {
        out_.Put(Element::LineWidth, {width});
        out_.Put(Element::EdgeWidth, {width});
    }

    void PutOrientation() {
        const auto vector = [](Angle angle, int length) {
            return MakePoint(length * std::cos(AngleToRadians(angle)), length * std::sin(AngleToRadians(angle)));
        };
        const Point up = vector(upAngle_, charSize_.height);
        const Point base = vector(0, charSize_.width != 0 ? charSize_.width : charSize_.height);
        out_.PutPoints(Element::CharacterOrientation, std::array{up, base});
    }

    void PutColour(Element element, Rgb colour) {
        if (options_.indexed)
            out_.Put(element, {PaletteNearest(colour, kCgmPalette)});
        else
            out_.Put(element, {colour.red, colour.green, colour.blue});
    }

    // A source that has no fill colours fills with the colour of its lines.
    void PutLineColours(Rgb colour, bool fillHasItsOwn) {
        for (const Element element :
             {Element::LineColour, Element::MarkerColour, Element::EdgeColour, Element::TextColour})
            PutColour(element, colour);
        if (!fillHasItsOwn)
            PutColour(Element::FillColour, colour);
    }

    CgmElements& out_;
    const CgmOptions& options_;
    const Device& destination_;
    std::span<const std::string> fonts_;
    std::map<std::pair<std::string, FaceStyles::Bits>, TpfFont> faces_;
    const TpfFont* face_ = &FaceOf(nullptr);
    Point current_;
    std::vector<Point> lineRun_;
    op::CharSize charSize_{100, 100};
    Angle upAngle_ = kQuarterTurn;
};

class CgmWriter final : public Driver {
public:
    CgmWriter(Stream& stream, const CgmOptions& options, std::vector<std::string> fonts)
        : out_{stream}, options_{options}, fonts_{std::move(fonts)} {
        PutDescriptor(out_, options.indexed, fonts_);
        PutPictureStart(out_, options.indexed);
    }

    // Operators that cannot be read are a write error here, whatever their stream's own error.
    Status Next(Device& destination) override {
        using namespace op;
        CgmPicture picture{out_, options_, destination, fonts_};
        const Status played =
            PlayDrawing<LineTo, MoveTo, Polygon, Polyline, Arc, SelectFont, Text, CharSize, CharUpAngle, LineWidth,
                        LineStyle, op::FillStyle, EdgeVisible, LineColorIndex, LineColor, FillColorIndex, FillColor>(
                destination, picture);
        QV_TRY(destination.opStream->Error() == Status::Ok ? played : Status::WriteFailed);
        picture.Prepare(Gop::End);
        return out_.Result();
    }

    Status Close(Device&) override {
        out_.Put(Element::EndPicture);
        out_.Put(Element::EndMetafile);
        return out_.Result();
    }

private:
    CgmElements out_;
    CgmOptions options_;
    std::vector<std::string> fonts_;
};

void SetUpPalette(Device& destination, const Flavour& flavour) {
    constexpr std::uint16_t kLastIndex = std::size(kCgmPalette) - 1;
    destination.bits = PaletteDepth(std::size(kCgmPalette));
    destination.palette.assign(std::begin(kCgmPalette), std::end(kCgmPalette));
    destination.paletteInfo = {.componentBits = 8,
                               .flags = {PaletteFlag::Indexed, PaletteFlag::Custom},
                               .whiteIndex = kLastIndex,
                               .highestIndex = kLastIndex};
    if (flavour.whiteFirst)
        std::swap(destination.paletteInfo.blackIndex, destination.paletteInfo.whiteIndex);
}

Status SetUpSpace(Device& source, Device& destination) {
    destination.pitchX = destination.pitchY = kPitch300Dpi;
    destination.x = destination.y = 0;
    SizeSpecSetPixWidth(destination, kRight - kFarMargin);
    SizeSpecSetPixHeight(destination, kTop - kFarMargin);
    SizeSpecSetAspect(destination, destination.sizeSpec->aspect.value_or(1.0));
    return ComputeDestExtents(source, destination);
}

}  // namespace

Status CgmBegin(Device& source, Device& destination) {
    const CgmOptions options{source, *destination.tags};
    destination.key = "CGM";
    destination.capList = options.Caps();
    destination.flags = {DeviceFlag::Vector, DeviceFlag::YUp, DeviceFlag::MediumCellFace};
    // The faces that start-up names for every format are fonts of this one too, so that the file names them.
    LoadFontTableFromTags(destination, PrefixMatch::Wildcards);
    FontAddDefault(destination, "CGM Default Font");
    SetUpPalette(destination, options.flavour);
    QV_TRY(SetUpSpace(source, destination));
    destination.driverState = std::make_unique<CgmWriter>(*destination.stream, options, ListedFonts(destination));
    return destination.stream->WriteError();
}

}  // namespace qv
