// Opens soft fonts and darkens the page with their glyphs.

#include "display/gpi/gpi_soft_fonts.h"

#include "display/gpi/gpi_images.h"

namespace qv {
namespace {

// Opens downloaded PCL typefaces and paints their glyphs as one-bit bands. GdiOpenSoftFont selects
// the typeface, from which GdiDrawGlyphText loads a glyph for each byte, draws its bands and
// advances the pen. The bands are ANDed with the page, so their white leaves it unchanged.
Status DrawGlyphBand(gdi::Dc& dc, Point pen, OpView op) {
    Band band;
    QV_TRY(ReadBand(op, band));
    if (band.bits != 1)
        return Status::BadFontFile;
    const int left = pen.x + band.Place().x;
    const int top = pen.y - band.Place().y;
    dc.StretchDIBits({left, top, left + band.width, top + band.rows}, DibOf(band, {kWhite, kBlack}),
                     gdi::RasterOp::SrcAnd);
    return Status::Ok;
}

}  // namespace

Status GpiSoftFont::GdiOpenSoftFont(const Device& source, std::int16_t id) {
    // The id in use is not looked up again, and like an unknown one it ends in Ok below.
    const FontEntry* entry = id != id_ ? FontFindById(source, id) : nullptr;
    const std::optional<std::string> name = entry ? TagGet(*source.tags, "PCLSF" + entry->name) : std::nullopt;
    if (!name)
        return Status::Ok;
    id_ = id;
    return FontOpen(*name, typeface_);
}

Status GpiSoftFont::GdiDrawGlyphText(gdi::Dc& dc, Point& pen, std::string_view text) const {
    for (const std::uint8_t code : AsBytes(text)) {
        const Glyph* glyph = nullptr;
        QV_TRY(typeface_.LoadGlyph(code, glyph));
        for (const GlyphOp& part : *glyph) {
            // Other parts of a glyph are passed over.
            if (part.code == Gop::BitmapBand)
                QV_TRY(DrawGlyphBand(dc, pen, part.band));
        }
        pen = MakePoint(pen.x + FontCharAdvance(code, typeface_), pen.y);
    }
    return Status::Ok;
}

}  // namespace qv
