// Rotation, histogram equalisation, palette optimisation and tracing as steps of a chain.

#include "core/image_steps.h"

#include "core/sink_steps.h"
#include "raster/histogram.h"
#include "raster/median_cut.h"
#include "raster/rotate.h"
#include "vector/trace/tracer.h"

namespace qv {

// Stores the bands of a picture until it ends, then lets a derived step work on the whole of it.
// Begin prepares the store and the repacker that Put feeds; EndPage and Finish rewind the store
// and call Process before they pass the call on. The next step is begun only during Process,
// because its size or palette may depend on the stored picture.
Status WholeImageStep::Begin(Device& picture) {
    stored_ = false;
    store_ = RasterStoreFor(picture);
    repacker_.from = DeviceClone(picture);
    repacker_.plan.next = &appender_.emplace(*store_);

    // Refers to the repacker's own target, so the changes below decide the form in which bands
    // reach the store.
    Device& stored = repacker_.to = DeviceClone(picture);
    stored.opStream = store_.get();
    stored.flags.Clear(DeviceFlag::PlanarBands);
    stored.flags.Set(DeviceFlag::PackedBands);
    stored.bits = store_->Description().bits;
    // A 4-bit picture in an 8-bit store has its palette widened from 16 to 256 entries.
    if (stored.IsIndexed())
        stored.palette.resize(std::size_t{1} << stored.bits);
    store_->palette = stored.palette;

    // Rows of few colours are stored deeper, but the picture keeps its depth and palette: its halftone goes by them.
    image_ = DeviceClone(stored);
    if (picture.IsIndexed()) {
        image_.bits = picture.bits;
        image_.palette = picture.palette;
    }
    return CheckRasterSize(stored.width, stored.height, stored.bits, BandForm::Packed);
}

Status WholeImageStep::EndPage() {
    QV_TRY(ProcessStored());
    return next_.EndPage();
}

Status WholeImageStep::Finish() {
    QV_TRY(ProcessStored());
    return next_.Finish();
}

Status WholeImageStep::ProcessStored() {
    stored_ = true;
    QV_TRY(store_->Rewind());
    return Process(image_);
}

// A store progress of 60 counts as 30 while bands arrive and as (100 + 60) / 2 = 80 once they are
// processed. Before Begin there is no store, and the answer is 0.
int WholeImageStep::Percent() const {
    return store_ ? ((stored_ ? 100 : 0) + store_->Progress()) / 2 : 0;
}

Status WholeImageStep::ReplayInto(Step& step) {
    // Process may already have read the store, as the histograms do, so it is rewound again here.
    QV_TRY(store_->Rewind());
    return ForEachOp(*store_, [&step](GraphOp& band) { return step.Put(band); });
}

Status RotateStep::Process(Device& image) {
    const PageLayout& layout = pipeline_.layout;
    const double clockwise = layout.carried.rotation - layout.requested.rotation;
    rotated_ = DeviceClone(image);
    RasRotateSetup(image, clockwise, rotated_);
    // Begin checked only the stored size, and the turned picture can be larger.
    QV_TRY(CheckRasterSize(rotated_.width, rotated_.height, rotated_.bits, BandForm::Packed));
    QV_TRY(next_.Begin(rotated_));
    return RasRotate(image, clockwise, rotated_, next_);
}

Status EqualiseStep::Process(Device& image) {
    Histogram histogram;
    QV_TRY(HistogramCollect(image, histogram));
    // Set before the next step begins, so that the table is there when that step sets itself up.
    // The rows themselves are replayed unchanged.
    image.jobStatus->lut = HistogramEqualise(histogram);
    QV_TRY(next_.Begin(image));
    return ReplayInto(next_);
}

Status OptimisePaletteStep::Process(Device& image) {
    ColourList colours;
    QV_TRY(HistBuild(image, colours));
    optimised_ = DeviceClone(image);
    optimised_.bits = bits_;
    optimised_.paletteInfo = {.componentBits = 8, .flags = PaletteFlag::Indexed};
    QV_TRY(MedianCut(std::move(colours), optimised_));
    // Must follow MedianCut, because the plan copies optimised_ with its new palette, and precede
    // the replay, which sends the bands through remapper_ to next_.
    QV_TRY(PlanRemapping(image));
    QV_TRY(next_.Begin(optimised_));
    return ReplayInto(remapper_);
}

// The remapping sees only the tags that choose its method: colours are corrected once, later, in the new palette.
Status OptimisePaletteStep::PlanRemapping(const Device& image) {
    const Device& destination = pipeline_.destination;
    for (const std::string& key :
         {Concat(image.key, destination.key, "CPROC"), Concat(destination.key, "SFREQ"), Concat("SNAPTOL")}) {
        if (const std::optional<std::string> value = TagGet(*destination.tags, key))
            TagSet(remapTags_, key, *value);
    }
    remapper_.from = DeviceClone(image);
    remapper_.to = DeviceClone(optimised_);
    remapper_.from.tags = remapper_.to.tags = &remapTags_;
    remapper_.to.key = destination.key;
    remapper_.to.pitchX = destination.pitchX;
    remapper_.to.pitchY = destination.pitchY;
    remapper_.plan.next = &next_;
    return PlanCreate(remapper_.from, remapper_.to, remapper_.plan);
}

// Nothing here begins next_; that falls to TraceRun, along with giving it its operators.
Status TraceStep::Process(Device& image) {
    return TraceRun(image, traced_, next_);
}

}  // namespace qv
