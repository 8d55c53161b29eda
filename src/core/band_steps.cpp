// Pages, cropping, scaling and colour conversion of a stream of bands.

#include "core/band_steps.h"

#include "picture/ops.h"
#include "raster/open_dest.h"
#include "raster/row_convert.h"

namespace qv {
namespace {

// RowConvert leaves the colours alone when the Device that it converts to has no row form.
Device GeometryOnly(const Device& device, const Area& area) {
    // Assigning the flags, rather than setting one, drops any row form that the clone brought
    // along, so only the area and the pixels' places can change.
    Device target = DeviceClone(device);
    target.flags = DeviceFlag::Raster;
    SetArea(target, area);
    return target;
}

// A picture at (5, 7) of 100 by 80 with a sized area of 50 by 40 gives (5, 7) and 50 by 40,
// whatever the position of the sized area.
Area WithSizeOf(const Device& picture, const Area& sized) {
    return {picture.x, picture.y, sized.width, sized.height};
}

}  // namespace

// The owning step fills from, to and plan in its Begin, with plan.next as the step that takes the
// converted rows. No band may come before that.
Status BandConverter::Put(GraphOp& band) {
    return RowConvert(band, from, to, plan);
}

// A page takes the file of its place in the source, and so the file of a page that could not be read is left out.
Status PageStep::Begin(Device& picture) {
    const bool laterPage = std::exchange(begun_, true);
    // After a page of file 2, one of file 4 gives 2 and so skips a file. Another page of the same
    // file gives 0, which is raised to 1.
    const int filesOn = std::max(picture.pageInFile - std::exchange(pageInFile_, picture.pageInFile), 1);
    // The former page is ended while the pipeline's source and destination still describe it.
    if (laterPage)
        QV_TRY(next_.EndPage());
    Device& source = pipeline_.source;
    SetGeometry(source, GeometryOf(picture));
    source.flags = picture.flags;
    source.bits = picture.bits;
    source.paletteInfo = picture.paletteInfo;
    source.palette = picture.palette;
    // The destination has to be ready before the next step begins, since SmoothStep and FitStep
    // measure the page against it.
    if (laterPage)
        QV_TRY(PipePageStart(filesOn));
    return next_.Begin(source);
}

// Readies the destination for a later page. A writer that takes Page operations goes on in its
// file; otherwise the output moves on by filesOn files.
Status PageStep::PipePageStart(int filesOn) {
    Device& destination = pipeline_.destination;
    const bool sameFile = CapHasOp(destination, Gop::Page);
    if (!sameFile)
        QV_TRY(PipeNextFile(pipeline_, filesOn));
    // Put back below, so that a further page in the same file keeps the depth of the pages before
    // it.
    const int fileDepth = destination.bits;
    QV_TRY(SetupDestGeometry(pipeline_.source, destination));
    SetArea(destination, LayoutTurnedArea(pipeline_.layout, AreaOf(destination)));
    // SmoothStep scales to this area, so it must follow the size of each page.
    pipeline_.wanted = GeometryOf(destination);
    if (!sameFile)
        return destination.IsRaster() ? Status::Ok : PipeReopenWriter(pipeline_, pipeline_.source);

    destination.bits = fileDepth;
    QV_TRY(CheckRasterSize(destination.width, destination.height, destination.bits, destination.Form()));
    const PageGeometry geometry{static_cast<std::uint16_t>(destination.width),
                                static_cast<std::uint16_t>(destination.height),
                                MakePoint(destination.x, destination.y)};
    QV_TRY(WriteOp(*destination.opStream, op::Page{geometry}));
    return PipeFlush(pipeline_);
}

// Only the part of the area that lies on the picture is kept. An area 200 wide at 0 on a picture
// 150 wide at 0 keeps 150, and one that misses the picture is OutOfBounds.
Status CropStep::Begin(Device& picture) {
    const Area kept = Intersection(area_, AreaOf(picture));
    const int right = kept.x + kept.width;
    const int bottom = kept.y + kept.height;
    // The edges are about to become points, so the larger must fit 16 signed bits: 32767 passes
    // and 32768 does not.
    if (kept.IsEmpty() || !std::in_range<std::int16_t>(std::max(right, bottom)))
        return Status::OutOfBounds;
    const Point first = MakePoint(kept.x, kept.y);
    const Point end = MakePoint(right, bottom);

    cropper_.from = DeviceClone(picture);
    // The end lies one past the last pixel kept: x 10 with width 20 clips from 10 to 30.
    cropper_.from.clip = {first.x, first.y, end.x, end.y};
    cropper_.from.paletteState.Set(PaletteState::Clipped);
    cropper_.to = GeometryOnly(picture, kept);
    cropper_.plan.next = &next_;

    cropped_ = DeviceClone(picture);
    SetArea(cropped_, kept);
    return next_.Begin(cropped_);
}

Status SmoothStep::Begin(Device& picture) {
    const Area& wanted = pipeline_.wanted.area;
    // Set anew for each page, since a page that needs no scaling may follow one that did.
    entry_ = &next_;
    if (wanted.SameSize(AreaOf(picture)))
        return next_.Begin(picture);

    entry_ = &scaler_;
    scaler_.from = DeviceClone(picture);
    scaler_.from.paletteState.Set(PaletteState::Smoothed);
    scaler_.to = GeometryOnly(pipeline_.destination, WithSizeOf(picture, wanted));
    scaler_.plan = {};
    scaler_.plan.next = &next_;
    // One grey mode serves both the scaling and the description below, so the bands that arrive
    // match what the next step was told.
    const GreyMode greyMode = PlanReadCorrection(picture, pipeline_.destination).greyMode;
    scaler_.plan.correction.greyMode = greyMode;

    smoothed_ = DeviceClone(picture);
    SetArea(smoothed_, wanted);
    const bool grey = SmoothScalesToGrey(picture, scaler_.to, greyMode);
    DescribeSmoothed(smoothed_, grey);
    // The writer may still give the picture its own few colours.
    if (!grey) {
        smoothed_.palette = picture.palette;
        smoothed_.paletteState.Set(PaletteState::Smoothed);
    }
    smoothed_.flags.Clear(DeviceFlag::PlanarBands);
    smoothed_.flags.Set(DeviceFlag::PackedBands);
    QV_TRY(CheckRasterSize(smoothed_.width, smoothed_.height, smoothed_.bits, BandForm::Packed));
    return next_.Begin(smoothed_);
}

Status FitStep::Begin(Device& picture) {
    Device& destination = pipeline_.destination;
    // A page that shares its file with the one before finds the writer open and keeps it.
    if (!destination.driverState)
        QV_TRY(PlanOpenDest(pipeline_, picture));
    QV_TRY(CheckRasterSize(destination.width, destination.height, destination.bits, destination.Form()));
    QV_TRY(PlanColours(picture));
    // Bands go straight to the colourer when the sizes agree; otherwise PlanScaling puts the
    // scaler in front of it.
    entry_ = &colourer_;
    if (!AreaOf(picture).SameSize(AreaOf(destination)))
        PlanScaling(picture);
    return next_.Begin(destination);
}

Status FitStep::PlanColours(Device& picture) {
    Device& destination = pipeline_.destination;
    RasterPlan& plan = colourer_.plan;
    plan.next = &next_;
    QV_TRY(PlanCreate(picture, destination, plan, pipeline_.layout.displayColours));
    // The halftone cell goes by the depth of the source, not by that of its smoothed form.
    if (LayoutItem12Set(pipeline_.layout) && !LayoutItemByType(pipeline_.layout, ItemType::PaletteOptimisation))
        plan.thresholds = PlanSetupHalftone(pipeline_.source, destination, plan.method);

    colourer_.to = DeviceClone(destination);
    colourer_.from = DeviceClone(picture);
    // The colourer takes rows that already have the destination's size, so any scaling is left to
    // the scaler before it.
    SetArea(colourer_.from, AreaOf(destination));
    if (picture.IsIndexed())
        colourer_.from.palette = ClrMapPalette(picture, destination, plan.correction);
    return Status::Ok;
}

// The pixels are scaled with their own values, so it is the picture's own black that thin lines keep.
void FitStep::PlanScaling(const Device& picture) {
    entry_ = &scaler_;
    scaler_.from = DeviceClone(picture);
    scaler_.to = GeometryOnly(picture, AreaOf(pipeline_.destination));
    if (PaletteInfo& info = scaler_.to.paletteInfo; picture.IsIndexed() && info.blackIndex == info.whiteIndex)
        info.blackIndex = static_cast<std::uint16_t>(PaletteNearest(kBlack, picture));
    scaler_.plan = {};
    scaler_.plan.next = &colourer_;
    // PlanCreate has chosen the mode in the colourer's plan, so PlanColours must run before this.
    scaler_.plan.scaleMode = colourer_.plan.scaleMode;
}

}  // namespace qv
