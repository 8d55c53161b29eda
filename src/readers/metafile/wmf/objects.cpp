// Making the objects of a metafile from their records.

#include "readers/metafile/wmf/objects.h"

#include <cstdlib>

#include "picture/fill_pattern.h"
#include "platform/truetype.h"
#include "readers/metafile/drawing.h"

namespace qv {
namespace {

// Turns metafile records into fonts, palettes and pattern brushes, and keeps objects in a table of
// numbered slots. The fields are read through a FieldReader in the order of the record, so a read
// that is moved or dropped shifts those after it. A font is sized with the current WmfSpace and
// matched to an id from the caller's list or to a stock id. Both kinds of pattern brush end in
// WmfPatternFromBits, and a brush record that cannot be used gives an empty object instead of a
// status.
constexpr std::uint8_t kTrueTypeBit = 0x04;
constexpr std::uint8_t kFamilyMask = 0xF0;
constexpr std::size_t kMaxPaletteEntries = 256;
constexpr std::int64_t kPatternBitsOffset = 32;
constexpr std::int64_t kDibPatternBitsOffset = 52;
// The most runs that fit in one operator, with three 16-bit words set aside.
constexpr std::size_t kMaxPatternRuns = kMaxOpLength / sizeof(std::int16_t) - 3;

// The ids of kWmfFontNames.
enum StockFont : std::int16_t {
    // The position gives the id, so a name put in between would shift those after it, up to
    // kArial, which has a number of its own.
    kSwiss,
    kDontCare,
    kTerminal,
    kCourier,
    kHelvetica,
    kTimes,
    kSymbol,
    kModern,
    kRoman,
    kScript,
    kModernItalic,
    kModernBold,
    kRomanItalic,
    kRomanBold,
    kArial = 17,
};

StockFont MatchAnsiFont(FaceFamily family, const WmfLogFont& font) {
    switch (family) {
    case FaceFamily::Modern: return kCourier;
    case FaceFamily::Roman: return kTimes;
    case FaceFamily::Swiss: return font.face.starts_with('S') ? kSwiss : kHelvetica;
    default: return kDontCare;
    }
}

StockFont MatchOemFont(FaceFamily family, const WmfLogFont& font) {
    // Italic goes before bold: a Roman face that is both gets kRomanItalic.
    const auto byStyle = [&](StockFont plain, StockFont italic, StockFont bold) {
        return font.style.Has(FaceStyle::Italic) ? italic : font.style.Has(FaceStyle::Bold) ? bold : plain;
    };
    switch (family) {
    case FaceFamily::Script: return kScript;
    case FaceFamily::Roman: return byStyle(kRoman, kRomanItalic, kRomanBold);
    case FaceFamily::Modern:
        return font.face.starts_with('T') ? kTerminal : byStyle(kModern, kModernItalic, kModernBold);
    default: return kDontCare;
    }
}

// A font without a height fits 25 lines of 80 characters in the window; one without a width keeps the proportions of
// its face. A negative height is that of the em square, and stays so.
op::CharSize SizeOf(const WmfLogFont& font, const WmfSpace& space) {
    // Adding 12 rounds to the nearest unit: a window 1000 high gives 1012 / 25 = 40.
    const int height = font.height != 0 ? font.height : (space.current.height + 12) / 25;
    // The default width applies just when the height is missing too: a window 1000 wide gives 1040
    // / 80 = 13. With a height but no width, the 0 is kept and passed on.
    const int width = font.width != 0 ? font.width : font.height != 0 ? 0 : (space.current.width + 40) / 80;
    const int mappedHeight = space.MapHeight(height);
    return {Saturate<std::int16_t>(width != 0 ? space.MapWidth(width) : 0),
            Saturate<std::int16_t>(height < 0 ? -mappedHeight : mappedHeight)};
}

WmfObject WmfPatternFromBits(FieldReader& in, int width, int rows, std::size_t rowBytes) {
    // Dividing the bytes that remain avoids a product that could overflow: 20 bytes at 4 to a row
    // allow 5 rows. The width is tested first, so a row of no bytes does not reach the division.
    if (width <= 0 || rows <= 0 || std::max(width, rows) > INT16_MAX ||
        in.Remaining() / rowBytes < static_cast<std::size_t>(rows))
        return {};
    op::FillPattern pattern =
        PatternFromBits(in.Take(rowBytes * static_cast<std::size_t>(rows)), rowBytes, static_cast<std::int16_t>(width));
    if (pattern.runs.size() > kMaxPatternRuns)
        return {};
    return std::make_shared<const op::FillPattern>(std::move(pattern));
}

}  // namespace

std::size_t WmfObjectTable::Add(WmfObject object) {
    // A freed index is used again before the table grows. Once there are spare_ slots and none is
    // free, further objects all go to slot spare_, each replacing the last.
    const std::size_t index = freed_.empty() ? std::min(slots_.size(), spare_) : freed_.extract(freed_.begin()).value();
    if (index == slots_.size())
        slots_.emplace_back();
    slots_[index] = std::move(object);
    return index;
}

void WmfObjectTable::Delete(std::size_t index) {
    // The slot is emptied but stays, so the indexes of the other objects do not change. Slot
    // spare_ is never freed, as Add must not hand it out as an ordinary one.
    if (index < std::min(slots_.size(), spare_)) {
        slots_[index] = {};
        freed_.insert(index);
    }
}

const WmfObject& WmfObjectTable::At(std::size_t index) const {
    static const WmfObject kNothing;
    // Indexes past spare_ all lead to the shared slot, in step with Add. The reference returned
    // may show another object after a later Add or Delete.
    index = std::min(index, spare_);
    return index < slots_.size() ? slots_[index] : kNothing;
}

Rgb WmfReadColour(FieldReader& in) {
    const Rgb colour = ReadRgb(in);
    in.Skip(1);
    return colour;
}

WmfLogFont WmfReadLogFont(FieldReader& in) {
    WmfLogFont font{in.I16(), in.I16(), in.I16(), in.I16()};
    const int weight = in.I16();
    font.style = FaceStylesOf(weight, in.U8() != 0);
    in.Skip(2);  // Underline and strike-out.
    font.charSet = in.U8();
    in.Skip(3);  // Precisions and quality.
    font.pitchAndFamily = in.U8();
    // The name may be cut short by the end of the record, and ends at its first zero byte.
    font.face = TextBeforeZero(in.Take(std::min(in.Remaining(), kWmfFaceNameSize)));
    return font;
}

// Tries the most exact match first: the name, then the symbol character set, the family known from
// the name, the TrueType bit, and last the character set with the stated family. Moving a step
// changes which font wins when several apply.
std::int16_t WmfMatchFont(std::span<const FontEntry> fonts, const WmfLogFont& font) {
    if (const auto named = std::ranges::find(fonts, font.face, &FontEntry::name); named != fonts.end())
        return named->id;
    // The symbol face, by any name, before the common one for TrueType faces.
    if (font.charSet == kWmfSymbolCharSet) {
        const auto symbols = std::ranges::find(fonts, kWmfSymbolCharSet, &FontEntry::charSet);
        if (symbols != fonts.end())
            return symbols->id;
    }
    // A face of no stated family is known by its name, in any character set but the two of their own.
    const auto stated = static_cast<FaceFamily>(font.pitchAndFamily & kFamilyMask);
    // The name is consulted just when the record states no family; otherwise the stated one is
    // left for the switch below.
    if (const FaceFamily named = stated == FaceFamily::DontCare ? FamilyOfFaceName(font.face) : FaceFamily::DontCare;
        named != FaceFamily::DontCare && font.charSet != kWmfSymbolCharSet && font.charSet != kWmfOemCharSet)
        return MatchAnsiFont(named, font);
    if (font.pitchAndFamily & kTrueTypeBit) {
        // If the list has no such face, the stock id stands in for it.
        const auto arial = std::ranges::find(fonts, WmfFontNames(kArial).faceName, &FontEntry::name);
        return arial != fonts.end() ? arial->id : std::int16_t{kArial};
    }
    switch (font.charSet) {
    case kWmfAnsiCharSet: return MatchAnsiFont(stated, font);
    // Reached when no listed font has the symbol character set and the TrueType bit is clear.
    case kWmfSymbolCharSet: return kSymbol;
    case kWmfOemCharSet: return MatchOemFont(stated, font);
    default: return kDontCare;
    }
}

WmfFont WmfMakeFont(FieldReader& in, const WmfSpace& space, std::span<const FontEntry> fonts) {
    const WmfLogFont font = WmfReadLogFont(in);
    // The division is between integers, so parts of a degree are dropped: 455 tenths give 45
    // degrees.
    const auto wholeDegrees = [](int tenths) { return AngleFromDegrees(static_cast<double>(tenths / 10)); };
    return {SizeOf(font, space),
            wholeDegrees(font.escapement),
            wholeDegrees(font.orientation),
            WmfMatchFont(fonts, font),
            font.face,
            font.style};
}

Palette WmfMakePalette(FieldReader& in) {
    in.Skip(2);  // The version.
    const std::size_t claimed = in.U16();
    // The claimed count is not relied on: with 300 claimed and 1000 bytes left, 1000 / 4 = 250
    // colours are read.
    Palette colours(std::min({claimed, kMaxPaletteEntries, in.Remaining() / sizeof(std::uint32_t)}));
    for (Rgb& colour : colours)
        colour = WmfReadColour(in);
    return colours;
}

WmfObject WmfMakePatternBrush(FieldReader& in) {
    in.Skip(2);  // The type.
    const int width = in.I16();
    const int rows = in.I16();
    in.Skip(3);  // Bytes in a row, and planes.
    if (in.U8() != 1)
        return {};
    in.Seek(kPatternBitsOffset);
    // The row length is worked out from the width, not taken from the record. The floor of 1 just
    // keeps the shape valid; WmfPatternFromBits still sees the real width and refuses it if it is
    // not positive.
    return WmfPatternFromBits(in, width, rows, BandShape{.bits = 1, .width = std::max(width, 1)}.RowBytes());
}

WmfObject WmfMakeDibPatternBrush(FieldReader& in) {
    const WmfBrushStyle style{in.I16()};
    in.Skip(2);  // How the colours are meant.
    const WmfDibHeader header = WmfReadDibHeader(in);
    if ((style != WmfBrushStyle::DibPattern && style != WmfBrushStyle::Pattern) || header.size != WmfDibHeader::kSize ||
        header.planes != 1 || header.bits != 1 || header.compressed)
        return {};
    // The two leading words and the header take 4 + 40 bytes, and two colours of 4 bytes each
    // bring the bits to 52. This rests on the size test above, since a longer header would move
    // them.
    in.Seek(kDibPatternBitsOffset);
    return WmfPatternFromBits(in, header.width, header.height, header.RowBytes());
}

// Reads the fixed 40 bytes and judges nothing. Callers must compare `size` themselves, and skip
// the rest of a longer header.
WmfDibHeader WmfReadDibHeader(FieldReader& in) {
    WmfDibHeader header{in.U32(), in.I32(), in.I32(), in.U16(), in.U16(), in.U32() != 0};
    in.Skip(12);  // The size of the image, and its resolution.
    header.coloursUsed = in.U32();
    in.Skip(4);  // How many colours are important.
    return header;
}

}  // namespace qv
