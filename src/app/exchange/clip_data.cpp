// Conversions into memory, and the headers that tell a file from clipboard data.

#include "app/exchange/clip_data.h"

#include <cmath>

#include "app/job.h"
#include "app/messages.h"
#include "app/picture_extents.h"
#include "app/progress.h"
#include "base/memory_stream.h"
#include "platform/window/queue.h"
#include "readers/metafile/wmf/records.h"
#include "readers/raster/describe.h"
#include "writers/bitmap_parts.h"
#include "writers/wmf/wmf.h"

namespace qv {
namespace {

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::size_t kCoreHeaderSize = 12;
constexpr std::size_t kCoreBitsAt = 10;
constexpr std::size_t kInfoBitsAt = 14;
constexpr std::size_t kColoursUsedAt = 32;
constexpr std::size_t kColourTripleSize = 3;
constexpr int kPixelsPerMetre = 11811;  // 300 dpi
constexpr double kHimetricPerInch = 2540;

std::size_t DibColorCount(int bits) {
    return bits == 1 || bits == 4 || bits == 8 ? std::size_t{1} << bits : 0;
}

std::size_t DibColorTableSize(Bytes dib) {
    if (LongAt(dib, 0) == kCoreHeaderSize)
        return DibColorCount(WordAt(dib, kCoreBitsAt)) * kColourTripleSize;
    const std::size_t used = LongAt(dib, kColoursUsedAt);
    return (used != 0 ? used : DibColorCount(WordAt(dib, kInfoBitsAt))) * kColourQuadSize;
}

ByteVector PackDib(const gdi::Dib& dib, int pixelsPerMetre) {
    const auto colourCount = std::ssize(dib.colours);
    ByteVector packed;
    FieldWriter out{packed};
    out.U32(kInfoHeaderSize).I32(dib.width).I32(dib.height).U16(1).U16(dib.bits).U32(0).U32(std::ssize(dib.rows));
    out.U32(pixelsPerMetre).U32(pixelsPerMetre).U32(colourCount).U32(colourCount);
    for (const gdi::Colour colour : dib.colours)
        out.U8(colour.blue).U8(colour.green).U8(colour.red).U8(0);
    out.Write(dib.rows);
    return packed;
}

std::optional<gdi::Bitmap> DibToBitmap(const gdi::Dib& dib) {
    const gdi::PaletteHandle palette = gdi::CreatePalette(dib.colours);
    gdi::RealizePalette(palette);
    gdi::DeletePalette(palette);
    return gdi::CreateDIBitmap(dib, gdi::ScreenCaps().bits);
}

Status TakeBitmap(Bytes file, ClipFormat format, Rendering& rendering) {
    const auto dib = gdi::ParsePackedDib(file.subspan(std::min(file.size(), kFileHeaderSize)));
    if (!dib)
        return Status::Internal;
    if (format == ClipFormat::Dib) {
        rendering.data = PackDib(*dib, kPixelsPerMetre);
        return Status::Ok;
    }
    auto bitmap = DibToBitmap(*dib);
    if (!bitmap)
        return Status::NoWorkMemory;
    rendering = {std::move(*bitmap), dib->colours};
    return Status::Ok;
}

Status TakeFile(Bytes file, const Document& document, ClipFormat format, Rendering& rendering) {
    if (format == ClipFormat::Dib || format == ClipFormat::Bitmap)
        return TakeBitmap(file, format, rendering);
    ByteVector bytes(file.begin(), file.end());
    if (format == ClipFormat::MetafilePict) {
        const BoxSize size = GetExtentsHimetric(document.opened);
        rendering.data =
            MetafilePict{Saturate<int>(std::abs(size.width)), Saturate<int>(std::abs(size.height)), std::move(bytes)};
    } else {
        rendering.data = std::move(bytes);
    }
    return Status::Ok;
}

ByteVector FileOf(ClipFormat format, const ClipData& data) {
    if (const auto* picture = std::get_if<MetafilePict>(&data))
        return WmfFileOf(*picture);
    if (const auto* bitmap = std::get_if<gdi::Bitmap>(&data))
        return BmpFileOf(BitmapToDib(*bitmap));
    if (const auto* bytes = std::get_if<ByteVector>(&data))
        return format == ClipFormat::Dib ? BmpFileOf(*bytes) : *bytes;
    return {};
}

// What the metafile's first window records frame; nothing when it sets no extent.
std::optional<Rect> WindowOf(const ByteVector& bits) {
    MemoryStream stream{bits};
    WmfHeader header;
    if (WmfReadHeader(stream, header) != Status::Ok || header.box)
        return std::nullopt;
    std::optional<Point> origin;
    std::optional<Point> extent;
    for (WmfRecord record; !(origin && extent) && WmfScanRecord(stream, record);) {
        FieldReader in{record.parameters};
        if (record.function == WmfFunction::SetWindowOrg && !origin)
            origin = WmfReadYX(in);
        else if (record.function == WmfFunction::SetWindowExt && !extent)
            extent = WmfReadYX(in);
    }
    if (!extent)
        return std::nullopt;
    const Point first = origin.value_or(Point{});
    const Point end = MakePoint(first.x + extent->x, first.y + extent->y);
    return Rect{first.x, first.y, end.x, end.y};
}

}  // namespace

std::string_view FormatKeyOf(ClipFormat format) {
    switch (format) {
    case ClipFormat::None: return {};
    case ClipFormat::Text: return "TXT";
    case ClipFormat::Bitmap:
    case ClipFormat::Dib: return "BMP";
    case ClipFormat::MetafilePict: return "WMF";
    case ClipFormat::Tiff: return "TIF";
    default: return format == FindClipboardFormat(kNativeFormat) ? "QDM" : "";
    }
}

Status RenderAs(Engine& engine, const DocumentPtr& document, ClipFormat format, Rendering& rendering) try {
    // The queue would only defer the conversion, and answer as if it had been done.
    if (engine.documents.queue.Busy())
        return Status::Undefined;
    const bool wrapsBitmap = format == ClipFormat::MetafilePict && document->kind == DocumentKind::Raster;
    const std::string_view key = wrapsBitmap ? "DIB" : FormatKeyOf(format);
    const auto scope = TagListPushChild(TagListInnermost(engine.tags));  // Over the copy's or the client's settings.
    TagLoadFormatKeys(*scope->parent, *scope, document->opened.key, key, kDisplayKey);
    TagSet(*scope, "WMFFLAV", "VENTURA");
    TagSet(*scope, "BMPFLAV", "WINDOWS");
    MemoryStream file;
    QV_TRY(DocConvert(engine.documents, document, engine.tags, {"", &file}, key));
    return TakeFile(file.Contents(), *document, format, rendering);
} catch (const std::bad_alloc&) {
    return Status::NoWorkMemory;
}

Status OpenListed(Engine& engine, DocumentPtr& document, const SourceSpec& source, std::string_view formatKey) {
    if (engine.documents.queue.Busy())
        return Status::Undefined;
    const Occupation occupation{engine, Occupation::Kind::Exclusive};
    engine.job.opCode = OpCode::Open;
    QV_TRY(DocOpen(engine.documents, document, source, formatKey, ProgressCallbackOf(engine)));
    DocListAdd(engine.documents, document);
    SendMessage({engine.frame, kUmJobDone});
    return Status::Ok;
}

Status OpenListed(Engine& engine, DocumentPtr& document, ClipFormat format, const ClipData& data) {
    auto file = std::make_unique<MemoryStream>(FileOf(format, data));
    QV_TRY(OpenListed(engine, document, {"", file.get()}, FormatKeyOf(format)));
    document->sourceFile = std::move(file);
    return Status::Ok;
}

ByteVector MakeLinkData(const Document& document) {
    ByteVector link;
    FieldWriter{link}.Text(kOleClass).U8(0).Text(document.sourceName).U8(0).Text(Text(TextId::OleItem)).Zeros(2);
    return link;
}

ByteVector BitmapToDib(const gdi::Bitmap& bitmap) {
    return PackDib(gdi::GetDIBits(bitmap), 0);
}

ByteVector BmpFileOf(Bytes packedDib) {
    const auto fileSize = static_cast<std::int64_t>(kFileHeaderSize + packedDib.size());
    const auto pixelsAt =
        static_cast<std::int64_t>(kFileHeaderSize + LongAt(packedDib, 0) + DibColorTableSize(packedDib));
    ByteVector file;
    FieldWriter{file}.Text("BM").U32(fileSize).U32(0).U32(std::min(pixelsAt, fileSize)).Write(packedDib);
    return file;
}

ByteVector WmfFileOf(const MetafilePict& picture) {
    const std::optional<Rect> box = WindowOf(picture.bits);
    if (!box || picture.width <= 0)
        return picture.bits;
    const auto unitsPerInch =
        Saturate<std::int16_t>(std::round(std::abs(box->Width()) * kHimetricPerInch / picture.width));
    ByteVector file = WmfPlaceableHeader(*box, std::max<int>(unitsPerInch, 1));
    file.insert(file.end(), picture.bits.begin(), picture.bits.end());
    return file;
}

}  // namespace qv
