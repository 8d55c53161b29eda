// Loading and storing whole bitmap typefaces.

#include "fonts/bitmap_typeface.h"

#include "base/indexed_file.h"
#include "base/memory_stream.h"
#include "fonts/typeface_writer.h"
#include "platform/file.h"
#include "platform/home.h"

namespace qv {
namespace {

// Loads the bitmap bands of a typeface's glyphs into memory and writes such a copy back as a TPF
// file. BitmapTypefaceStore builds the complete file image in memory and only then replaces the
// file on disk; BitmapTypefaceStoreNew first obtains a new path and passes its base name on to it.
Status WriteBands(OpStream& ops, const BitmapGlyph& glyph) {
    for (const ByteVector& band : glyph)
        QV_TRY(ops.WriteData(Gop::BitmapBand, band));
    return Status::Ok;
}

}  // namespace

Status BitmapTypefaceLoad(const TpfFont& font, BitmapTypeface& face) {
    face = {.header = font.Header(), .widths = {font.Widths().begin(), font.Widths().end()}};
    // The counter is an int because a std::uint8_t would wrap from 255 to 0 and the loop would not
    // end.
    for (int code = 0; code <= std::numeric_limits<std::uint8_t>::max(); ++code) {
        const Glyph* glyph = nullptr;
        QV_TRY(font.LoadGlyph(static_cast<std::uint8_t>(code), glyph));
        for (const GlyphOp& op : *glyph) {
            // Only a band creates a map entry, so a code without bands is absent from the map and
            // is not written by BitmapTypefaceStore.
            if (op.code == Gop::BitmapBand)
                face.glyphs[static_cast<std::uint8_t>(code)].emplace_back(op.band.Data().begin(), op.band.Data().end());
        }
    }
    return Status::Ok;
}

Status BitmapTypefaceStore(const BitmapTypeface& face, std::string_view fileName) {
    MemoryStream image;
    std::unique_ptr<IFile> file;
    QV_TRY(IFileOpen(file, image, kTpfFileType));
    for (const auto& entry : face.glyphs)
        QV_TRY(TpfWriteGlyph(*file, entry.first, [&](OpStream& ops) { return WriteBands(ops, entry.second); }));
    QV_TRY(TpfFinish(*file, face.header, face.widths));

    const std::string path = Concat(HomeDirectory(), fileName, ".tpf");
    // An existing file whose name differs only in case is replaced, instead of gaining a twin.
    const int error = ReplaceWholeFile(FindFileInAnyCase(path).value_or(path), image.Contents());
    return error == 0 ? Status::Ok : OpenError(error);
}

Status BitmapTypefaceStoreNew(const BitmapTypeface& face, std::string_view fontName, std::string& fileName) {
    std::string path;
    QV_TRY(TpfPath(fontName, path));
    fileName = FontBaseName(path);
    const Status status = BitmapTypefaceStore(face, fileName);
    // A failed store must not leave a file behind under the new name.
    if (status != Status::Ok)
        FileDelete(path);
    return status;
}

}  // namespace qv
