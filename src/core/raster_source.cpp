// From a reader's operators to pages of bands.

#include "core/raster_source.h"

#include <limits>

#include "picture/geometry.h"
#include "picture/ops.h"
#include "raster/colour.h"

namespace qv {
namespace {

// Turns a reader's operators into pages: a Begin with the page's Device, then its bands. ReadMore
// calls the reader, RouteAll drains its OpStream and Route decides what each operator means. The
// result goes straight to the caller's step, or to a Keeper that stores it for Replay. What is
// known of the page in progress outlasts each call, since a page may take several reads. All kept
// pages share one stream, cut by their start positions and closed by keptEnd_.
constexpr std::size_t kEveryPage = std::numeric_limits<std::size_t>::max();

Status TakePageGeometry(Device& page, OpView op) {
    op::Page announced;
    QV_TRY(ReadOp(op, announced));
    if (const auto& geometry = announced.geometry)
        SetArea(page, {geometry->origin.x, geometry->origin.y, geometry->width, geometry->height});
    return Status::Ok;
}

// The bands have the last word on the depth and the row form.
void TakeBandFormat(Device& page, const Band& band) {
    const bool planar = band.form == BandForm::Planar;
    // A depth that fits the same cells as the band's is left alone, and the palette is later sized
    // from it.
    if (planar || CellBits(band.bits) != CellBits(page.bits))
        page.bits = band.bits;
    page.flags.Set(DeviceFlag::Raster);
    page.flags.Assign(DeviceFlag::PlanarBands, planar);
    page.flags.Assign(DeviceFlag::PackedBands, !planar);
    if (page.bits > kMaxPaletteDepth)
        page.paletteInfo.flags.Clear(PaletteFlag::Indexed);
    page.palette.resize(page.IsIndexed() ? std::size_t{1} << page.bits : 0);
}

Rgb EntryOr(const Device& device, std::size_t index, Rgb otherwise) {
    return index < device.palette.size() ? device.palette[index] : otherwise;
}

}  // namespace

class RasterSource::Keeper final : public Step {
public:
    explicit Keeper(RasterSource& source) : source_{source} {}

    Status Begin(Device& picture) override {
        // Route begins a page before it puts the first band, so the position taken here is where
        // that band will start.
        source_.keptPages_.push_back({DeviceClone(picture), source_.kept_.Position()});
        return Status::Ok;
    }

    Status Put(GraphOp& band) override { return source_.kept_.Write(band); }

private:
    RasterSource& source_;
};

Status RasterSource::Deliver(Device& reader, Step& step, std::optional<std::size_t> onlyPage) {
    if (keep_ == KeepBands::No)
        return PassOn(reader, step, onlyPage);
    const std::size_t lastPage = onlyPage.value_or(kEveryPage);
    QV_TRY(Keep(reader, lastPage));
    std::size_t page = onlyPage.value_or(0);
    // Also reached with page 0 when the reader ended without a single band.
    if (page >= keptPages_.size())
        return Status::UnexpectedEnd;
    for (; page < keptPages_.size() && page <= lastPage; ++page)
        QV_TRY(Replay(page, step));
    return Status::Ok;
}

Status RasterSource::ReadAll(Device& reader) {
    return keep_ == KeepBands::Yes ? Keep(reader, kEveryPage) : Status::Internal;
}

PageList RasterSource::Pages() const {
    PageList pages;
    for (const auto& [picture, start] : keptPages_)
        pages.push_back({picture.width, picture.height, picture.x, picture.y, start, nullptr});
    return pages;
}

Status RasterSource::PassOn(Device& reader, Step& step, std::optional<std::size_t> onlyPage) {
    // An empty optional compares less than 0U, so a run over all pages passes, as does one for
    // page 0. Nothing is kept here, so a later page or a second run cannot be served.
    if (started_ || onlyPage > 0U)
        return Status::Internal;
    const std::size_t lastPage = onlyPage.value_or(kEveryPage);
    while (!finished_ && pagesEnded_ <= lastPage)
        QV_TRY(ReadMore(reader, step, lastPage));
    // The last page has no Page operator after it to count it as ended, so a page that has merely
    // begun is enough.
    return pageBegun_ || pagesEnded_ > 0 ? Status::Ok : Status::UnexpectedEnd;
}

// After a cancel the reader can go on; after any other failure it is never asked again.
Status RasterSource::Keep(Device& reader, std::size_t lastPage) {
    Keeper keeper{*this};
    // A Replay may have left the position in the middle of the stream.
    QV_TRY(kept_.Seek(keptEnd_));
    while (!finished_ && pagesEnded_ <= lastPage) {
        // Reports the failure of an earlier round, and only while the wanted page is still
        // incomplete. If the failing round also ended that page, this call succeeds and a later
        // one that wants more gets the failure.
        QV_TRY(failure_);
        // The limit is kEveryPage and not lastPage, so that whatever this read brought is stored,
        // even pages beyond the wanted one.
        const Status status = ReadMore(reader, keeper, kEveryPage);
        keptEnd_ = kept_.Position();
        if (status == Status::UserAbort)
            return status;
        failure_ = status;
    }
    return Status::Ok;
}

Status RasterSource::Replay(std::size_t page, Step& step) {
    // With starts at 0 and 900 and keptEnd_ at 1500, page 0 is read from 0 to 900 and page 1 from
    // 900 to 1500.
    const OpPosition end = page + 1 < keptPages_.size() ? keptPages_[page + 1].start : keptEnd_;
    QV_TRY(step.Begin(keptPages_[page].picture));
    QV_TRY(kept_.Seek(keptPages_[page].start));
    while (kept_.Position() < end && kept_.Read(op_))
        QV_TRY(step.Put(op_));
    return kept_.Error();
}

// The first call takes what the reader's open has written, and each later one what its next writes. What a reader
// wrote before it failed still counts: a damaged page does not matter to a run that ends before it.
Status RasterSource::ReadMore(Device& reader, Step& step, std::size_t lastPage) {
    const Status read = std::exchange(started_, true) ? DriverNext(reader) : Status::Ok;
    const Status routed = RouteAll(reader, step, lastPage);
    if (read == Status::UserAbort || read == Status::Ok)
        finished_ = reader.end && routed == Status::Ok;
    // With lastPage 0 and pagesEnded_ already 1, a failed read becomes Ok, but a cancel is still
    // returned.
    return FirstError(read == Status::UserAbort || pagesEnded_ <= lastPage ? read : Status::Ok, routed);
}

Status RasterSource::RouteAll(const Device& reader, Step& step, std::size_t lastPage) {
    OpStream& ops = *reader.opStream;
    QV_TRY(ops.Rewind());
    while (pagesEnded_ <= lastPage && ops.Read(op_))
        QV_TRY(Route(reader, step));
    return ops.Restart();
}

Status RasterSource::Route(const Device& reader, Step& step) {
    if (op_.Code() == Gop::Page) {
        // Only a page that has had a band counts as ended, so a Page operator before the first
        // band, or two in a row, add nothing.
        pagesEnded_ += std::exchange(pageBegun_, false) ? 1 : 0;
        page_ = DeviceClone(reader);
        pageDescribed_ = true;
        return TakePageGeometry(page_, op_);
    }
    // A picture may start without a Page operator; its first operator of any other kind then takes
    // the page from the reader's Device.
    if (!std::exchange(pageDescribed_, true))
        page_ = DeviceClone(reader);
    // A palette that comes after the first band no longer changes the page, since the step has
    // already begun with it.
    if (op_.Code() == Gop::Palette && !pageBegun_)
        return DevicePaletteFromOp(page_, op_);
    if (!IsBand(op_.Code()))
        return Status::Ok;

    Band band;
    QV_TRY(ReadBand(op_, band));
    // The first band settles the format, and the size is checked with it before the step sees the
    // page.
    if (!std::exchange(pageBegun_, true)) {
        TakeBandFormat(page_, band);
        QV_TRY(CheckRasterSize(page_.width, page_.height, page_.bits, page_.Form()));
        QV_TRY(step.Begin(page_));
    }
    // Cells are compared and not depths, because TakeBandFormat may have kept a page depth that
    // differs from the band's.
    return CellBits(band.bits) == CellBits(page_.bits) ? step.Put(op_) : Status::Corrupt;
}

Status DevicePaletteFromOp(Device& device, OpView op) {
    Palette colours = PaletteFromBytes(op.data);
    const int depth = PaletteDepth(colours.size());
    if (depth > kMaxPaletteDepth)
        return Status::Corrupt;
    // A palette of 200 colours has depth 8 and is filled up to 256 entries, so each index of that
    // depth has an entry.
    colours.resize(std::size_t{1} << depth);
    if (device.IsIndexed() && colours == device.palette)
        return Status::Ok;

    PaletteInfo& info = device.paletteInfo;
    // Equal indexes mean that black and white are not known. Both are then looked up as kBlack, so
    // the new indexes come out equal too and still say so.
    const bool known = info.blackIndex != info.whiteIndex;
    // The old indexes refer to the old palette, so the two colours are fetched before it is
    // replaced and then sought in the new one.
    const Rgb black = known ? EntryOr(device, info.blackIndex, kBlack) : kBlack;
    const Rgb white = known ? EntryOr(device, info.whiteIndex, kWhite) : kBlack;
    device.bits = depth;
    device.palette = std::move(colours);
    info.flags.Set(PaletteFlag::Indexed);
    info.blackIndex = static_cast<std::uint16_t>(PaletteNearest(black, device));
    info.whiteIndex = static_cast<std::uint16_t>(PaletteNearest(white, device));
    return Status::Ok;
}

}  // namespace qv
