// Scaling PCL soft fonts to the size of a raster destination.

#include "vector/text/pcl_fonts.h"

#include <cerrno>

#include "fonts/bitmap_typeface.h"
#include "fonts/soft_fonts.h"
#include "raster/resample.h"
#include "raster/smooth_scale.h"

namespace qv {
namespace {

// Fits the bitmap soft fonts of a PCL page to the page size of a raster destination and opens them
// for use. PclLoadFonts comes first: for a font of another size it finds a scaled copy in the
// registry or makes, stores and registers one, and notes the typeface's name in a tag of the
// source. PclOpenSoftFonts reads those tags to fill its slots. While a copy is made, each glyph
// band runs through a scaler into a sink that gives the pieces their place and collects them.
constexpr std::size_t kMaxOpenTypefaces = 7;
constexpr Pixel kInk = 1;

// Smoothing takes the paper for grey, so that a stroke which covers less than half a pixel still shows.
constexpr Rgb kDarkenedInks[] = {{179, 179, 179}, kBlack};
// Greys below this become ink. A pixel with 30 percent ink over paper of 179 averages about 125
// and counts as ink, whereas over white paper it would average about 179 and be lost.
constexpr Pixel kMiddleGrey = 128;

// For both directions, from the page size that the typeface was made for to that of the
// destination.
struct PageScale {
    ScaleRatio across;
    ScaleRatio down;
};

using GlyphScaler = Status(const Band& glyph, const PageScale& scale, const BandSink& deliver);

Status PclScaleGlyphsPlain(const Band& glyph, const PageScale& scale, const BandSink& deliver) {
    return RasScaleBand(glyph, scale.across, scale.down, kInk, kDefaultBandBudget, deliver);
}

// Turns a grey band into a band of one plane with the same size and first row, so the receiver can
// place it just as it would the grey one.
Status DeliverInk(GraphOp& greyOp, const BandSink& deliver) {
    MutableBand grey;
    QV_TRY(ReadPlacedBand(greyOp, grey));
    GraphOp inkOp;
    MutableBand ink;
    QV_TRY(BandAlloc({BandForm::Planar, 1, grey.width, grey.rows, grey.firstRow}, inkOp, ink));
    for (int row = 0; row < grey.rows; ++row) {
        for (int x = 0; x < grey.width; ++x)
            PixPut(ink, x, grey.firstRow + row, grey.Row(row)[x] < kMiddleGrey ? kInk : 0);
    }
    return deliver(inkOp);
}

Status PclScaleGlyphsSmooth(const Band& glyph, const PageScale& scale, const BandSink& deliver) {
    const auto ofGlyph = [](int size, ScaleRatio ratio) {
        // Rounds to the nearest pixel and keeps at least one, so thin glyphs do not vanish. For a
        // page going from 2400 to 1800, a size of 10 gives (18000 + 1200) / 2400 = 8.
        return ScaleRatio{size, std::max<std::int64_t>(1, (size * ratio.to + ratio.from / 2) / ratio.from)};
    };
    const SmoothRequest request{ofGlyph(glyph.width, scale.across), ofGlyph(glyph.rows, scale.down), SmoothDepth::Grey,
                                kDefaultBandBudget};
    SmoothScaling state;
    return RowConvertScale(glyph, {.indexed = true, .palette = kDarkenedInks}, request, state,
                           [&](GraphOp& grey) { return DeliverInk(grey, deliver); });
}

// A glyph's place counts upwards, so each further band of it lies lower.
Status ScaleGlyphBand(Bytes data, const PageScale& scale, GlyphScaler* scaler, BitmapGlyph& scaled) {
    Band glyph;
    QV_TRY(ReadBand(OpView{Gop::BitmapBand, data}, glyph));
    // An empty glyph adds no band to the result.
    if (glyph.width == 0 || glyph.rows == 0)
        return Status::Ok;
    const Point place = MakePoint(glyph.Place().x * scale.across.to / scale.across.from,
                                  glyph.Place().y * scale.down.to / scale.down.from);
    // The place has been saved above. Starting from 0, the scaled bands count their rows from the
    // top of this glyph.
    glyph.x = glyph.firstRow = 0;
    return scaler(glyph, scale, [&](GraphOp& op) {
        MutableBand band;
        QV_TRY(ReadPlacedBand(op, band));
        band.x = place.x;
        // With the place at 40, bands whose first rows are 0 and 16 end up at 40 and 24.
        band.firstRow = place.y - band.firstRow;
        // Has to precede the copy below, which takes the bytes together with their header.
        QV_TRY(BandSetHeader(op, band));
        scaled.emplace_back(op.Data().begin(), op.Data().end());
        return Status::Ok;
    });
}

Status ScaleTypeface(const Device& source, const Device& dest, BitmapTypeface& face) {
    // Both sizes are divisors in the scaling.
    if (face.header.pageWidth <= 0 || face.header.pageHeight <= 0)
        return Status::BadFontFile;
    const PageScale scale{{face.header.pageWidth, dest.width}, {face.header.pageHeight, dest.height}};
    const bool smooth = EqualsIgnoringCase(TagGet(*source.tags, "PCLSMOOTHFONT").value_or(""), "ON");
    for (auto& [code, glyph] : face.glyphs) {
        QV_TRY(CheckCancel(source));
        // Empties the glyph and keeps its old bands alive for the loop, while the scaled ones are
        // appended to the same glyph.
        for (const ByteVector& band : std::exchange(glyph, {}))
            QV_TRY(ScaleGlyphBand(band, scale, smooth ? PclScaleGlyphsSmooth : PclScaleGlyphsPlain, glyph));
    }
    // Records the new size, by which LoadSoftFonts can tell that the typeface fits.
    face.header.pageWidth = dest.width;
    face.header.pageHeight = dest.height;
    return Status::Ok;
}

// `name` is that of `font` on entry, and that of the copy afterwards.
Status FindOrMakeCopy(const Device& source, const Device& dest, SoftFontRegistry& registry, const TpfFont& font,
                      std::string& name) {
    const auto original = SfRegFindFile(registry, name);
    if (!original)
        return Status::BadFontFile;
    // The original's record with the new page size serves first as the search key and later as the
    // entry for the new file.
    SoftFontDesc copy = registry.records[*original];
    copy.pageWidth = dest.width;
    copy.pageHeight = dest.height;
    std::string path;
    // A record alone is not enough: if its file cannot be found, the copy is made again.
    if (const auto known = SfRegFindSame(registry, copy);
        known && FontFindFile(path, registry.records[*known].fileName) == Status::Ok) {
        name = registry.records[*known].fileName;
        return Status::Ok;
    }
    BitmapTypeface face;
    QV_TRY(BitmapTypefaceLoad(font, face));
    QV_TRY(ScaleTypeface(source, dest, face));
    QV_TRY(BitmapTypefaceStoreNew(face, name, copy.fileName));
    name = copy.fileName;
    SoftFontIndex index = 0;
    // Registered last, so a failure in scaling or storing leaves no record of a copy that does not
    // exist.
    return SfRegPut(registry, copy, index);
}

std::string TypefaceTag(const FontEntry& entry) {
    return "PCLSF" + entry.name;
}

// A font without characters is dropped from the page.
Status LoadSoftFonts(Device& source, const Device& dest, SoftFontRegistry& registry) {
    // Walks over a copy, because entries may be erased from the table in the loop.
    for (const FontEntry& entry : std::vector{source.fonts}) {
        if (entry.id == kDefaultFontId)
            continue;
        TpfFont font;
        const Status opened = FontOpen(entry.name, font);
        if (opened == Status::EmptySoftFont) {
            std::erase_if(source.fonts, [&](const FontEntry& other) { return other.id == entry.id; });
            continue;
        }
        QV_TRY(opened);
        if (!font.IsBitmap())
            continue;
        std::string name = entry.name;
        // A typeface that already fits is tagged under its own name.
        if (font.Header().pageWidth != dest.width || font.Header().pageHeight != dest.height)
            QV_TRY(FindOrMakeCopy(source, dest, registry, font, name));
        TagSet(*source.tags, TypefaceTag(entry), name);
    }
    return Status::Ok;
}

// Slots and font table must have the same order and length. A missing tag counts as a bad font
// file.
Status OpenTypefaces(const Device& source, std::vector<PclFontSlot>& slots) {
    for (std::size_t i = 0; i < slots.size(); ++i) {
        const auto name = TagGet(*source.tags, TypefaceTag(source.fonts[i]));
        QV_TRY(name ? FontOpen(*name, slots[i].typeface) : Status::BadFontFile);
    }
    return Status::Ok;
}

}  // namespace

Status PclLoadFonts(Device& source, const Device& dest) {
    const auto isSoftFont = [](const FontEntry& entry) { return entry.id != kDefaultFontId; };
    // With no font besides the default, the registry is not even opened.
    if (source.key != kPclKey || std::ranges::none_of(source.fonts, isSoftFont))
        return Status::Ok;
    SoftFontRegistry registry;
    QV_TRY(SfRegOpen(registry, *source.tags));
    const Status loaded = LoadSoftFonts(source, dest, registry);
    // The registry is closed even when loading has failed.
    return FirstError(loaded, SfRegClose(registry));
}

// With more than seven fonts, the slots are returned with their ids and closed typefaces.
Status PclOpenSoftFonts(const Device& source, std::vector<PclFontSlot>& slots) {
    slots.clear();
    if (source.key != kPclKey)
        return Status::Ok;
    for (const FontEntry& entry : source.fonts)
        slots.push_back({.fontId = entry.id});
    const Status opened = slots.size() <= kMaxOpenTypefaces ? OpenTypefaces(source, slots) : Status::Ok;
    // Running out of file handles is no failure here: the typefaces opened so far are closed
    // again, so the slots are either all open or all closed. Any other result goes to the caller.
    if (opened != OpenError(EMFILE))
        return opened;
    for (PclFontSlot& slot : slots)
        slot.typeface = {};
    return Status::Ok;
}

}  // namespace qv
