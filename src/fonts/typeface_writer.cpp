// The entries of a typeface file.

#include "fonts/typeface_writer.h"

#include "base/fields.h"
#include "base/indexed_file.h"

namespace qv {

// Builds a typeface file entry by entry: each glyph as an operator stream under the id of its
// code, then the header and the width table. Glyphs must all be written before the finishing call,
// which closes the file.
Status TpfWriteGlyph(IFile& file, std::uint8_t code, const std::function<Status(OpStream&)>& write) {
    std::unique_ptr<OpStream> ops;
    QV_TRY(IFileBeginEntry(file, TpfGlyphId(code), ops));
    QV_TRY(write(*ops));
    QV_TRY(WriteOp(*ops, op::End{}));
    return IFileEndEntry(file, std::move(ops));
}

Status TpfFinish(IFile& file, const TpfHeader& header, std::span<const TpfWidthEntry> widths) {
    ByteVector headerBytes;
    FieldWriter out{headerBytes};
    out.U16(header.flags.ToBits()).I16(header.width).I16(header.height).I16(header.ascent).I16(header.capHeight);
    // The count comes from `widths`; header.count is ignored. A header takes 12 bytes, or 20 with
    // a bitmap typeface's page size.
    out.U16(std::ssize(widths));
    if (header.flags.Has(TpfFlag::Bitmap))
        out.I32(header.pageWidth).I32(header.pageHeight);
    QV_TRY(out.Result());

    ByteVector widthBytes;
    for (const TpfWidthEntry& entry : widths)
        FieldWriter{widthBytes}.U16(entry.code).I16(entry.advance);

    QV_TRY(IFileAppendEntry(file, headerBytes, kTpfHeaderId));
    QV_TRY(IFileAppendEntry(file, widthBytes, kTpfWidthsId));
    return IFileClose(file);
}

}  // namespace qv
