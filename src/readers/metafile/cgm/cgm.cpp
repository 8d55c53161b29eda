// Binary CGM: the walk over the elements, the producer's name, the font list and the picture's extent.

#include "readers/metafile/cgm/state.h"
#include "readers/metafile/metafile_readers.h"

namespace qv {
namespace {

// clang-format off
constexpr Cap kCgmCaps[] = {
    {Gop::MoveTo}, {Gop::LineTo}, {Gop::Polygon}, {Gop::Polyline}, {Gop::Text}, {Gop::TextAlign, 0x3F0F},
    {Gop::SelectFont}, {Gop::CharSize}, {Gop::LineColorIndex}, {Gop::LineColor}, {Gop::LineStyle}, {Gop::EdgeVisible},
    {Gop::FillColorIndex}, {Gop::FillColor}, {Gop::BkColor}, {Gop::FillStyle}, {Gop::Palette}, {Gop::TextAngle, 3},
    {Gop::LineWidth}, {Gop::Arc}, {Gop::ArcClosed}, {Gop::ClipRect}, {Gop::AltCharSize}, {Gop::CharUpAngle},
    {Gop::CharAngle}, {Gop::Pie}, {Gop::PathBegin}, {Gop::PathEnd}, {Gop::PageColor},
};
// clang-format on

// For the indices that the file's own table leaves out.
constexpr Rgb kFallbackPalette[] = {
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0xAA, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
};

constexpr std::size_t kMaxFontListName = 20;
constexpr int kVdcBits = 16;
// Holds until the file states an extent or a clip rectangle of its own.
constexpr Rect kDefaultVdcExtent{0, 0, 32767, 32767};
constexpr Rect kGssPage{0, 0, 32767, 24575};

// The style that a font name states in the words after its family, as "Times-BoldItalic" and "Arial Bold" do.
struct StatedStyle {
    std::int16_t weight = 0;
    bool italic = false;
};

// The first word is taken for the family and is not examined, so a font called just "Bold" gets no
// weight. In "Times-BoldItalic" the second word loses its "Bold", and the "Italic" left over sets
// the slant too. A word such as "Boldface" leaves "face", which is no slant, and changes nothing.
StatedStyle StyleStatedBy(std::string_view name) {
    constexpr std::string_view kWordBreaks = "- ";
    constexpr std::string_view kBold = "Bold";
    const auto isSlant = [](std::string_view word) {
        return EqualsIgnoringCase(word, "Italic") || EqualsIgnoringCase(word, "Oblique");
    };
    StatedStyle style;
    for (std::size_t end = name.find_first_of(kWordBreaks); end != std::string_view::npos;) {
        const std::size_t start = end + 1;
        end = name.find_first_of(kWordBreaks, start);
        const std::string_view word = name.substr(start, end == std::string_view::npos ? end : end - start);
        const std::string_view afterBold =
            EqualsIgnoringCase(word.substr(0, kBold.size()), kBold) ? word.substr(kBold.size()) : word;
        // The remainder is shorter than the word only if "Bold" was taken off its front.
        if (afterBold.size() < word.size() && (afterBold.empty() || isSlant(afterBold))) {
            style.weight = kBoldWeight;
            style.italic = style.italic || !afterBold.empty();
        } else if (isSlant(word)) {
            style.italic = true;
        }
    }
    return style;
}

struct ElementHeader {
    // A length of 31 is no length: it says that the real one follows in words of its own.
    static constexpr std::size_t kLongForm = 31;

    CgmElement element;
    std::size_t length;

    bool IsLong() const { return length == kLongForm; }
};

// Every element that puts ink on the page is of the class of graphical primitives.
bool IsPrimitive(CgmElement element) {
    constexpr unsigned kPrimitiveClass = 4;
    return static_cast<unsigned>(element) >> 12 == kPrimitiveClass;
}

// The top four bits hold the class, the next seven the element's number and the low five the
// length. The word 0x4022 gives element 0x4001 with 2 bytes of parameters.
ElementHeader ReadElementHeader(FieldReader& file) {
    const unsigned word = file.U16();
    return {static_cast<CgmElement>((word & 0xF000) | (word >> 5 & 0x7F)), word & 0x1F};
}

// Joins the partitions of a long element.
void ReadParameters(FieldReader& file, ElementHeader header, ByteVector& parameters) {
    constexpr unsigned kMorePartitions = 0x8000;
    parameters.clear();
    unsigned partition = 0;
    do {
        // A short length is below 31 and cannot carry the continuation bit, so the loop runs once.
        // In the long form each partition begins with its own word: 0x8100 means 256 bytes with
        // another partition to follow.
        partition = header.IsLong() ? file.U16() : header.length;
        const std::size_t length = partition & ~kMorePartitions;
        parameters.resize(parameters.size() + length);
        file.Read(std::span{parameters}.last(length));
    } while ((partition & kMorePartitions) != 0 && file.Ok());
    // Elements start at even offsets, so an odd run of parameters has a pad byte. At the very end
    // of the file the pad may be absent, and skipping it would turn a complete file into a failed
    // read.
    if (file.Position() % 2 != 0 && !file.AtEnd())
        file.Skip(1);
}

class CgmParser {
public:
    explicit CgmParser(Device& source) : cgm_{source}, measureDrawing_{TagIsExactlyOn(*source.tags, "CGMMINMAX")} {}

    Status Parse();

private:
    void EmitDefaults();
    void WarnSkipped() const;
    Status Interpret(ElementHeader header, FieldReader& in);
    void RecogniseName(ElementHeader header, std::string_view name);
    void RecogniseDescription(std::string_view description);
    void ReadFontList(Bytes list);
    Status ReadExtent(CgmElement element, FieldReader& in);
    Status SetArea();

    CgmState cgm_;
    bool measureDrawing_;  // The extent that the file states is not to be trusted.
    Rect statedExtent_ = kDefaultVdcExtent;
};

// The elements are interpreted one at a time until the picture ends, the data runs out or a step
// fails. What is drawn on the way also builds up the bounds that SetArea may need afterwards.
Status CgmParser::Parse() {
    FieldReader file{*cgm_.source.stream, std::endian::big};
    ByteVector parameters;
    bool begun = false;
    bool ended = false;  // The file holds the end of the picture.
    EmitDefaults();
    for (;;) {
        QV_TRY(cgm_.out.Checkpoint());
        const ElementHeader header = ReadElementHeader(file);
        // Only NoOp may come before BeginMetafile. The test stands ahead of ReadParameters so that
        // a file of another kind is turned down before its bytes are taken for lengths.
        if (!begun && header.element != CgmElement::NoOp && header.element != CgmElement::BeginMetafile)
            return Status::WrongFlavour;
        ReadParameters(file, header, parameters);
        ended = file.Ok() && (header.element == CgmElement::EndPicture || header.element == CgmElement::EndMetafile);
        // Looking ahead uses up the next header, which does no harm because the loop stops here in
        // either case.
        if (ended && header.element == CgmElement::EndPicture &&
            ReadElementHeader(file).element == CgmElement::BeginPicture)
            WarnSkipped();  // The pictures after the first.
        if (!file.Ok() || ended)
            break;
        begun = begun || header.element == CgmElement::BeginMetafile;
        // The reader covers this element's bytes alone, so an element that is too short cannot eat
        // into the one after it.
        FieldReader in{parameters, std::endian::big};
        QV_TRY(Interpret(header, in));
    }
    QV_TRY(ForgiveEnd(file.Result()));
    if (!begun)
        return Status::WrongFlavour;
    // Data that stops before an end element may still have given a usable drawing, so whether
    // anything was marked goes into the decision.
    if (!ended)
        QV_TRY(KeepCutDrawing(cgm_.source, cgm_.out.HasMarked()));
    // Has to follow the walk, when both the stated extent and the bounds of the drawing are final.
    QV_TRY(SetArea());
    return cgm_.out.Finish();
}

void CgmParser::EmitDefaults() {
    cgm_.out.Set(op::LineColor{kBlack});
    cgm_.out.Set(op::FillColor{kBlack});
    cgm_.out.Set(op::BkColor{kWhite});
    cgm_.out.Set(op::SelectFont{kCgmDefaultFont});
    cgm_.out.Set(op::TextAngle{0});
    cgm_.out.Set(op::CharUpAngle{kQuarterTurn});
    cgm_.out.Set(op::CharAngle{0});
    // Edges count as visible without an operator being sent. A file that switches them on emits
    // nothing, and one that switches them off does emit.
    cgm_.out.Assume(op::EdgeVisible{Edges::Visible});
}

void CgmParser::WarnSkipped() const {
    DeviceWarn(cgm_.source, Warning::CgmElementSkipped, WarningKind::Skipped);
}

Status CgmParser::Interpret(ElementHeader header, FieldReader& in) {
    switch (header.element) {
    case CgmElement::BeginMetafile: RecogniseName(header, TakeText(in, in.U8())); break;
    case CgmElement::MetafileDescription:
        if (!header.IsLong())
            RecogniseDescription(TakeText(in, in.U8()));
        break;
    // Type 0 means integer coordinates. Real ones end the reading with a status of their own.
    case CgmElement::VdcType: return in.U16() == 0 ? Status::Ok : Status::RealPrecisionCgm;
    case CgmElement::VdcIntegerPrecision: return in.U16() == kVdcBits ? Status::Ok : Status::Corrupt;
    case CgmElement::FontList: ReadFontList(in.Take(in.Remaining())); break;
    case CgmElement::VdcExtent:
    case CgmElement::ClipRectangle: return ReadExtent(header.element, in);
    default:
        // The three handlers share one reader, and each passes over elements that are not its own.
        // Only an undrawn element of the primitive class earns a warning, as other unknown
        // elements leave no gap in the picture.
        CgmSetColour(cgm_, header.element, in);
        CgmSetAttribute(cgm_, header.element, in);
        if (!CgmDrawPrimitive(cgm_, header.element, in) && IsPrimitive(header.element))
            WarnSkipped();
    }
    return Status::Ok;
}

// The form of the header is part of the test: "Micrografx" counts only in a long element, "GB" and
// "MGX" only in a short one.
void CgmParser::RecogniseName(ElementHeader header, std::string_view name) {
    if (header.IsLong() && name.starts_with("Micrografx")) {
        cgm_.producer.Set(CgmProducer::Micrografx);
        measureDrawing_ = true;
    }
    if (!header.IsLong() && name.starts_with("GB"))
        cgm_.producer.Set(CgmProducer::Gb);
    if (!header.IsLong() && name.starts_with("MGX"))
        measureDrawing_ = true;
}

// A description can add to what the name has already set. "GSS" both marks the producer and has
// the drawing measured, while "MGI" and "Cor" only do the latter.
void CgmParser::RecogniseDescription(std::string_view description) {
    if (description.starts_with("GB"))
        cgm_.producer.Set(CgmProducer::Gb);
    if (description.starts_with("GSS"))
        cgm_.producer.Set(CgmProducer::Gss);
    if (description.starts_with("Fre"))
        cgm_.producer.Set(CgmProducer::Freelance);
    if (description.starts_with("GSS") || description.starts_with("MGI") || description.starts_with("Cor"))
        measureDrawing_ = true;
}

// The length bytes, being unprintable, part the names.
void CgmParser::ReadFontList(Bytes list) {
    const auto isPrintable = [](std::uint8_t code) { return code >= ' ' && code <= '~'; };
    std::vector<FontEntry>& fonts = cgm_.source.fonts;
    auto start = std::ranges::find_if(list, isPrintable);
    // The id is the entry's position in the list. CgmOpen has already put the default font at
    // position 0, so the first listed font gets id 1. The loop stops before an id would overflow
    // 16 bits.
    while (start != list.end() && std::in_range<std::int16_t>(fonts.size())) {
        const auto end = std::find_if_not(start, list.end(), isPrintable);
        const std::string_view name = AsText({start, end});
        // The style is taken from the whole name, before it is cut to 20 characters. "Times New
        // Roman-BoldItalic" is stored as "Times New Roman-Bold" and would otherwise lose its
        // slant.
        const StatedStyle style = StyleStatedBy(name);
        fonts.push_back({.id = static_cast<std::int16_t>(fonts.size()),
                         .name = std::string{name.substr(0, kMaxFontListName)},
                         .weight = style.weight,
                         .italic = style.italic});
        start = std::find_if(end, list.end(), isPrintable);
    }
}

Status CgmParser::ReadExtent(CgmElement element, FieldReader& in) {
    const Point corners[] = {ReadPoint(in), ReadPoint(in)};
    if (!in.Ok())
        return Status::WrongFlavour;
    // A clip rectangle replaces the extent as the picture's area, with its corners put in order.
    // It leaves vdcWidth alone, so scaled line widths still follow the VDC extent.
    if (element == CgmElement::ClipRectangle) {
        statedExtent_ = BoundsOf(corners);
    } else {
        // The corners stay in the order given, so an axis that runs backwards keeps its direction.
        statedExtent_ = {corners[0].x, corners[0].y, corners[1].x, corners[1].y};
        cgm_.vdcWidth = statedExtent_.Width();
    }
    return Status::Ok;
}

Status CgmParser::SetArea() {
    // If nothing was drawn there are no bounds to use, and the stated extent serves after all.
    Rect area = measureDrawing_ && !cgm_.drawn.IsEmpty() ? cgm_.drawn.Box() : statedExtent_;
    // The page for GSS has a fixed width but grows in height: a drawing that reaches 30000 gives
    // 30000, and one that reaches 20000 gives 24575.
    if (cgm_.producer.Has(CgmProducer::Gss))
        area = {0, 0, kGssPage.right, std::max(cgm_.drawn.Box().bottom, kGssPage.bottom)};

    // A drawing of one straight line still has a size.
    const auto side = [](int length) { return length == 0 ? 1 : length; };
    return SetDrawingArea(cgm_.source, area.left, area.top, side(area.Width()), side(area.Height()));
}

}  // namespace

// The palette and the default font must be in place before parsing, since colour look-ups fall
// back on the one and font ids are counted from the other.
Status CgmOpen(Device& source) {
    source.key = "CGM";
    DescribeDrawing(source, kCgmCaps, YAxis::Up, kPitch300Dpi);
    source.flags.Set(DeviceFlag::MediumCellFace);
    SetDrawingPalette(source, kFallbackPalette, 0, std::size(kFallbackPalette) - 1);
    source.fonts = {{.id = kCgmDefaultFont, .name = "CGM Default Font"}};
    return CgmParser{source}.Parse();
}

}  // namespace qv
