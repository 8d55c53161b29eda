// A metafile whose one drawing record, StretchDIB, stretches a bitmap to the size that was asked for.

#include "writers/dib.h"

#include "picture/layout.h"
#include "raster/colour.h"
#include "writers/bitmap_parts.h"
#include "writers/wmf/wmf_records.h"

namespace qv {
namespace {

// Writes everything ahead of the pixels in DibBegin, then has a DibWriter take the rows as they
// come and add the End record on closing. The image, record and file sizes go into the head before
// any row is stored, so the bitmap's size, depth and palette must be settled by then. The
// picture's size sets the window and the target rectangle, while the bitmap's own size sets the
// source rectangle and the rows.
constexpr std::int64_t kStretchParametersSize = 22;
constexpr int kObjectSlots = 10;

// DIBMAXDEP, rounded down to a depth that bitmaps have.
int LimitedDepth(const Device& destination) {
    const int depth = BitmapDepth(destination.bits);
    const int limit = TagGetInt(*destination.tags, "DIBMAXDEP");
    // A limit of 5 turns a depth of 8 into 4, and a limit of 3 turns it into 1.
    if (limit <= 0 || limit >= depth)
        return depth;
    return limit >= 8 ? 8 : limit >= 4 ? 4 : 1;
}

void PutWhiteAndBlackFirst(Palette& palette) {
    std::swap(palette[0], palette[PaletteNearest(kWhite, palette)]);
    // Black is looked up only after white has moved, because the first swap may have changed its
    // index.
    std::swap(palette[1], palette[PaletteNearest(kBlack, palette)]);
}

// Unless the pixels must be halftoned or smoothed at their final size, the stretching is left to the metafile's player.
Status ChooseBitmapSize(Device& source, Device& destination) {
    if (FormatPairTagOn(source, destination))
        return Status::Ok;
    if (!source.IsRaster() || !source.IsVector())
        return ComputeUnscaledExtents(source, destination);
    // A drawing that is being rasterised has the bitmap's size already.
    destination.width = source.width;
    destination.height = source.height;
    return Status::Ok;
}

void WritePaletteRecords(FieldWriter& out, const Palette& palette) {
    // Entries take 4 bytes each, and the 8 more include the four zero bytes that follow, so 16
    // colours give 72.
    WmfPutPalette(WmfPutRecord(out, WmfFunction::CreatePalette, 4 * std::ssize(palette) + 8), palette);
    out.U32(0);
    // The palette is the first object that the file creates, so its index is 0.
    WmfPutRecord(out, WmfFunction::SelectPalette, 2).U16(0);
    WmfPutRecord(out, WmfFunction::RealizePalette, 0);
}

// All that comes before the bitmap's rows.
Status WriteHead(const Device& destination, const Area& picture) {
    const BitmapShape shape = BitmapShapeOf(destination);
    const std::int64_t imageSize = static_cast<std::int64_t>(BitmapRowLength(shape)) * destination.height;
    const std::int64_t stretchSize =
        kStretchParametersSize + imageSize +
        static_cast<std::int64_t>(kInfoHeaderSize + destination.palette.size() * kColourQuadSize);

    ByteVector records;
    FieldWriter out{records};
    WmfPutRecord(out, WmfFunction::SetWindowExt, 4).I16(picture.height).I16(picture.width);
    WmfPutRecord(out, WmfFunction::SetWindowOrg, 4).I16(picture.y).I16(picture.x);
    if (destination.IsIndexed() && !TagGet(*destination.tags, "DIBMAXDEP"))
        WritePaletteRecords(out, destination.palette);
    // The size counts the rows although they are written later. The 22 parameter bytes are 4 and 2
    // here, then eight 16-bit numbers.
    WmfPutRecord(out, WmfFunction::StretchDib, stretchSize).U32(kSourceCopy).U16(0);
    // Heights go before widths: a 100 by 50 bitmap gives 50, 100, 0, 0 as the source rectangle.
    out.I16(destination.height).I16(destination.width).I16(0).I16(0);
    out.I16(picture.height).I16(picture.width).I16(0).I16(0);
    WriteInfoHeader(out, shape,
                    {.imageSize = imageSize,
                     .pixelsPerMetreX = kWmfPixelsPerMetre,
                     .pixelsPerMetreY = kWmfPixelsPerMetre,
                     .coloursUsed = destination.palette.size()});
    WriteColourTable(out, destination.palette, kColourQuadSize);
    QV_TRY(out.Result());

    // The End record has no parameters, so it adds just a record header.
    const std::int64_t fileSize = kWmfHeaderSize + std::ssize(records) + imageSize + kWmfRecordHeaderSize;
    FieldWriter file{*destination.stream};
    WmfPutHeader(file, fileSize, kObjectSlots, (kWmfRecordHeaderSize + stretchSize) / 2);
    return file.Write(records).Result();
}

class DibWriter final : public RowWriter {
public:
    explicit DibWriter(const Device& destination) : rows_{destination, destination.stream->Position()} {}

    Status Close(Device& destination) override {
        QV_TRY(rows_.Flush());
        // The End record must follow the image, wherever the last flushed row left the stream.
        QV_TRY(destination.stream->Seek(0, Whence::End));
        FieldWriter out{*destination.stream};
        return WmfPutRecord(out, WmfFunction::End, 0).Result();
    }

private:
    Status PutRow(Device&, Bytes row) override { return rows_.Put(row); }

    BottomUpRows rows_;
};

}  // namespace

Status DibBegin(Device& source, Device& destination) {
    // The bitmap is drawn at (0, 0), so that is where the window must begin.
    const Area picture{0, 0, destination.width, destination.height};
    // The picture's area was copied beforehand, because the size may change from here on.
    QV_TRY(SetUpBitmapDevice(source, destination, "DIB", LimitedDepth(destination)));
    if (destination.IsIndexed())
        PutWhiteAndBlackFirst(destination.palette);
    QV_TRY(ChooseBitmapSize(source, destination));
    QV_TRY(CheckRasterSize(destination.width, destination.height, destination.bits, BandForm::Packed));
    QV_TRY(WriteHead(destination, picture));
    destination.driverState = std::make_unique<DibWriter>(destination);
    return Status::Ok;
}

}  // namespace qv
