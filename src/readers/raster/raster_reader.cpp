// The frame of every raster reader.

#include "readers/raster/raster_reader.h"

#include "picture/ops.h"
#include "readers/raster/upright.h"

namespace qv {

Status DescribeRaster(Device& source, std::int64_t width, std::int64_t height, int bits, BandForm form) {
    QV_TRY(CheckRasterSize(width, height, bits, form));
    const bool planar = form == BandForm::Planar;
    source.width = static_cast<int>(width);
    source.height = static_cast<int>(height);
    source.bits = bits;
    source.flags.Clear({DeviceFlag::Vector, DeviceFlag::YUp, DeviceFlag::PlanarBands, DeviceFlag::PackedBands,
                        DeviceFlag::PitchFromFile});
    source.flags.Set(
        {DeviceFlag::Raster, DeviceFlag::YDown, planar ? DeviceFlag::PlanarBands : DeviceFlag::PackedBands});
    source.capList = planar ? CapList{kPlanarBandCaps} : CapList{kPackedBandCaps};
    source.pitchX = source.pitchY = kDefaultPitch;
    source.palette.clear();
    source.paletteInfo = {.componentBits = 8};
    return Status::Ok;
}

bool SetPitchFromFile(Device& source, std::int64_t pitchX, std::int64_t pitchY) {
    if (std::min(pitchX, pitchY) <= 0 || std::max(pitchX, pitchY) > UINT16_MAX)
        return false;
    source.pitchX = static_cast<std::uint16_t>(pitchX);
    source.pitchY = static_cast<std::uint16_t>(pitchY);
    source.flags.Set(DeviceFlag::PitchFromFile);
    return true;
}

void SetPalette(Device& source, Palette palette, Flags<PaletteFlag> flags) {
    constexpr int kDeepestIndex = 16;
    palette.resize(std::size_t{1} << std::min(source.bits, kDeepestIndex));
    source.paletteInfo.componentBits = 8;
    source.paletteInfo.flags = flags;
    source.paletteInfo.highestIndex = static_cast<std::uint16_t>(palette.size() - 1);
    source.palette = std::move(palette);
}

void SetBilevelPalette(Device& source, Bilevel sense, Flags<PaletteFlag> flags) {
    const bool zeroIsWhite = sense == Bilevel::ZeroIsWhite;
    SetPalette(source, zeroIsWhite ? Palette{kWhite, kBlack} : Palette{kBlack, kWhite}, flags);
    source.paletteInfo.blackIndex = zeroIsWhite ? 1 : 0;
    source.paletteInfo.whiteIndex = zeroIsWhite ? 0 : 1;
}

Palette ReadPalette(FieldReader& in, std::size_t count, ColourLayout layout) {
    Palette palette;
    while (palette.size() < count) {
        Rgb colour{in.U8(), in.U8(), in.U8()};
        if (layout != ColourLayout::Rgb)
            std::swap(colour.red, colour.blue);
        if (layout == ColourLayout::BgrPadded)
            in.Skip(1);
        if (!in.Ok())
            break;
        palette.push_back(colour);
    }
    return palette;
}

Status CheckFileCanHold(const Device& source, std::int64_t bytes, std::int64_t bestRatio) {
    return bytes / bestRatio <= source.stream->Size() ? Status::Ok : Status::UnexpectedEnd;
}

RasterReader::RasterReader() = default;
RasterReader::~RasterReader() = default;

Status RasterReader::Next(Device& source) {
    return AsUnexpectedEnd(NextBand(source));
}

// The Device must describe a page until its last band has been taken, so the next page is sought in a call of its own.
// It is delivered whole in that call, as it was read.
Status RasterReader::NextBand(Device& source) {
    if (pageDone_) {
        QV_TRY(FindNextPage(source));
        pageDone_ = false;
        source.end = !std::exchange(pageToAnnounce_, false);
        if (source.end)
            return source.opStream->WriteData(Gop::Nop);
        QV_TRY(AnnouncePage(source));
        QV_TRY(CopyHeldPage(source));
        pageDone_ = true;
    } else {
        QV_TRY(DeliverBand(source, pageDone_));
    }
    for (const Warning warning : std::exchange(warnings_, {}))
        DeviceWarn(source, warning);
    source.end = pageDone_ && !CapHasOp(source, Gop::Page);
    return CheckCancel(source);
}

// A page that cannot be read is left out, and the job is told which one it was and why. The pages after it keep their
// numbers. A reader that cannot even find its next page ends the picture there. After a cancel, the page that was
// being read is read on.
Status RasterReader::FindNextPage(Device& source) {
    for (bool afterLoss = false;; afterLoss = true) {
        Status status = Status::Ok;
        if (!held_) {
            beforePage_ = source;
            status = NextPage(source);
            if (status == Status::Ok && pageToAnnounce_) {
                held_ = std::make_unique<OpStream>();
                heldWhole_ = false;
            }
        }
        const bool found = pageToAnnounce_;
        if (held_)
            status = HoldPage(source);
        if (status == Status::Ok || status == Status::UserAbort)
            return status;
        held_.reset();
        static_cast<DeviceFields&>(source) = beforePage_;
        pageToAnnounce_ = false;
        warnings_.clear();
        if (!found && afterLoss)
            return Status::Ok;
        DeviceLosePage(source, ++page_, AsUnexpectedEnd(status));
        if (!found)
            return Status::Ok;
    }
}

// Its bands wait in a stream of their own until it is known that the whole page can be read.
Status RasterReader::HoldPage(Device& source) {
    OpStream* own = std::exchange(source.opStream, held_.get());
    Status status = Status::Ok;
    while (status == Status::Ok && !heldWhole_) {
        status = DeliverBand(source, heldWhole_);
        if (status == Status::Ok)
            status = CheckCancel(source);
    }
    source.opStream = own;
    return status;
}

Status RasterReader::CopyHeldPage(Device& source) {
    const std::unique_ptr<OpStream> held = std::move(held_);
    QV_TRY(held->Rewind());
    GraphOp op;
    while (held->Read(op))
        QV_TRY(source.opStream->Write(op));
    return held->Error();
}

void RasterReader::BeginPage() {
    pageToAnnounce_ = true;
    rowsDelivered_ = 0;
}

void RasterReader::SetStoredOrientation(const BandShape& stored, Orientation orientation) {
    upright_ = NeedsTurning(orientation) ? std::make_unique<UprightPicture>(stored, orientation) : nullptr;
}

int RasterReader::PageHeight(const Device& source) const {
    return keepingStoredRows_ ? upright_->StoredHeight() : source.height;
}

Status RasterReader::AnnouncePage(Device& source) {
    source.pageInFile = ++page_;
    const PageGeometry geometry{Saturate<std::uint16_t>(source.width), Saturate<std::uint16_t>(source.height),
                                MakePoint(source.x, source.y)};
    QV_TRY(WriteOp(*source.opStream, op::Page{geometry}));
    return source.IsIndexed() ? WriteOp(*source.opStream, op::Palette{source.palette}) : Status::Ok;
}

Status RasterReader::DeliverBand(Device& source, bool& pageDone) {
    if (upright_ && rowsDelivered_ == 0)
        QV_TRY(KeepStoredPicture(source));
    BandShape shape{source.Form(), source.bits, source.width, 0, source.y + rowsDelivered_, source.x};
    shape.rows = std::min(source.height - rowsDelivered_, shape.RowsPerBand(source.bandBudget));
    MutableBand band;
    QV_TRY(BandAlloc(shape, band_, band));
    QV_TRY(upright_ ? upright_->ReadBand(band, rowsDelivered_) : ReadBand(source, band));

    rowsDelivered_ += band.rows;
    pageDone = band.rows < shape.rows || rowsDelivered_ == source.height;
    if (rowsDelivered_ == 0)
        return Status::UnexpectedEnd;
    // Something must be written, or the band before would be read again.
    if (band.rows == 0)
        return source.opStream->WriteData(Gop::Nop);
    QV_TRY(BandSetHeader(band_, band));
    return source.opStream->WriteData(band_.word, band_.Data().first(kBandHeaderSize + band.PixelBytes()));
}

// The stored rows count as the page's while they are read, so that the reader sees them as it sees a page's.
Status RasterReader::KeepStoredPicture(Device& source) {
    keepingStoredRows_ = true;
    const Status status = KeepStoredRows(source);
    keepingStoredRows_ = false;
    rowsDelivered_ = 0;
    return status;
}

// Rows that are never kept are 0.
Status RasterReader::KeepStoredRows(Device& source) {
    for (; rowsDelivered_ < upright_->StoredHeight(); ++rowsDelivered_) {
        QV_TRY(CheckCancel(source));
        MutableBand row = upright_->StoredRow();
        QV_TRY(ReadBand(source, row));
        if (row.rows == 0)
            break;
        if (upright_->KeepStoredRow() != Status::Ok)
            return Status::NoTempSpace;
        if (PageCut())
            break;
    }
    return Status::Ok;
}

}  // namespace qv
