// A view's Devices and layout, and the printed size.

#include "display/view_picture.h"

#include "core/conversion.h"
#include "display/display.h"
#include "platform/scoped_value.h"
#include "raster/rotate.h"

namespace qv {
namespace {

// Prepares a view's source and target Devices from its Document and paints one page through them.
// ViewBind comes first, ViewDescribePage then rebuilds both Devices, a printer view gets its
// extent from ViewPlaceOnPaper, and ViewConvert runs the conversion. ViewEmitAgain repaints from
// the image that ViewConvert left behind. Whether the conversion or the writer scales is settled
// in ConversionScales, and the image's size, the Transform item and the keeping of the image
// follow from it.
constexpr double kFullCircle = 360;

Area AreaOfRect(gdi::Rect rect) {
    return {rect.left, rect.top, rect.Width(), rect.Height()};
}

std::string PairKey(const DocView& view, std::string_view name) {
    return Concat(view.source.key, kDisplayKey, name);
}

// Dither patterns do not survive stretching, and a printer of one bit would only find the nearest of its two colours.
bool PrinterStretches(const DocView& view) {
    const auto method = TagGet(view.tags, PairKey(view, "CPROC"));
    // A missing FPRINT tag counts as permission; only one that is present and not on forbids
    // stretching.
    const bool allowed = !TagGet(view.tags, "FPRINT") || TagIsOn(view.tags, "FPRINT");
    return view.IsPrinter() && view.ShowsRaster() && allowed && view.caps.bits > 1 && method != "DITH" &&
           method != "DIFF";
}

// Whether the conversion, and not the writer, brings a raster picture to the extent's size.
bool ConversionScales(const DocView& view) {
    if (!view.ShowsRaster())
        return false;
    return view.IsPrinter() ? !PrinterStretches(view) : TagIsOn(view.tags, PairKey(view, "SMOOTH"));
}

void ResetSource(DocView& view) {
    // The page list is taken out before the source is overwritten and put back after, so the list
    // made at binding lasts through each reset.
    std::shared_ptr<PageList> pages = std::move(view.source.bandList);
    view.source = DeviceClone(view.document->opened);
    view.source.tags = &view.tags;
    view.source.bandList = std::move(pages);
    // Without a list the page count is 0, so the list is not dereferenced, and the source keeps
    // its whole area.
    if (view.ShowsRaster() && view.page < ViewPageCount(view)) {
        const PageEntry& page = (*view.source.bandList)[view.page];
        SetArea(view.source, {page.x, page.y, page.width, page.height});
    }
}

Status ResetDevice(DocView& view) {
    // The old driver is closed while its Device still exists. If that fails, the Device is left as
    // it was.
    QV_TRY(DriverClose(view.device));
    view.imageKept = false;
    view.sizeSpec = {};
    view.device = DeviceClone(view.document->destination);
    view.device.key = kDisplayKey;
    // From here on the Device and the layout hold pointers into the view itself, so the view must
    // stay at its address while they are in use.
    view.device.tags = &view.tags;
    view.device.sizeSpec = &view.sizeSpec;
    view.device.opStream = view.ops.get();
    view.device.runFlags.Assign(RunFlag::StretchedPrint, PrinterStretches(view));
    view.layout = {};
    view.layout.source = &view.source;
    view.layout.destination = &view.device;
    return Status::Ok;
}

// A stand-in for the source, with the size of what is printed.
Device PrintedPart(const DocView& view) {
    Device part = DeviceClone(view.source);
    part.flags.Clear(DeviceFlag::FloatExtents);
    SetArea(part, ViewBounds(view));
    // A drawing uses its horizontal pitch both ways. A raster picture swaps its pitches when the
    // turn is nearer to a quarter than to none: at 90 degrees the sine 1 beats the cosine 0, while
    // at 30 degrees 0.5 against 0.87 leaves them alone.
    if (!view.ShowsRaster())
        part.pitchY = part.pitchX;
    else if (const double angle = RotationRadians(view.rotation); std::abs(std::sin(angle)) > std::abs(std::cos(angle)))
        std::swap(part.pitchX, part.pitchY);
    return part;
}

void ReadyForPainting(DocView& view) {
    view.layout.requested.crop = view.crop;
    // A scaled image starts at its own corner, so an extent from 100 to 500 becomes 0 to 400. An
    // unscaled one is addressed by the part of the picture in the world window.
    view.imageRect =
        ConversionScales(view) ? view.extent.Moved(-view.extent.left, -view.extent.top) : ViewWorldRect(view);
}

}  // namespace

Status ViewBind(DocView& view, const DocumentPtr& document) {
    view.document = document;
    view.mapMode = view.ShowsRaster() ? gdi::MapMode::Text : gdi::MapMode::Isotropic;
    const auto writer = WriterLookup(view.ShowsRaster() ? "BLT" : "GPI", view.tags, DisplayWriterTable());
    if (!writer)
        return Status::UnsupportedDestination;
    view.writer = writer->open;
    // The Device may point to the present op stream, so its driver is closed before the stream is
    // made anew.
    QV_TRY(DriverClose(view.device));
    QV_TRY(OpStreamCreate(view.ops, TagGet(view.tags, "DEBUG") ? OpStore::KeptFile : OpStore::Memory));
    view.source = DeviceClone(document->opened);
    return PipeSourceBegin(view.source);
}

std::size_t ViewPageCount(const DocView& view) {
    return view.source.bandList ? view.source.bandList->size() : 0;
}

Status ViewDescribePage(DocView& view, PagePicture& page) {
    ResetSource(view);
    QV_TRY(ResetDevice(view));
    const double degrees = TagGetDouble(view.tags, Concat(kDisplayKey, "ROT"));
    // The remainder keeps its sign: 450 becomes 90 and -450 becomes -90. A value that is not
    // finite means no turn.
    page.rotation = std::isfinite(degrees) ? std::fmod(degrees, kFullCircle) : 0;
    QV_TRY(SetupDestGeometry(view.source, view.device));
    if (!view.ShowsRaster()) {
        QV_TRY(view.writer(view.source, view.device));  // It has the last word on a drawing's size.
        page.area = AreaOf(view.device);
        return Status::Ok;
    }
    // Only a clone takes the turned size, because the zoom below is measured against the unturned
    // source.
    Device turned = DeviceClone(view.source);
    RasRotateSetup(view.source, -page.rotation, turned);
    page.area = AreaOf(turned);
    page.zoom.x = 1.0 * view.device.width / view.source.width;
    // A source of 400 by 200 on a device of 800 by 300 has a zoom of 2 by 1.5, but 2 by 2 once
    // turned, since unequal factors would distort the angle.
    page.zoom.y = page.rotation == 0 ? 1.0 * view.device.height / view.source.height : page.zoom.x;
    return Status::Ok;
}

Status ViewPlaceOnPaper(DocView& view) {
    const gdi::DeviceCaps& paper = view.caps;
    SizeSpec asked;
    Device printed = DeviceClone(view.device);
    printed.sizeSpec = &asked;
    printed.pitchX = printed.pitchY = Saturate<std::uint16_t>(DivideRoundingUp(kPitchUnitsPerInch, paper.dotsPerInch));
    // The whole paper is the default size, with the aspect kept, only when neither a width nor a
    // height was asked for.
    if (TagGetDouble(view.tags, "~~~W") == 0 && TagGetDouble(view.tags, "~~~H") == 0) {
        SizeSpecSetPixWidth(printed, paper.width);
        SizeSpecSetPixHeight(printed, paper.height);
        SizeSpecSetAspect(printed, 1);
    }
    Device part = PrintedPart(view);
    QV_TRY(ApplyDestSizeTags(part, printed));

    const auto dots = [&](std::string_view key) {
        return Saturate<std::int16_t>(RoundReal(TagGetDouble(view.tags, key) * paper.dotsPerInch));
    };
    // PRTLEFT alone decides whether both tags are used. Otherwise the picture is centred: 4000
    // dots on a paper of 4800 start at 400.
    const gdi::Point corner = TagGet(view.tags, "PRTLEFT")
                                  ? gdi::Point{dots("PRTLEFT"), dots("PRTTOP")}
                                  : gdi::Point{(paper.width - printed.width) / 2, (paper.height - printed.height) / 2};
    view.extent = gdi::Rect{0, 0, printed.width, printed.height}.Moved(corner.x, corner.y);
    view.world = WorldOf(ViewBounds(view));
    view.flags.Assign(ViewFlag::UprightText, TagIsOn(view.tags, "SRTP"));
    return Status::Ok;
}

Status ViewConvert(DocView& view) {
    PageLayout& layout = view.layout;
    const bool scales = ConversionScales(view);
    const Area image = scales ? Area{0, 0, view.extent.Width(), view.extent.Height()} : view.picture;
    layout.items = {{ItemType::Source}, {ItemType::ViewDestination, image, view.writer}};
    if (scales)
        LayoutActivateItem(layout, ItemType::Transform, AreaOfRect(ViewWorldRect(view)));
    if (view.ShowsRaster())
        view.device.flags = DeviceFlag::Raster;

    // The Document's table stays empty until this function returns, by an early return too, and
    // then gets its former value back.
    const ScopedValue equalisation{view.document->jobStatus.lut, {}};
    LayoutLoadOptions(layout, view.picture);
    LayoutCompute(layout);
    ReadyForPainting(view);
    QV_TRY(ConvRun(layout));
    // Set only after a successful run. A scaled image fits just this extent, so it is not kept for
    // painting again.
    view.imageKept = !scales;
    return Status::Ok;
}

Status ViewEmitAgain(DocView& view) {
    JobStatus& job = view.document->jobStatus;
    // The job points to this view's layout and Device only for the length of the replay.
    const ScopedValue layout{job.layout, &view.layout};
    const ScopedValue destination{job.dest, &view.device};
    view.source.cancel = view.device.cancel = view.document->destination.cancel;
    ReadyForPainting(view);
    // The stream was left where the last run ended, so it must be rewound before the driver reads
    // it.
    QV_TRY(view.device.opStream->Rewind());
    return DriverNext(view.device);
}

}  // namespace qv
