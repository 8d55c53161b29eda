// TrueType faces on FreeType, with the Liberation faces answering to the three usual names.

#include "platform/truetype.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>

#include "platform/file.h"
#include "platform/freetype_library.h"
#include "platform/home.h"
#include "platform/text.h"

namespace qv {
namespace {

// Lists the usable TrueType faces and turns a chosen one into metrics, outlines and bitmaps. The
// standard faces are located by testing for their files, while those of the home directory are
// opened to learn their family and style. A font settles its two scales once, in pixels for each
// font unit, and loads every glyph by them. Faces and their single glyph slot are shared, so a
// loaded glyph must be used up or copied before the next load.
constexpr std::uint8_t kVariablePitch = 0x07;  // With the bits for "scalable" and "TrueType".
constexpr std::uint8_t kFixedPitch = 0x06;
constexpr std::uint8_t kRomanFamily = 0x10;
constexpr std::uint8_t kSwissFamily = 0x20;
constexpr std::uint8_t kModernFamily = 0x30;
constexpr std::uint8_t kDecorativeFamily = 0x50;

constexpr std::string_view kLiberationDirectories[] = {
    "/usr/share/fonts/truetype/liberation/",
    "/usr/share/fonts/truetype/liberation2/",
    "/usr/share/fonts/liberation/",
};
constexpr std::string_view kDejaVuDirectories[] = {"/usr/share/fonts/truetype/dejavu/"};

// What the file of each style adds to a family's name: regular, bold, italic, bold italic.
using StyleSuffixes = std::array<std::string_view, 4>;
// Indexed by the bits of FaceStyles: 0 regular, 1 bold, 2 italic, 3 both. Bold Arial thus becomes
// "LiberationSans-Bold.ttf".
constexpr StyleSuffixes kLiberationStyles{"-Regular", "-Bold", "-Italic", "-BoldItalic"};
constexpr StyleSuffixes kDejaVuStyles{"", "-Bold", "-Oblique", "-BoldOblique"};
constexpr std::string_view kFaceExtension = ".ttf";

// Holds views and a reference instead of copies, so whatever an entry names must have static
// storage, as the tables above do.
struct StandardFace {
    std::string_view name;
    std::span<const std::string_view> directories;
    std::string_view family;  // The start of each file's name.
    const StyleSuffixes& styles;
    std::uint8_t pitchAndFamily;
    CodePage page = CodePage::Ansi;
};

// The symbol face is one that has the Greek letters, mathematical signs and bracket pieces of the Symbol set.
constexpr std::string_view kMonospacedName = "Courier New";
constexpr StandardFace kStandardFaces[] = {
    {"Arial", kLiberationDirectories, "LiberationSans", kLiberationStyles, kSwissFamily | kVariablePitch},
    {"Times New Roman", kLiberationDirectories, "LiberationSerif", kLiberationStyles, kRomanFamily | kVariablePitch},
    {kMonospacedName, kLiberationDirectories, "LiberationMono", kLiberationStyles, kModernFamily | kFixedPitch},
    {"Symbol", kDejaVuDirectories, "DejaVuSans", kDejaVuStyles, kDecorativeFamily | kVariablePitch, CodePage::Symbol},
};

// Parts of the names of faces with serifs and of fixed faces. A sans-serif name is neither.
constexpr std::string_view kSerifNames[] = {"SERIF",    "TIMES",   "ROMAN",  "GARAMOND",    "BOOKMAN", "GEORGIA",
                                            "PALATINO", "CAMBRIA", "BODONI", "BASKERVILLE", "ANTIQUA", "SCHOOLBOOK"};
// These and the serif names are looked for in an upper-cased name, so they must be written in
// capitals.
constexpr std::string_view kFixedNames[] = {"COURIER", "MONOSPACE", "CONSOLE", "CONSOLAS", "TYPEWRITER", "FIXEDSYS"};

// Ends the name of many a fixed face, after a blank or not (DejaVu Sans Mono, NimbusMono from a PDF); a name that
// begins with it, such as Monotype Corsiva, need not be fixed.
constexpr std::string_view kFixedEnding = "MONO";

// The low bits of a LOGFONT's pitch and family, unlike those of the faces above.
constexpr std::uint8_t kRequestPitchMask = 0x03;
constexpr std::uint8_t kRequestFixedPitch = 0x01;
constexpr std::uint8_t kFamilyMask = 0xF0;

constexpr double kSubpixels = 64;    // Outline coordinates have six fraction bits.
constexpr double kFixedOne = 65536;  // Matrices and scales have sixteen.
constexpr double kMaxPixelsPerEm = 32767;
constexpr double kMaxHintedPixelsPerEm = 256;

// How often each small letter and the blank occur in a thousand characters; they define the average width.
constexpr std::string_view kAveragedCharacters = "abcdefghijklmnopqrstuvwxyz ";
// Entry i belongs to character i of the string above, the last to the blank. They add up to
// kFrequencyTotal, so a face whose advances are all 600 units averages 600.
constexpr int kCharacterFrequencies[] = {64, 14, 27, 35, 100, 20, 14, 42, 63, 3, 6,  35, 20, 56,
                                         56, 17, 4,  49, 56,  71, 31, 10, 18, 3, 18, 2,  166};
constexpr double kFrequencyTotal = 1000;

// The first directory that has the regular file decides. The other styles are looked for only
// there, and a style without a file gets an empty name.
std::optional<InstalledFace> Locate(const StandardFace& face) {
    for (const std::string_view directory : face.directories) {
        const auto fileOf = [&](FaceStyles style) {
            std::string file = Concat(directory, face.family, face.styles[style.ToBits()], kFaceExtension);
            return FileExists(file) ? file : std::string{};
        };
        if (std::string regular = fileOf({}); !regular.empty())
            return InstalledFace{.name = std::string{face.name},
                                 .file = std::move(regular),
                                 .boldFile = fileOf(FaceStyle::Bold),
                                 .italicFile = fileOf(FaceStyle::Italic),
                                 .boldItalicFile = fileOf({FaceStyle::Bold, FaceStyle::Italic}),
                                 .pitchAndFamily = face.pitchAndFamily,
                                 .page = face.page};
    }
    return std::nullopt;
}

// Gives the first match, or null. The pointer leads into the container itself, so it goes stale
// when a vector grows.
template <class Faces>
auto* FindByName(Faces& faces, std::string_view name) {
    const auto found =
        std::find_if(faces.begin(), faces.end(), [&](const auto& face) { return EqualsIgnoringCase(face.name, name); });
    return found == faces.end() ? nullptr : &*found;
}

// A template, so that AddHomeFaces gets a name that it can fill in and the const FileFor one that
// it can only read. Both styles together are tested first, since the test for bold alone would
// also accept them.
template <class Face>
auto& FileOfStyle(Face& face, FaceStyles style) {
    return style == FaceStyles{FaceStyle::Bold, FaceStyle::Italic} ? face.boldItalicFile
           : style.Has(FaceStyle::Bold)                            ? face.boldFile
           : style.Has(FaceStyle::Italic)                          ? face.italicFile
                                                                   : face.file;
}

// Goes by the flags that FreeType reads from the font, not by the file's name.
FaceStyles StyleOf(FT_Face face) {
    FaceStyles style;
    style.Assign(FaceStyle::Bold, (face->style_flags & FT_STYLE_FLAG_BOLD) != 0);
    style.Assign(FaceStyle::Italic, (face->style_flags & FT_STYLE_FLAG_ITALIC) != 0);
    return style;
}

// A family may come in a file for each style. Its regular file, or else one of the others, is its file.
void AddHomeFaces(std::vector<InstalledFace>& faces) {
    // Taken before anything is added: the elements below this index are the standard faces, even
    // after the vector has moved.
    const std::size_t standardCount = faces.size();
    const std::string directory = HomeDirectory() + "fonts/";
    for (const std::string& name : FindFiles(directory, "*.ttf")) {
        const std::string file = directory + name;
        const FT_Face face = OpenFace(file);
        // FreeType leaves the family name null when the font has none, and a std::string cannot be
        // made from null.
        if (face == nullptr || face->family_name == nullptr)
            continue;
        // Looked up afresh for each file, because emplace_back may move the elements and leave an
        // older pointer dangling.
        InstalledFace* family = FindByName(faces, face->family_name);
        if (family == nullptr)
            family = &faces.emplace_back(InstalledFace{
                .name = face->family_name, .pitchAndFamily = FT_IS_FIXED_WIDTH(face) ? kFixedPitch : kVariablePitch});
        else if (family < faces.data() + standardCount)
            continue;  // The usual faces keep their own files.
        // The first file of a style wins; a later one of the same family and style is ignored.
        if (std::string& styled = FileOfStyle(*family, StyleOf(face)); styled.empty())
            styled = file;
    }
    // Locate gives no face without a regular file, so only the added families need this. Each was
    // created for some file, so one of the three is filled when the regular one is missing. A
    // family with just a bold file uses it for every style.
    for (auto family = faces.begin() + static_cast<std::ptrdiff_t>(standardCount); family != faces.end(); ++family) {
        if (family->file.empty())
            family->file = !family->boldFile.empty()     ? family->boldFile
                           : !family->italicFile.empty() ? family->italicFile
                                                         : family->boldItalicFile;
    }
}

// Halves go away from zero: 2.5 becomes 3 and -2.5 becomes -3.
int Round(double value) {
    return static_cast<int>(std::lround(value));
}

// A coordinate of 96 is 1.5 pixels.
GlyphPoint ToPixels(const FT_Vector* vector) {
    return {static_cast<double>(vector->x) / kSubpixels, static_cast<double>(vector->y) / kSubpixels};
}

// FreeType walks the outline and hands each piece to a collector, with the result passed along as
// the void pointer. A nonzero return stops the walk, so an outline with a cubic curve gives
// nullopt. One without contours, such as a blank's, gives an empty list instead.
std::optional<GlyphOutline> Decompose(FT_Outline& outline) {
    static constexpr FT_Outline_Funcs kCollectors{
        .move_to =
            [](const FT_Vector* to, void* contours) {
                static_cast<GlyphOutline*>(contours)->push_back({ToPixels(to), {}});
                return 0;
            },
        .line_to =
            [](const FT_Vector* to, void* contours) {
                // There is a last contour to add to, because FreeType starts each one with
                // move_to.
                static_cast<GlyphOutline*>(contours)->back().segments.push_back({std::nullopt, ToPixels(to)});
                return 0;
            },
        .conic_to =
            [](const FT_Vector* control, const FT_Vector* to, void* contours) {
                static_cast<GlyphOutline*>(contours)->back().segments.push_back({ToPixels(control), ToPixels(to)});
                return 0;
            },
        // TrueType has no cubic curves.
        .cubic_to = [](const FT_Vector*, const FT_Vector*, const FT_Vector*, void*) { return 1; },
        .shift = 0,
        .delta = 0,
    };
    GlyphOutline contours;
    if (FreeType().decompose(&outline, &kCollectors, &contours) != 0)
        return std::nullopt;
    return contours;
}

// Rounds outwards to whole pixels and turns y downwards; the negated floor of a negated value
// rounds up. A yMax of 100 is 1.5625 pixels, so the top is -2; a yMin of -10 puts the bottom at 1.
// The control box also encloses the control points, so it may exceed the ink but cannot cut it.
GlyphBox PixelBox(const FT_Outline& outline) {
    FT_BBox box;
    FreeType().controlBox(&outline, &box);
    const auto below = [](FT_Pos position) { return Round(std::floor(static_cast<double>(position) / kSubpixels)); };
    return {below(box.xMin), below(-box.yMax), -below(-box.xMax), -below(box.yMin)};
}

// Moves the outline, so that the box lies at the origin.
bool Render(FT_Outline& outline, GlyphBitmap& glyph) {
    const GlyphBox& box = glyph.box;
    // A blank, or a glyph wholly outside the window, succeeds with no bits. This must come before
    // the sizes below, which are unsigned and could not hold a negative width.
    if (box.left >= box.right || box.top >= box.bottom) {
        glyph.box = {};
        return true;
    }
    FT_Bitmap target{};
    target.width = box.right - box.left;
    target.rows = box.bottom - box.top;
    // Rows are padded to whole bytes: 10 pixels take 2.
    glyph.rowBytes = (target.width + 7) / 8;
    glyph.bits.resize(glyph.rowBytes * target.rows);
    // A positive pitch tells FreeType that the first row in memory is the top one.
    target.pitch = static_cast<int>(glyph.rowBytes);
    target.buffer = glyph.bits.data();
    target.pixel_mode = FT_PIXEL_MODE_MONO;
    // FreeType's bitmap has its origin at the lower left with y upwards. A bottom of 1 lies at y =
    // -1 there, so adding 1 pixel, which is 64 units, brings it to 0.
    FreeType().translate(&outline, Round(-box.left * kSubpixels), Round(box.bottom * kSubpixels));
    return FreeType().render(FreeType().handle, &outline, &target) == 0;
}

// Keeps its own scales, because another font on the same face may have set a different size since
// the last call. The const methods still change the shared face: they refill its glyph slot and
// may set its size.
class FreeTypeFont final : public TrueTypeFont {
public:
    FreeTypeFont(FT_Face face, const LogFont& request) : face_{face}, page_{request.page} {
        // The limits keep the em square between one pixel and kMaxPixelsPerEm.
        const double largest = kMaxPixelsPerEm / face_->units_per_EM;
        const double smallest = 1.0 / face_->units_per_EM;
        // Needed before the scales, since a requested width is divided by this average. The widths
        // are in font units, so no size has to be set yet.
        for (std::size_t i = 0; i < kAveragedCharacters.size(); ++i)
            averageWidth_ += DesignWidth(kAveragedCharacters[i]) * kCharacterFrequencies[i] / kFrequencyTotal;
        // With an em of 2048 units, an ascender of 1854 and a descender of -434, the cell is 2288
        // units. A height of 16 then gives 16 / 2288, and -16 gives 16 / 2048, which is larger. A
        // height of 0 is raised to the smallest scale.
        const double height = request.height >= 0 ? request.height / CellHeight() : -request.height / EmHeight();
        scaleY_ = std::clamp(height, smallest, largest);
        // The vertical scale also serves when none of the averaged characters has a width, which
        // would otherwise mean a division by zero.
        scaleX_ = request.width > 0 && averageWidth_ > 0 ? std::clamp(request.width / averageWidth_, smallest, largest)
                                                         : scaleY_;
    }

    // Each figure is rounded by itself from the unrounded scales. In the example of the
    // constructor, a height of 16 gives an ascent of 13 and an internal leading of 2.
    TextMetrics Metrics() const override {
        return {.height = Round(CellHeight() * scaleY_),
                .ascent = Round(face_->ascender * scaleY_),
                .internalLeading = Round((CellHeight() - face_->units_per_EM) * scaleY_),
                .averageWidth = Round(averageWidth_ * scaleX_),
                .exactAverageWidth = averageWidth_ * scaleX_};
    }

    // Comes from the design width, so the hinting that Bitmap may apply does not alter it.
    int CharWidth(std::uint8_t code) const override { return Round(DesignWidth(code) * scaleX_); }

    std::optional<GlyphOutline> Outline(std::uint8_t code) const override {
        FT_Outline* outline = Load(code, FT_LOAD_NO_HINTING);
        // The points are copied out, so the result outlives the next load into the slot.
        return outline != nullptr ? Decompose(*outline) : std::nullopt;
    }

    std::optional<GlyphBitmap> Bitmap(std::uint8_t code, double radians, const GlyphBox& window) const override {
        const double cos = std::cos(radians);
        const double sin = std::sin(radians);
        // Rounding makes a quarter turn exact: its cosine, a tiny fraction in floating point,
        // becomes 0. The test for hinting below relies on that.
        const FT_Matrix turn{Round(cos * kFixedOne), Round(-sin * kFixedOne), Round(sin * kFixedOne),
                             Round(cos * kFixedOne)};
        // Fitting to the pixel grid helps only small glyphs that stay parallel to it.
        const bool hinted =
            (turn.xx == 0 || turn.xy == 0) && std::max(scaleX_, scaleY_) * face_->units_per_EM <= kMaxHintedPixelsPerEm;
        // Must come before Load: DesignWidth loads the glyph into the same slot and would replace
        // the outline.
        const double advance = DesignWidth(code) * scaleX_;
        FT_Outline* outline = Load(code, hinted ? FT_LOAD_TARGET_MONO : FT_LOAD_NO_HINTING);
        if (outline == nullptr)
            return std::nullopt;
        // The turn follows the loading, so hinting has worked on the upright glyph.
        FreeType().transform(outline, &turn);

        const GlyphBox all = PixelBox(*outline);
        GlyphBitmap glyph;
        // Without an overlap the edges cross over: a glyph from 2 to 9 and a window from 20 to 40
        // give left 20 and right 9. Render takes that as empty.
        glyph.box = {std::max(all.left, window.left), std::max(all.top, window.top), std::min(all.right, window.right),
                     std::min(all.bottom, window.bottom)};
        // Here y points upwards, unlike in the box: an advance of 10 turned by a quarter is (0,
        // 10). It is set even when there is nothing to draw, so a blank still moves the pen.
        glyph.advance = {advance * cos, advance * sin};
        if (!Render(*outline, glyph))
            return std::nullopt;
        return glyph;
    }

private:
    // The descender is negative below the baseline, so subtracting it adds the depth.
    double CellHeight() const { return face_->ascender - face_->descender; }
    double EmHeight() const { return face_->units_per_EM; }

    double DesignWidth(std::uint8_t code) const {
        // A character that cannot be loaded counts as having no width.
        if (FreeType().loadChar(face_, ToUnicode(code, page_), FT_LOAD_NO_SCALE) != 0)
            return 0;
        return static_cast<double>(face_->glyph->metrics.horiAdvance);
    }

    // The face is shared, and setting its size is costly, so that is done only when another size is in force.
    FT_Outline* Load(std::uint8_t code, FT_Int32 flags) const {
        // These scales take font units to 64ths of a pixel, with sixteen fraction bits. At 16
        // pixels for an em of 2048 units the value is 32768, or one half: 2048 units become 1024,
        // which is 16 pixels.
        FT_Size_RequestRec size{FT_SIZE_REQUEST_TYPE_SCALES, std::lround(scaleX_ * kSubpixels * kFixedOne),
                                std::lround(scaleY_ * kSubpixels * kFixedOne), 0, 0};
        const FT_Size_Metrics& current = face_->size->metrics;
        if ((current.x_scale != size.width || current.y_scale != size.height) &&
            FreeType().requestSize(face_, &size) != 0)
            return nullptr;
        // Without FT_LOAD_NO_BITMAP, a bitmap embedded in the font could be loaded in place of the
        // outline.
        if (FreeType().loadChar(face_, ToUnicode(code, page_), flags | FT_LOAD_NO_BITMAP) != 0)
            return nullptr;
        // Points into the shared slot and holds only until the next load. Callers may transform it
        // in place, since each load fills it anew.
        return &face_->glyph->outline;
    }

    FT_Face face_;
    CodePage page_;
    double averageWidth_ = 0;  // In font units.
    double scaleX_ = 1;        // Pixels for each font unit.
    double scaleY_ = 1;
};

}  // namespace

const std::string& InstalledFace::FileFor(FaceStyles style) const {
    const std::string& styled = FileOfStyle(*this, style);
    return styled.empty() ? file : styled;
}

// The standard faces must come first, as AddHomeFaces takes the list's length for their number.
// One whose file is missing is left out, and a home face of that name can then take its place.
std::vector<InstalledFace> EnumFonts() {
    std::vector<InstalledFace> faces;
    for (const StandardFace& standard : kStandardFaces) {
        if (std::optional<InstalledFace> face = Locate(standard))
            faces.push_back(std::move(*face));
    }
    AddHomeFaces(faces);
    return faces;
}

FaceFamily FamilyOfFaceName(std::string_view face) {
    const std::string name = StrUpr(face);
    const auto holdsAny = [&](std::span<const std::string_view> parts) {
        return std::ranges::any_of(parts, [&](std::string_view part) { return name.find(part) != std::string::npos; });
    };
    // The search starts at the second character, so "MONOTYPE CORSIVA" is passed over while
    // "DEJAVU SANS MONO" is found.
    if (holdsAny(kFixedNames) || name.find(kFixedEnding, 1) != std::string::npos)
        return FaceFamily::Modern;
    // "MS SANS SERIF" contains "SERIF", yet "SANS" keeps it from being Roman.
    return holdsAny(kSerifNames) && name.find("SANS") == std::string::npos ? FaceFamily::Roman : FaceFamily::DontCare;
}

std::string_view SubstituteFace(std::string_view face, std::uint8_t pitchAndFamily) {
    const auto stated = static_cast<FaceFamily>(pitchAndFamily & kFamilyMask);
    // A stated family outweighs the name: Georgia becomes Times New Roman with 0x00, but Arial
    // with 0x20.
    const FaceFamily family = stated == FaceFamily::DontCare ? FamilyOfFaceName(face) : stated;
    if ((pitchAndFamily & kRequestPitchMask) == kRequestFixedPitch || family == FaceFamily::Modern)
        return kMonospacedName;
    return family == FaceFamily::Roman ? "Times New Roman" : "Arial";
}

std::optional<InstalledFace> FindInstalledFace(std::string_view name) {
    const std::vector<InstalledFace> faces = EnumFonts();
    // The alias changes only the name that is looked for; the face found keeps its own name and
    // page. It is returned as a copy, because the list ends with this call.
    const InstalledFace* face = FindByName(faces, name == kDosFaceName ? kMonospacedName : name);
    return face != nullptr ? std::optional{*face} : std::nullopt;
}

std::unique_ptr<TrueTypeFont> CreateFontIndirect(const LogFont& request) {
    const FT_Face face = OpenFace(request.file);
    if (face == nullptr)
        return nullptr;
    // The font only borrows the face and does not close it when destroyed.
    return std::make_unique<FreeTypeFont>(face, request);
}

}  // namespace qv
