// Finding, opening and measuring typefaces.

#include "fonts/typeface.h"

#include <cerrno>
#include <map>
#include <set>

#include "base/fields.h"
#include "base/indexed_file.h"
#include "base/path.h"
#include "platform/file.h"
#include "platform/home.h"
#include "platform/truetype.h"
#include "platform/wmf_format.h"

namespace qv {
namespace {

// Resolves a name to an installed TrueType face or a typeface file and serves both through
// TpfFont. FontOpen reads a file's header and widths at once; glyphs are loaded when first asked
// for, and a TrueType face is measured on the first call that needs its header or widths. These
// results are cached in the font's Data, even by const methods. The measuring functions work in
// the design units of the header and scale from there to a requested cell. File lookup ignores
// case and prefers the home directory to the program's.
constexpr std::string_view kExtension = ".TPF";
// Six 16-bit fields make 12 bytes, and the two 32-bit page sizes of a bitmap typeface make 20.
constexpr std::size_t kLongestHeader = 20;
constexpr std::size_t kMaxDownloadName = 16;
constexpr std::size_t kMaxBaseName = 8;  // What the soft-font catalogue has room for.
constexpr std::int16_t kFirstTrueTypeId = 15;
constexpr int kFirstCode = ' ';
constexpr int kLastCode = 0xFF;

// TrueType faces are measured at the height of the default typeface, which some readers take as a size in dots.
constexpr int kTrueTypeDesignHeight = 50;

// The capital that a TrueType face is measured on, flat at the top, at a height where whole pixels do not show.
constexpr std::uint8_t kFlatCapital = 'H';
constexpr int kCapitalMeasuringHeight = 1000;

std::string WithExtension(std::string_view name) {
    return PathGetExt(name).empty() ? Concat(name, kExtension) : std::string{name};
}

Status ReadHeader(IFile& file, TpfHeader& header) {
    std::array<std::uint8_t, kLongestHeader> bytes{};
    // The reader sees only as many bytes as the entry gave, so a short header is an error and not
    // a header padded with zeros.
    FieldReader in{Bytes{bytes}.first(IFileReadEntry(file, bytes, kTpfHeaderId))};
    header.flags = Flags<TpfFlag>::FromBits(in.U16());
    // This flag stands for an installed face and is set by FontOpen. Taken from a file, it would
    // make NaturalWidth return a width that was never measured.
    header.flags.Clear(TpfFlag::TrueType);
    header.width = in.I16();
    header.height = in.I16();
    header.ascent = in.I16();
    header.capHeight = in.I16();
    header.count = in.U16();
    if (header.flags.Has(TpfFlag::Bitmap)) {
        header.pageWidth = in.I32();
        header.pageHeight = in.I32();
    }
    return in.Ok() ? Status::Ok : Status::BadFontFile;
}

Status ReadWidths(IFile& file, std::size_t count, std::vector<TpfWidthEntry>& widths) {
    const ByteVector bytes = IFileLoadEntry(file, kTpfWidthsId).value_or(ByteVector{});
    FieldReader in{bytes};
    // A table shorter than the header's count ends the loop through the reader's error. A missing
    // table passes only if the count is 0, which FontOpen then reports as an empty font.
    while (widths.size() < count && in.Ok())
        widths.push_back({.code = in.U16(), .advance = in.I16()});
    return in.Ok() ? Status::Ok : Status::BadFontFile;
}

// Where FontFindFile finds it, else the name as it stands.
std::string TypefacePath(std::string_view name) {
    std::string path;
    // A failed search leaves its last candidate in the path, so the path is set anew.
    if (FontFindFile(path, name) != Status::Ok)
        path = WithExtension(name);
    return path;
}

Status OpenTypefaceFile(std::string_view name, std::unique_ptr<IFile>& file) {
    const Status opened = IFileOpenRead(file, TypefacePath(name), kTpfFileType);
    return opened == Status::FileNotFound ? Status::FontNotFound : opened;
}

template <class Payload>
Status ReadPoints(OpView op, std::vector<Point>& points, auto pointsOf) {
    Payload payload;
    QV_TRY(ReadOp(op, payload));
    points = pointsOf(payload);
    return Status::Ok;
}

Status AppendGlyphOp(Glyph& glyph, OpView op) {
    GlyphOp parsed{.code = op.Code(), .points = {}, .band = {}};
    // Both operations are read with the same payload, a single point.
    if (op.word == Gop::MoveTo || op.word == Gop::LineTo) {
        QV_TRY(ReadPoints<op::MoveTo>(op, parsed.points, [](const auto& move) { return std::vector{move.to}; }));
    } else if (op.word == Gop::Polygon) {
        QV_TRY(ReadPoints<op::Polygon>(op, parsed.points, [](const auto& polygon) { return polygon.points; }));
    } else if (op.word == Gop::Bezier) {
        QV_TRY(ReadPoints<op::Bezier>(op, parsed.points, [](const auto& curve) {
            return std::vector{curve.start, curve.control1, curve.control2, curve.end};
        }));
    } else if (op.word == Gop::BitmapBand) {
        QV_TRY(parsed.band.Assign(op));
    } else if (op.word != Gop::PathBegin && op.word != Gop::PathEnd) {
        // Other operations are passed over without an error, so the rest of the glyph still loads.
        return Status::Ok;
    }
    glyph.push_back(std::move(parsed));
    return Status::Ok;
}

Status ReadGlyph(IFile& file, std::uint8_t code, Glyph& glyph) {
    // A character without an entry is an empty glyph and no error.
    if (IFileFindEntry(file, TpfGlyphId(code)) == nullptr)
        return Status::Ok;
    std::unique_ptr<OpStream> ops;
    QV_TRY(IFileOpenEntry(file, TpfGlyphId(code), ops));
    const Status read = ForEachOp(*ops, [&](OpView op) { return AppendGlyphOp(glyph, op); });
    // Lack of memory says nothing about the file, so it keeps its own status; other failures count
    // as a bad file.
    return read == Status::Ok || read == Status::NoWorkMemory ? read : Status::BadFontFile;
}

}  // namespace

// For a typeface file, FontOpen fills `file`, the header and the widths. For a TrueType face
// `file` stays null and `request` names the face, while the measurements come later.
struct TpfFont::Data {
    TpfHeader header;
    std::vector<TpfWidthEntry> widths;

    std::unique_ptr<IFile> file;
    // LoadGlyph hands out pointers into this map, which stay valid because inserting into a
    // std::map moves no element.
    std::map<std::uint8_t, Glyph> glyphs;

    double naturalWidth = 0;  // Of a TrueType face, before it was rounded into the header.

    LogFont request;  // What `sized` was made from.
    std::unique_ptr<TrueTypeFont> sized;

    // The width is asked for too, so that the advances are exact for a whole number as average width.
    void MeasureTrueType() {
        // Filled widths also mark a TrueType face as measured. If the first font cannot be made
        // they stay empty, and the next call tries again.
        if (file || !widths.empty())
            return;
        const auto natural = CreateFontIndirect({request.file, kTrueTypeDesignHeight, 0, request.page});
        if (!natural)
            return;
        const TextMetrics metrics = natural->Metrics();
        const auto font = CreateFontIndirect({request.file, kTrueTypeDesignHeight, metrics.averageWidth, request.page});
        // The table starts at the space and has no gaps, so the entry for a code is at code minus
        // 32, where FontCharAdvance looks first.
        for (int code = kFirstCode; code <= kLastCode; ++code)
            widths.push_back({static_cast<std::uint16_t>(code),
                              Saturate<std::int16_t>(font->CharWidth(static_cast<std::uint8_t>(code)))});
        header.width = Saturate<std::int16_t>(metrics.averageWidth);
        naturalWidth = metrics.exactAverageWidth;
        header.height = Saturate<std::int16_t>(metrics.height);
        header.ascent = Saturate<std::int16_t>(metrics.ascent);
        // FontCellSize takes the difference between ascent and cap height as internal leading, so
        // this value must keep it.
        header.capHeight = Saturate<std::int16_t>(metrics.ascent - metrics.internalLeading);
        header.count = static_cast<std::uint16_t>(widths.size());
    }
};

bool TpfFont::IsTrueType() const {
    return data_->header.flags.Has(TpfFlag::TrueType);
}

bool TpfFont::IsBitmap() const {
    return data_->header.flags.Has(TpfFlag::Bitmap);
}

const TpfHeader& TpfFont::Header() const {
    data_->MeasureTrueType();
    return data_->header;
}

double TpfFont::NaturalWidth() const {
    data_->MeasureTrueType();
    return IsTrueType() ? data_->naturalWidth : data_->header.width;
}

std::span<const TpfWidthEntry> TpfFont::Widths() const {
    data_->MeasureTrueType();
    return data_->widths;
}

IFile* TpfFont::File() const {
    return data_->file.get();
}

// An empty glyph is remembered like any other, but a failed read is not and will be repeated. A
// TrueType face has no file here, so its glyphs come out empty.
Status TpfFont::LoadGlyph(std::uint8_t code, const Glyph*& glyph) const {
    auto known = data_->glyphs.find(code);
    if (known == data_->glyphs.end()) {
        Glyph loaded;
        if (data_->file)
            QV_TRY(ReadGlyph(*data_->file, code, loaded));
        known = data_->glyphs.emplace(code, std::move(loaded)).first;
    }
    glyph = &known->second;
    return Status::Ok;
}

// Only one size is kept. Asking for another replaces the font, so the returned pointer must not be
// used after that. A null result is not remembered, and the next call tries again.
const TrueTypeFont* TpfFont::AtSize(int width, int height) const {
    LogFont& request = data_->request;
    if (!data_->sized || request.width != width || request.height != height) {
        request.width = width;
        request.height = height;
        data_->sized = CreateFontIndirect(request);
    }
    return data_->sized.get();
}

Status FontOpen(std::string_view name, TpfFont& font, FaceStyles style) {
    auto data = std::make_shared<TpfFont::Data>();
    const std::optional<InstalledFace> face = name != kDosFaceName ? FindInstalledFace(name) : std::nullopt;
    if (face) {
        data->header.flags = TpfFlag::TrueType;
        data->request.file = face->FileFor(style);
        data->request.page = face->page;
    } else {
        QV_TRY(OpenTypefaceFile(name, data->file));
        // The header comes before the widths because it holds their count.
        QV_TRY(ReadHeader(*data->file, data->header));
        QV_TRY(ReadWidths(*data->file, data->header.count, data->widths));
    }
    // Set only after all reads have succeeded, so a failed open leaves the font as it was. The
    // exception is EmptySoftFont, which is returned with the font already open.
    font.data_ = data;
    return face || !data->widths.empty() ? Status::Ok : Status::EmptySoftFont;
}

FaceStyles FontStyleOf(const FontEntry& font) {
    return FaceStylesOf(font.weight, font.italic);
}

// Tests only whether a typeface file may be read, not whether it is well formed; FontOpen can
// still fail.
bool FontExists(std::string_view name) {
    return (name != kDosFaceName && FindInstalledFace(name)) || FileAllows(TypefacePath(name), FileAccess::Read);
}

Status FontOpenOrDefault(std::string_view name, TpfFont& font, FaceStyles style) {
    // An empty font counts as failure too. The default typeface is opened without the requested
    // style, and its status is the one returned.
    return FontOpen(name, font, style) == Status::Ok ? Status::Ok : FontOpen(kDefaultTypeface, font);
}

CellSize FontCellSize(const TpfFont& font, int width, int height) {
    const TpfHeader& header = font.Header();
    const double cellHeight = header.height > 0 ? header.height : 1;
    // The cell holds its internal leading above the em square, between the ascent and the cap height.
    const double em = cellHeight - std::max(0, header.ascent - header.capHeight);
    // A positive height is that of the whole cell, a negative one that of the em square. With
    // height 50, ascent 40 and cap height 30 the em is 40: a request of 100 gives scale 2 and a
    // cell of 100, while -100 gives 2.5 and a cell of 125.
    const double scale = height >= 0 ? height / cellHeight : -height / (em > 0 ? em : cellHeight);
    const double naturalWidth = font.NaturalWidth() > 0 ? font.NaturalWidth() : cellHeight;
    // A stated width is taken as it is, not scaled; only a width of 0 follows the height.
    return {width != 0 ? width : naturalWidth * scale, cellHeight * scale};
}

double FontCapitalHeight(const TpfFont& font) {
    const TpfHeader& header = font.Header();
    const TrueTypeFont* face = font.IsTrueType() ? font.AtSize(0, kCapitalMeasuringHeight) : nullptr;
    const std::optional<GlyphOutline> outline = face ? face->Outline(kFlatCapital) : std::nullopt;
    // Without a face there is no outline either, so the first test also keeps the last one from
    // using a null face.
    if (!outline || outline->empty() || face->Metrics().height <= 0)
        return header.capHeight;
    double top = 0;
    for (const GlyphContour& contour : *outline) {
        top = std::max(top, contour.start.y);
        // Only end points count, since a control point may lie above the curve it shapes.
        for (const GlyphSegment& segment : contour.segments)
            top = std::max(top, segment.end.y);
    }
    // Brought back to design units: a top of 700 in a cell of 1000 is 35 in a design height of 50.
    return top * header.height / face->Metrics().height;
}

double FontCapitalsAtSize(const TpfFont& font, int width, int height) {
    const TpfHeader& header = font.Header();
    // Capitals 35 high in a design height of 50 become 70 in a cell of 100.
    return FontCapitalHeight(font) * FontCellSize(font, width, height).height / std::max<int>(header.height, 1);
}

// The reverse of FontCapitalsAtSize: capitals of 70 need a cell of 100. Where the face gives no
// capital height, the capitals' height itself serves as the cell.
double FontCellForCapitals(const TpfFont& font, double capitals) {
    const double design = font.IsOpen() ? FontCapitalHeight(font) : 0;
    return design > 0 ? capitals * font.Header().height / design : capitals;
}

double FontTextDescent(std::string_view text, const TpfFont& font) {
    // Starting at the baseline means that text with nothing below it has no descent.
    double lowest = 0;
    if (font.IsTrueType()) {
        const TrueTypeFont* face = font.AtSize(0, kCapitalMeasuringHeight);
        if (!face || face->Metrics().height <= 0)
            return 0;
        const double scale = static_cast<double>(font.Header().height) / face->Metrics().height;
        for (const char c : text) {
            for (const GlyphContour& contour : face->Outline(static_cast<std::uint8_t>(c)).value_or(GlyphOutline{})) {
                lowest = std::min(lowest, contour.start.y * scale);
                // Control points count here, unlike in FontCapitalHeight, so a curve's descent may
                // come out too large but not too small. A straight segment has none and uses its
                // end.
                for (const GlyphSegment& segment : contour.segments)
                    lowest = std::min({lowest, segment.end.y * scale, segment.control.value_or(segment.end).y * scale});
            }
        }
        return -lowest;
    }
    for (const char c : text) {
        const Glyph* glyph = nullptr;
        // A glyph that cannot be read is left out, and the rest of the text still counts.
        if (font.LoadGlyph(static_cast<std::uint8_t>(c), glyph) != Status::Ok)
            continue;
        for (const GlyphOp& op : *glyph) {
            // Points of a typeface file are already in design units and need no scale. Bitmap
            // bands carry no points and add nothing.
            for (const Point& point : op.points)
                lowest = std::min<double>(lowest, point.y);
        }
    }
    return -lowest;
}

int FontCharAdvance(std::uint8_t code, const TpfFont& font) {
    const std::span<const TpfWidthEntry> widths = font.Widths();
    // A code below the space wraps to a huge index and fails the bounds test. Tables from files
    // may start elsewhere or have gaps, so the code is checked, and the loop below searches the
    // rest.
    if (const std::size_t usual = code - kFirstCode; usual < widths.size() && widths[usual].code == code)
        return widths[usual].advance;
    for (const TpfWidthEntry& entry : widths) {
        if (entry.code == code)
            return entry.advance;
    }
    // A space without an entry takes the first width in the table; other unknown characters take
    // none.
    return code == ' ' && !widths.empty() ? widths.front().advance : 0;
}

int FontTextAdvance(std::string_view text, const TpfFont& font) {
    // Summed in 64 bits and limited only at the end, so a very long text cannot overflow.
    std::int64_t sum = 0;
    for (const std::uint8_t code : AsBytes(text))
        sum += FontCharAdvance(code, font);
    return Saturate<int>(sum);
}

Status FontFindFile(std::string& path, std::string_view name) {
    const bool hasDirectory = name.find('/') != std::string_view::npos;
    const std::string fileName = WithExtension(hasDirectory ? FontBaseName(name) : name);
    std::vector<std::string> candidates{HomeDirectory() + fileName, ProgramDirectory() + fileName};
    // A name with a directory is tried as given first, and then by its base name alone in the home
    // and program directories.
    if (hasDirectory)
        candidates.insert(candidates.begin(), WithExtension(name));
    for (const std::string& candidate : candidates) {
        const std::optional<std::string> found = FindFileInAnyCase(candidate);
        // On success this is the spelling found on disk; on failure the path is left at the last
        // candidate, in the program directory.
        path = found.value_or(candidate);
        if (found)
            return Status::Ok;
    }
    return Status::FontNotFound;
}

std::string FontBaseName(std::string_view path) {
    // Without a slash, rfind gives npos, and adding 1 wraps it to 0, which keeps the whole name.
    const std::string_view name = path.substr(path.rfind('/') + 1);
    // The name ends at its first dot, so "a.b.tpf" gives "a".
    return std::string{name.substr(0, name.find('.'))};
}

Status TpfPath(std::string_view fontName, std::string& path) {
    std::string name{TextBeforeZero(AsBytes(fontName.substr(0, kMaxDownloadName)))};
    std::erase_if(name, [](char c) { return !IsLetter(c) && !IsDigit(c) && c != '-' && c != '_'; });
    std::string home;
    QV_TRY(GetWinDir(home));
    std::set<std::string> taken;
    // Compared in capitals because FontFindFile ignores case, and two names differing only in case
    // would be mixed up.
    for (const std::string& fileName : FindFiles(home, "*.tpf"))
        taken.insert(StrUpr(FontBaseName(fileName)));
    for (int counter = 0;; ++counter) {
        const std::string digits = std::to_string(counter);
        // The name gives way to the number within 8 characters: "Helvetica" becomes "Helveti0"
        // and, at 10, "Helvet10".
        const std::string base = (name.empty() ? "Generic" : name).substr(0, kMaxBaseName - digits.size()) + digits;
        path = Concat(WithTrailingSlash(home), base, ".tpf");
        // Creating the file claims the name. If another process took it after the listing,
        // CreateNew reports EEXIST and the next number is tried.
        const int error = taken.contains(StrUpr(base)) ? EEXIST : File{}.Open(path, FileMode::CreateNew);
        if (error != EEXIST)
            return error == 0 ? Status::Ok : OpenError(error);
    }
}

void AddTrueTypeFonts(Device& device) {
    std::int16_t id = kFirstTrueTypeId;
    for (const InstalledFace& face : EnumFonts()) {
        const auto sameName = [&](const FontEntry& entry) { return entry.name == face.name; };
        // Fonts added by earlier passes are compared too. A skipped face uses up no id, so the new
        // ids run on from 15 without gaps.
        if (std::none_of(device.fonts.begin(), device.fonts.end(), sameName))
            device.fonts.push_back({id++, face.page == CodePage::Symbol ? kWmfSymbolCharSet : kWmfAnsiCharSet,
                                    face.pitchAndFamily, face.name.substr(0, kMaxFontName)});
    }
}

}  // namespace qv
