// QDM files: the Device is restored from the entries, and the stored operators are checked and replayed.

#include "readers/metafile/qdm.h"

#include <algorithm>
#include <cmath>

#include "base/fields.h"
#include "picture/geometry.h"
#include "picture/ops.h"
#include "picture/qdm_format.h"
#include "readers/raster/row_reader.h"

namespace qv {
namespace {

// Rebuilds a picture from its stored form: the header, palette, capabilities and fonts go into the
// Device, and the stored operators are checked and passed on to source.opStream. QdmReadOpen has a
// QdmReader do this and leaves it in driverState. A vector picture is copied whole while it is
// opened, with its text screens cropped if the file has a text window. A raster picture is
// delivered by Next, up to one band a call. For that path page_ holds the area the bands may fill,
// and missingBits_ limits how much the pages may claim.
constexpr std::size_t kCellSize = 2;
constexpr std::int64_t kBestLzwRatio = 2600;  // The longest string, for a code of 12 bits.

// The part of a text screen to keep; the last column and row belong to it.
struct TextWindow {
    int firstColumn;
    int firstRow;
    int lastColumn;
    int lastRow;
};

// A missing or short entry gives no window, and CopyAll then passes text screens on uncut.
std::optional<TextWindow> ReadTextWindow(IFile& file) {
    const ByteVector entry = IFileLoadEntry(file, kQdmTextWindow).value_or(ByteVector{});
    FieldReader in{entry};
    const TextWindow window{in.U16(), in.U16(), in.U16(), in.U16()};
    return in.Ok() ? std::optional{window} : std::nullopt;
}

int ScaleSide(int side, int kept, int whole) {
    // Multiplies in 64 bits before it divides, so the product cannot overflow: a side of 12800
    // with 40 of 80 columns kept gives 6400. `whole` must not be 0.
    return static_cast<int>(std::int64_t{side} * kept / whole);
}

// A window that reaches outside the screen is cut to it.
Status QdmCropCellText(Device& source, OpView stored, const TextWindow& window) {
    op::CellText screen;
    QV_TRY(ReadOp(stored, screen));
    // The last column belongs to the window, hence the + 1: columns 10 to 99 of an 80-column
    // screen give min(100, 80) - 10 = 70.
    const int columns = std::min(window.lastColumn + 1, int{screen.columns}) - window.firstColumn;
    const int rows = std::min(window.lastRow + 1, int{screen.rows}) - window.firstRow;
    // This also turns away a screen without cells, which keeps the divisors for ScaleSide above 0.
    if (columns <= 0 || rows <= 0)
        return Status::Corrupt;

    op::CellText kept{static_cast<std::uint16_t>(rows), static_cast<std::uint16_t>(columns), screen.mode, {}};
    for (std::size_t row = window.firstRow; std::cmp_less(row, window.firstRow + rows); ++row) {
        const Bytes cells =
            Bytes{screen.cells}.subspan((row * screen.columns + window.firstColumn) * kCellSize, columns * kCellSize);
        kept.cells.insert(kept.cells.end(), cells.begin(), cells.end());
    }
    // The drawing shrinks in proportion to the screen, so that a cell keeps its size.
    source.width = ScaleSide(source.width, columns, screen.columns);
    source.height = ScaleSide(source.height, rows, screen.rows);
    return WriteOp(*source.opStream, kept);
}

bool IsFinite(Point3F point) {
    return std::isfinite(point.x) && std::isfinite(point.y) && std::isfinite(point.z);
}

Status ReadHeader(IFile& file, Device& source) {
    QV_TRY(DecodeQdmHeader(IFileLoadEntry(file, kQdmHeader).value_or(ByteVector{}), source));
    source.flags.Clear(DeviceFlag::HasPageList);
    if (source.IsVector())
        source.flags.Clear(DeviceFlag::Raster);
    if (source.IsRaster())
        return CheckRasterSize(source.width, source.height, source.bits, source.Form());
    if (!source.IsVector())
        return Status::Corrupt;  // Neither kind: the rest of the program would take it for a picture of no rows.
    // A vector picture does not go through CheckRasterSize, so its numbers are tested here. A
    // width or height of 0 passes.
    const bool sound = source.width >= 0 && source.height >= 0 && source.bits <= kMaxBandDepth &&
                       IsFinite(source.extentOrigin) && IsFinite(source.extentSize);
    return sound ? Status::Ok : Status::Corrupt;
}

// Needs the depth that ReadHeader has set. Without a palette entry, or at a depth too great for
// one, paletteInfo is cleared as well, so that it describes no colours that are not there.
void ReadPalette(IFile& file, Device& source) {
    PaletteInfo& info = source.paletteInfo;
    const std::optional<ByteVector> entry = IFileLoadEntry(file, kQdmPalette);
    if (!entry || source.bits > kMaxPaletteDepth) {
        info = {};
        return;
    }
    source.palette = PaletteFromBytes(*entry);
    // One entry for each pixel value, whether the file stored fewer or more: 4 bits give 16.
    source.palette.resize(std::size_t{1} << source.bits);
    // If either index lies beyond the palette, both go back to 0.
    if (std::max(info.blackIndex, info.whiteIndex) >= source.palette.size())
        info.blackIndex = info.whiteIndex = 0;
}

Status ReadFonts(IFile& file, Device& source) {
    // The entry is looked up before it is loaded, to tell a file without fonts, which is accepted,
    // from one whose font entry cannot be loaded, which is refused.
    const IFileEntry* listed = IFileFindEntry(file, kQdmFonts);
    if (!listed || listed->size == 0)
        return Status::Ok;
    const std::optional<ByteVector> entry = IFileLoadEntry(file, kQdmFonts);
    if (!entry)
        return Status::WrongFlavour;
    source.fonts = DecodeQdmFonts(*entry);
    return Status::Ok;
}

Status WriteTopRows(OpStream& out, const Band& band, int rows) {
    // The place of a plane's rows depends on the number of rows in the band, so the rows are
    // copied into a new band of the smaller shape.
    BandShape shape = band;
    shape.rows = rows;
    GraphOp op;
    MutableBand top;
    QV_TRY(BandAlloc(shape, op, top));
    for (int plane = 0; plane < band.Planes(); ++plane) {
        for (int row = 0; row < rows; ++row)
            std::ranges::copy(band.Row(row, plane), top.Row(row, plane).begin());
    }
    return out.Write(op);
}

class QdmReader final : public Driver {
public:
    // The header comes first, since the palette and the choice between raster and vector rest on
    // it. The operators are opened last, when the Device is ready to receive them.
    Status Open(Device& source) {
        QV_TRY(OpenFile(*source.stream));
        QV_TRY(ReadHeader(*file_, source));
        ReadPalette(*file_, source);
        QV_TRY(ReadCaps(source));
        QV_TRY(ReadFonts(*file_, source));
        source.runFlags.Set(RunFlag::FontsAreTypefaces);
        const std::optional<TextWindow> window = ReadTextWindow(*file_);
        QV_TRY(IFileOpenEntry(*file_, kQdmOperators, ops_));
        // Starts below zero by the most bits that the file could expand to, and ClaimPage adds to
        // it. A compressed file of 1000 bytes starts at -8 * 1000 * 2600 = -20800000.
        missingBits_ = -8 * source.stream->Size() * (file_->type & kIFileCompressed ? kBestLzwRatio : 1);
        page_ = {source.x, source.y, source.width, source.height};
        return source.IsRaster() ? ClaimPage(source) : CopyAll(source, window);
    }

    // Delivers the operators up to and including the next band.
    Status Next(Device& source) override {
        while (!source.end && ops_->Read(op_)) {
            QV_TRY(CheckOp(op_));
            if (IsBand(op_.Code()))
                return FirstError(DeliverBand(source), CheckCancel(source));
            // The page is noted before any of its bands is read, because DeliverBand measures them
            // against page_.
            if (op_.Code() == Gop::Page)
                QV_TRY(NotePage(source));
            QV_TRY(source.opStream->Write(op_));
        }
        return End(source);
    }

private:
    Status OpenFile(Stream& stream) {
        // The compressed kind is tried first, then the plain one. Open reads file_->type
        // afterwards to choose the ratio.
        if (IFileOpen(file_, stream, kQdmFileType | kIFileCompressed) == Status::Ok)
            return Status::Ok;
        return IFileOpen(file_, stream, kQdmFileType);
    }

    Status ReadCaps(Device& source) {
        const std::optional<ByteVector> entry = IFileLoadEntry(*file_, kQdmCapList);
        if (!entry)
            return Status::WrongFlavour;
        caps_ = CapsFromBytes(*entry);
        source.capList = caps_;
        // A file that offers text cells loses both band operators from its list. The list is given
        // to source first, because CapHasOp asks source and not caps_.
        if (CapHasOp(source, Gop::CellText)) {
            CapDisableOp(caps_, Gop::BitmapBand);
            CapDisableOp(caps_, Gop::PixmapBand);
        }
        return Status::Ok;
    }

    Status CopyAll(Device& source, const std::optional<TextWindow>& window) {
        while (ops_->Read(op_)) {
            QV_TRY(CheckOp(op_));
            const bool cropped = window && op_.Code() == Gop::CellText;
            QV_TRY(cropped ? QdmCropCellText(source, op_, *window) : source.opStream->Write(op_));
            QV_TRY(CheckCancel(source));
        }
        return End(source);
    }

    // Rows that are not stored come out blank, so the pages must not be far larger than the file could hold.
    Status ClaimPage(const Device& source) {
        missingBits_ += MissingBits(std::int64_t{page_.width} * page_.height, source.bits);
        return CheckMissingBits(missingBits_);
    }

    Status NotePage(const Device& source) {
        op::Page page;
        QV_TRY(ReadOp(op_, page));
        // A page without geometry keeps the area of the one before it, and is still added to the
        // claim.
        if (const auto& geometry = page.geometry)
            page_ = {geometry->origin.x, geometry->origin.y, geometry->width, geometry->height};
        return ClaimPage(source);
    }

    // A band that runs past the bottom of the page is cut there, and ends the picture.
    Status DeliverBand(Device& source) {
        Band band;
        QV_TRY(ReadBand(op_, band));
        // The offset wraps within 16 bits, so a band one row above the page counts as 65535 rows
        // down. On a page of 200 rows, a band of 16 at offset 192 has 8 rows left and is cut to
        // those.
        const int rowsLeft = page_.height - static_cast<std::uint16_t>(band.firstRow - page_.y);
        if (band.rows <= rowsLeft)
            return source.opStream->Write(op_);
        source.end = true;
        return rowsLeft > 0 ? WriteTopRows(*source.opStream, band, rowsLeft) : source.opStream->WriteData(Gop::Nop);
    }

    Status End(Device& source) {
        source.end = true;
        // Running out of operators is the normal way to finish, and LzwPastEnd is accepted as such
        // an end too; any other error is passed on, with source.end already set.
        if (!IsEndOfData(ops_->Error()) && ops_->Error() != Status::LzwPastEnd)
            QV_TRY(ops_->Error());
        return source.IsRaster() ? source.opStream->WriteData(Gop::Nop) : Status::Ok;
    }

    // Declared before ops_ and so destroyed after it, as ops_ is opened on an entry of this file.
    std::unique_ptr<IFile> file_;
    std::unique_ptr<OpStream> ops_;
    std::vector<Cap> caps_;
    GraphOp op_;
    Area page_;
    std::int64_t missingBits_ = 0;  // What the pages so far claim, less the most that the file could hold.
};

}  // namespace

Status QdmReadOpen(Device& source) {
    auto reader = std::make_unique<QdmReader>();
    QV_TRY(reader->Open(source));
    // A reader that failed to open never gets here; it is destroyed on return, together with its
    // file.
    source.driverState = std::move(reader);
    return Status::Ok;
}

}  // namespace qv
