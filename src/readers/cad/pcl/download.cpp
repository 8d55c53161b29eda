// Soft fonts that a PCL file downloads: a header, then one bitmap for each character. All fields are big-endian.

#include "base/fields.h"
#include "readers/cad/pcl/printer.h"

namespace qv::pcl {
namespace {

// Collects one soft font at a time in printer.download and stores it when something else needs the
// catalogue. A header starts a font or takes up a stored one, characters are added to it in
// memory, and FinishDownload writes the typeface and its catalogue record. A character for another
// id first finishes the current font and then loads the one it belongs to. Failures are kept in
// printer.out, and the later steps check it before they go on.
constexpr std::size_t kHeaderSize = 64;
constexpr std::size_t kCellWidthOffset = 8;
constexpr std::size_t kOrientationOffset = 12;
constexpr std::size_t kStyleOffset = 23;
constexpr std::size_t kNameOffset = 48;

constexpr std::uint8_t kBitmapFormat = 4;
constexpr std::uint8_t kUncompressedClass = 1;
constexpr int kFirstCode = ' ';
constexpr int kLastCode = 0xFF;

struct Character {
    BandShape shape{BandForm::Planar, 1};  // Its place is the offset from the cursor, y upwards.
    int advance = 0;                       // In dots.
    Bytes rows;
};

// What a short header lacks is zero.
Download ReadFontHeader(std::string_view data) {
    const std::size_t statedSize = FieldReader{AsBytes(data), std::endian::big}.U16();
    std::array<std::uint8_t, kHeaderSize> header{};
    // Limited by the stated size, by the 64 bytes and by the data itself. With a stated size of
    // 26, for instance, everything from byte 26 on stays zero and the font has no name.
    std::ranges::copy(data.substr(0, std::min(statedSize, kHeaderSize)), header.begin());

    Download font{.fontName = std::string{TextBeforeZero(Bytes{header}.subspan(kNameOffset))}, .changed = true};
    FieldReader in{header, std::endian::big};
    in.Seek(kCellWidthOffset);
    font.desc.cellWidth = in.U16();
    in.Seek(kOrientationOffset);
    // A braced list is evaluated from left to right, so these reads take bytes 12 to 19 in order.
    font.desc.traits = {in.U8(), in.U8(), in.U16(), in.U16(), in.U16()};
    in.Seek(kStyleOffset);
    font.desc.traits.style = in.U8();
    font.desc.traits.weight = in.I8();
    font.desc.traits.typeface = in.U8();

    font.face.header = {.flags = TpfFlag::Bitmap, .pageWidth = kPclPageWidth, .pageHeight = kPclPageHeight};
    font.face.header.flags.Assign(TpfFlag::Proportional, font.desc.traits.IsProportional());
    return font;
}

// Nothing for compressed, continued or scalable data.
std::optional<Character> ReadCharacter(std::string_view data) {
    FieldReader in{AsBytes(data), std::endian::big};
    // The checks are only remembered here and judged at the end, so that each read stays at its
    // fixed offset; the rows start at byte 16.
    const bool bitmap = in.U8() == kBitmapFormat;
    const bool continued = in.U8() != 0;
    in.Skip(1);
    const bool uncompressed = in.U8() == kUncompressedClass;
    in.Skip(2);
    Character character;
    character.shape.x = in.I16();
    character.shape.firstRow = in.I16();
    // A negative size becomes zero, which MakeGlyph takes as a character without a bitmap.
    character.shape.width = std::max<int>(0, in.I16());
    character.shape.rows = std::max<int>(0, in.I16());
    // Stored in quarter dots: 120 is an advance of 30 dots.
    character.advance = in.I16() / 4;
    // A view into the downloaded data, not a copy, so a Character must not outlive that data.
    character.rows = in.Take(in.Remaining());
    return in.Ok() && bitmap && !continued && uncompressed ? std::optional{character} : std::nullopt;
}

// Rows that the data does not hold would be blank, and are left out.
Status MakeGlyph(const Character& character, BitmapGlyph& glyph) {
    // Leaves the glyph empty without an error; a blank character still has its width and advance.
    if (character.shape.width == 0 || character.shape.rows == 0 || character.rows.empty())
        return Status::Ok;
    const std::size_t rowBytes = DivideRoundingUp(character.shape.width, 8);
    BandShape shape = character.shape;
    // A width of 10 takes 2 bytes a row, so 5 bytes of data hold 3 rows, the last of them only in
    // part.
    shape.rows = std::min(shape.rows, Saturate<int>(DivideRoundingUp(character.rows.size(), rowBytes)));
    GraphOp op;
    MutableBand band;
    QV_TRY(BandAlloc(shape, op, band));
    for (int row = 0; row < shape.rows; ++row) {
        const Bytes rest = character.rows.subspan(row * rowBytes);
        // The last row may have fewer bytes than a full one.
        std::ranges::copy(rest.first(std::min(rowBytes, rest.size())), band.Row(row).begin());
    }
    glyph.emplace_back(op.Data().begin(), op.Data().end());
    return Status::Ok;
}

// A file that is converted again brings the same characters, and then nothing needs storing.
Status AddCharacter(Download& font, std::uint8_t code, const Character& character) {
    BitmapGlyph glyph;
    QV_TRY(MakeGlyph(character, glyph));
    const auto width = static_cast<std::int16_t>(character.shape.width);
    // Set before the early return below, and StoreFont records the description even when the
    // typeface has not changed.
    font.desc.advances[code] = static_cast<std::uint8_t>(character.advance);

    BitmapTypeface& face = font.face;
    const auto known = std::ranges::find(face.widths, code, &TpfWidthEntry::code);
    // Width and bitmap must both be the same; otherwise the entry is replaced, or added if the
    // code is new.
    if (known != face.widths.end() && known->advance == width && face.glyphs[code] == glyph)
        return Status::Ok;
    (known != face.widths.end() ? *known : face.widths.emplace_back()) = {code, width};
    if (!glyph.empty()) {
        // The header only grows, so replacing a large character with a small one does not shrink
        // it.
        face.header.capHeight = face.header.width = std::max(face.header.width, width);
        face.header.height = std::max(face.header.height, static_cast<std::int16_t>(character.shape.rows));
    }
    face.glyphs[code] = std::move(glyph);
    font.changed = true;
    return Status::Ok;
}

Status LoadFont(const SoftFontDesc& desc, Download& font) {
    TpfFont typeface;
    const Status opened = FontOpen(desc.fileName, typeface);
    // A soft font without characters is a normal state here, as a header may be stored before any
    // character arrives.
    QV_TRY(opened == Status::EmptySoftFont ? Status::Ok : opened);
    font = {.desc = desc};
    return BitmapTypefaceLoad(typeface, font.face);
}

// Takes up the font of the download id again, for further characters.
Status ResumeDownload(PclState& printer) {
    // Has to come first: the current font would be overwritten below, and storing it may add the
    // very entry that is looked up next.
    FinishDownload(printer);
    const auto defined = printer.fontsDefined.find(printer.downloadId);
    // A font defined in this run is preferred; the catalogue is then asked only for one from the
    // same source file.
    const auto record = defined != printer.fontsDefined.end()
                            ? defined->second
                            : SfRegFind(printer.registry, printer.downloadId, printer.sourcePath);
    if (!record)
        return Status::BadSoftFontCatalogue;
    Download font;
    QV_TRY(LoadFont(printer.registry.records[*record], font));
    printer.download = std::move(font);
    return Status::Ok;
}

Status StoreFont(SoftFontRegistry& registry, Download& font, SoftFontIndex& record) {
    if (font.changed) {
        // AddCharacter keeps blank characters as empty glyphs; they are dropped here, before the
        // typeface is written.
        std::erase_if(font.face.glyphs, [](const auto& entry) { return entry.second.empty(); });
        QV_TRY(font.desc.fileName.empty() ? BitmapTypefaceStoreNew(font.face, font.fontName, font.desc.fileName)
                                          : BitmapTypefaceStore(font.face, font.desc.fileName));
        SfRegDeleteScaledCopies(registry, font.desc);
    }
    // Done for an unchanged font as well, since FinishDownload needs its record index.
    return SfRegPut(registry, font.desc, record);
}

}  // namespace

// A font that the catalogue knows keeps the characters that it has, unless its typeface file is lost. A catalogue
// that cannot be read cannot record a font, whose typeface file would then be left behind; the text keeps its font.
void DownloadFontHeader(PclState& printer, std::string_view data) {
    FinishDownload(printer);
    if (printer.registry.refused)
        return;
    // A reserved id is replaced by the number of records less one, but not below 0: 12 records
    // give 11.
    if (IsReservedFontId(printer.downloadId))
        printer.downloadId = std::max(0, static_cast<int>(printer.registry.records.size()) - 1);
    Download font = ReadFontHeader(data);
    font.desc.id = static_cast<std::int16_t>(printer.downloadId);
    font.desc.sourcePath = printer.sourcePath;

    Download stored;
    const auto known = SfRegFindSame(printer.registry, font.desc);
    // Both must hold: a record that matches, and a typeface file that still loads. Only a font
    // that is really new is charged to the allowance.
    const bool usable = known && LoadFont(printer.registry.records[*known], stored) == Status::Ok;
    printer.Spend(printer.allowance.newFonts, usable ? 0 : 1);
    // A new font is marked as changed and so is stored even if no character follows; one taken up
    // again is written only if a character alters it.
    printer.download = std::move(usable ? stored : font);
}

void DownloadCharacter(PclState& printer, std::string_view data) {
    const bool hadHeader = printer.download || !printer.fontsDefined.empty();
    // The range check also makes the later cast of the code to one byte lossless.
    if (!hadHeader || printer.downloadCode < kFirstCode || printer.downloadCode > kLastCode)
        return;
    const std::optional<Character> character = ReadCharacter(data);
    if (!character)
        return printer.Warn();
    if (!printer.download || printer.download->desc.id != printer.downloadId)
        printer.out.Keep(ResumeDownload(printer));
    // If the font could not be resumed there may be no download to add to, so the status is
    // checked before it is dereferenced.
    if (printer.out.Ok())
        printer.out.Keep(AddCharacter(*printer.download, static_cast<std::uint8_t>(printer.downloadCode), *character));
}

void FinishDownload(PclState& printer) {
    if (!printer.download || !printer.out.Ok())
        return;
    // Emptied before storing, so a second call finds nothing to do.
    Download font = *std::exchange(printer.download, std::nullopt);
    SoftFontIndex record = 0;
    printer.out.Keep(StoreFont(printer.registry, font, record));
    if (!printer.out.Ok())
        return;
    printer.fontsDefined[font.desc.id] = record;
    // The font in use has been rewritten on disk and must be opened again for its new characters
    // to be seen.
    if (font.changed && printer.font.record == record)
        UseFont(printer);
}

}  // namespace qv::pcl
