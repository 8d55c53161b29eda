// Building the chain of steps for a layout, and driving the source through it.

#include "core/conversion.h"

#include <ranges>

#include "core/band_steps.h"
#include "core/document.h"
#include "core/image_steps.h"
#include "core/preview.h"
#include "core/sink_steps.h"
#include "core/vector_steps.h"
#include "raster/open_dest.h"
#include "vector/scan/rasterise_step.h"

namespace qv {
namespace {

using enum ItemType;

// The shares of the parts of a job in its overall progress.
constexpr int kLightWork = 20;
constexpr int kHeavyWork = 40;

// An item that is absent counts the same as one that is switched off. After a true result
// LayoutItemByType is not null.
bool HasActiveItem(const PageLayout& layout, ItemType type) {
    const LayoutItem* item = LayoutItemByType(layout, type);
    return item && item->active;
}

// The steps of a run. It is built from its end, since every step needs the one after it.
class Chain {
public:
    explicit Chain(Pipeline& pipeline) : pipeline_{pipeline} {}

    // The step added last is the first to run. There must be one, so EndWith comes before any
    // Prepend.
    Step& Head() const { return *steps_.back(); }

    JobStatus& Job() const { return *pipeline_.source.jobStatus; }

    // The progress callback refers to the step itself and must not be called once the chain is
    // gone. RunPipeline clears the list after a good run, and RunningJob does so on each way out.
    void Follow(const auto& step, ProgressId id, int weight) const {
        JobAddProgress(Job(), id, weight, [&step] { return step.Percent(); });
    }

    template <class Sink>
    Sink& EndWith() {
        return static_cast<Sink&>(*steps_.emplace_back(std::make_unique<Sink>(pipeline_)));
    }

    template <class Linked>
    Linked& Prepend(const auto&... arguments) {
        // Head() is still the former first step here, so the new one links to it. That link
        // survives growth of the vector, which moves the pointers and not the steps.
        Prepend(std::make_unique<Linked>(pipeline_, Head(), arguments...));
        return static_cast<Linked&>(Head());
    }

    void Prepend(std::unique_ptr<Step> step) { steps_.push_back(std::move(step)); }

private:
    Pipeline& pipeline_;
    std::vector<std::unique_ptr<Step>> steps_;
};

// Chooses the last step by destination: drawing, view image or file. Only the step that writes to
// a file has its progress followed.
void AddSink(Chain& chain, const Device& destination) {
    if (!destination.IsRaster()) {
        chain.EndWith<RewindCallStep>();
    } else if (IsDisplayImage(destination)) {
        chain.EndWith<ViewImageStep>();
    } else {
        chain.Follow(chain.EndWith<WriteStep>(), ProgressId::RasterPass, kLightWork);
    }
}

void AddTransform(Chain& chain, const Pipeline& pipeline, const LayoutItem& item) {
    if (item.smooth)
        chain.Prepend<SmoothStep>();
    // Added after the smoothing step and so run before it: the picture is cropped first and then
    // scaled.
    if ((item.region || IsDisplayImage(pipeline.destination)) && !item.area.IsEmpty())
        chain.Prepend<CropStep>(item.area);
}

void AddPaletteOptimisation(Chain& chain, const Pipeline& pipeline) {
    const int asked = pipeline.layout.requested.depth;
    // A requested depth of 4 wins over a 24-bit destination, while a request of 0 takes the
    // destination's 24. A depth above kMaxPaletteDepth gets no step.
    const int bits = asked > 0 ? asked : pipeline.destination.bits;
    if (bits <= kMaxPaletteDepth)
        chain.Follow(chain.Prepend<OptimisePaletteStep>(bits), ProgressId::OptimisePalette, kLightWork);
}

Status AddRasterStep(Chain& chain, const Pipeline& pipeline, const LayoutItem& item) {
    switch (item.type) {
    case Rotation: chain.Follow(chain.Prepend<RotateStep>(), ProgressId::Rotate, kHeavyWork); break;
    case Histogram: chain.Follow(chain.Prepend<EqualiseStep>(), ProgressId::Histogram, kLightWork); break;
    case Crop: chain.Prepend<CropStep>(item.area); break;
    case PaletteOptimisation: AddPaletteOptimisation(chain, pipeline); break;
    case Transform: AddTransform(chain, pipeline, item); break;
    // These belong to the trace and vector routes. One that is active here means that the items
    // make no raster route.
    case Trace:
    case Translation:
    case Rasterise: return Status::Undefined;
    default: break;
    }
    return Status::Ok;
}

// The writer opens when the first band reaches it, since only then are the picture's colours known.
Status BuildRasterRoute(Chain& chain, Pipeline& pipeline) {
    chain.Prepend<FitStep>();
    // The chain grows from its end, so walking the items backwards makes them run in the order of
    // the layout.
    for (const LayoutItem& item : std::views::reverse(pipeline.layout.items)) {
        if (item.active)
            QV_TRY(AddRasterStep(chain, pipeline, item));
    }
    chain.Prepend<PageStep>();
    // FitStep opens a writer only when the destination has no driver state, so the one left from
    // before is closed here.
    return DriverClose(pipeline.destination);
}

Status BuildTraceRoute(Chain& chain, Pipeline& pipeline) {
    chain.Prepend<TranslateStep>();
    chain.Follow(chain.Prepend<TraceStep>(), ProgressId::SourceRead, kLightWork);
    chain.Prepend<PageStep>();
    // There is no FitStep on this route to open the writer later, so it is opened before the run
    // starts.
    return PipeReopenWriter(pipeline, pipeline.source);
}

Status BuildVectorRoute(Chain& chain, Pipeline& pipeline) {
    const OpStream& ops = *pipeline.source.opStream;
    // Progress is how far the source's operations have been read, for both forms of the vector
    // route.
    JobAddProgress(chain.Job(), ProgressId::Translate, kLightWork, [&ops] { return ops.Progress(); });
    // The rasterising step stands in place of TranslateStep. A Crop item is not looked at on this
    // way.
    if (HasActiveItem(pipeline.layout, Rasterise)) {
        chain.Prepend(MakeRasteriseStep(pipeline, chain.Head()));
        return PipeReopenWriter(pipeline, pipeline.source);
    }
    chain.Prepend<TranslateStep>();
    if (HasActiveItem(pipeline.layout, Crop))
        chain.Prepend<CropDrawingStep>(LayoutItemByType(pipeline.layout, Crop)->area);
    return PlanOpenDest(pipeline, pipeline.source);
}

// The sink comes first, as the other steps link towards it. Tracing has to be tested before the
// raster route, which refuses an active Trace item.
Status ConvBuildPipeline(Chain& chain, Pipeline& pipeline) {
    AddSink(chain, pipeline.destination);
    if (pipeline.source.IsVector())
        return BuildVectorRoute(chain, pipeline);
    if (HasActiveItem(pipeline.layout, Trace))
        return BuildTraceRoute(chain, pipeline);
    return BuildRasterRoute(chain, pipeline);
}

// With a source key TIF and a destination key BMP the tag is TIFBMPPAGES. Its value does not
// matter, but a deleted tag counts as absent.
bool PipePagesTag(const Pipeline& pipeline) {
    return TagGet(*pipeline.source.tags, Concat(pipeline.source.key, pipeline.destination.key, "PAGES")).has_value();
}

// The page to convert; nothing when it is all of them.
std::optional<std::size_t> OnlyPage(const Pipeline& pipeline) {
    // A view shows the page that the JobStatus points at. Elsewhere only the first page is taken
    // when the destination has no room for more or the PAGES tag is set.
    if (IsDisplayImage(pipeline.destination))
        return pipeline.source.jobStatus->pageIndex;
    if (!PipeTakesPages(pipeline) || PipePagesTag(pipeline))
        return 0;
    return std::nullopt;
}

Status StepCopyPages(Device& source, Step& step, std::optional<std::size_t> onlyPage) {
    // Without a list, or with an index past its end, reading starts at position 0, which is the
    // first page.
    const bool listed = onlyPage && source.bandList && *onlyPage < source.bandList->size();
    OpStream& ops = *source.opStream;
    source.end = true;
    QV_TRY(ops.Seek(listed ? (*source.bandList)[*onlyPage].position : 0));
    QV_TRY(step.Begin(source));
    GraphOp op;
    CancelPacer pacer;
    // For a single page the next Page operation ends the loop and is not passed on. When all pages
    // are wanted it goes to the steps like any other.
    while (ops.Read(op) && !(onlyPage && op.Code() == Gop::Page)) {
        QV_TRY(step.Put(op));
        QV_TRY(pacer.Check(source));
    }
    // Read returns false at the end and on a failure alike; the stream's error tells the two
    // apart.
    return ops.Error();
}

// While it lives, the JobStatus describes the run.
class RunningJob {
public:
    // Initialisation relies on the order of the members: job_ must be bound before the other two
    // exchange its pointers.
    explicit RunningJob(Pipeline& pipeline)
        : job_{*pipeline.source.jobStatus},
          formerDestination_{std::exchange(job_.dest, &pipeline.destination)},
          formerLayout_{std::exchange(job_.layout, &pipeline.layout)} {
        job_.pipeline = &pipeline;
        // Parts left from opening would otherwise count in the progress of this run.
        job_.progress.clear();
    }

    RunningJob(const RunningJob&) = delete;
    RunningJob& operator=(const RunningJob&) = delete;

    ~RunningJob() {
        // The flag belongs to the run's destination, so it is cleared before the former one is put
        // back.
        job_.dest->runFlags.Clear(RunFlag::RenderingVectors);
        job_.dest = formerDestination_;
        job_.layout = formerLayout_;
        job_.pipeline = nullptr;
        job_.progress.clear();
    }

private:
    JobStatus& job_;
    Device* formerDestination_;
    PageLayout* formerLayout_;
};

Status RunPipeline(Pipeline& pipeline) {
    // Declared before the chain and so destroyed after it, on early returns too.
    const RunningJob running{pipeline};
    Device& source = pipeline.source;
    Chain chain{pipeline};
    QV_TRY(ConvBuildPipeline(chain, pipeline));
    QV_TRY(CheckCancel(pipeline.destination));

    Document& document = *source.jobStatus->document;
    // A drawing is played from the pipeline's copy of the source. Bands come from the Document's
    // own source, since that is the Device its reader was opened on.
    if (source.IsVector())
        QV_TRY(StepCopyPages(source, chain.Head(), OnlyPage(pipeline)));
    else
        QV_TRY(document.bands->Deliver(document.source, chain.Head(), OnlyPage(pipeline)));
    QV_TRY(chain.Head().Finish());

    // The callbacks refer to steps that are about to go. A single part at 100 percent replaces
    // them, so the last check sees a finished job.
    source.jobStatus->progress.clear();
    JobAddProgress(chain.Job(), ProgressId::RasterPass, kLightWork, [] { return 100; });
    return CheckCancel(pipeline.destination);
}

Status ListDrawingPages(Device& source, PageList& pages) {
    OpStream& ops = *source.opStream;
    const auto addPage = [&] {
        pages.push_back({source.width, source.height, source.x, source.y, ops.Position(), {}});
    };
    QV_TRY(ops.Rewind());
    // The first page has no Page operation before it. Each later entry holds the position just
    // after its Page operation, so two such operations give three pages, and StepCopyPages can
    // seek to any of them.
    addPage();
    CancelPacer pacer;
    return ForEachOp(ops, [&](const GraphOp& op) {
        if (op.Code() == Gop::Page)
            addPage();
        return pacer.Check(source);
    });
}

}  // namespace

Status ConvRun(PageLayout& layout, OutputFiles* files) {
    const LayoutItem* last = layout.items.empty() ? nullptr : &layout.items.back();
    // The last item must carry the writer; a layout that ends in anything else cannot be run.
    if (!last || !last->writer)
        return Status::Undefined;
    Pipeline pipeline{*layout.source, *layout.destination, layout, last->writer, files};
    if (!last->area.IsEmpty())
        pipeline.wanted.area = last->area;
    // For a preview the opener is replaced. It refers to the layout and its last item, so the
    // items must not change during the run.
    if (!layout.previewKey.empty()) {
        pipeline.openWriter = [&](Device& source, Device& destination) {
            return PlanOpenPreviewDest(source, destination, layout.previewKey, last->writer);
        };
    }
    pipeline.source.cancel = pipeline.destination.cancel;
    // Operations from an earlier open must not precede those of this run. The stream of a raster
    // view image is left as it is.
    if (!IsDisplayImage(pipeline.destination) || !pipeline.destination.IsRaster())
        QV_TRY(pipeline.destination.opStream->Clear());
    return RunPipeline(pipeline);
}

Status PipeSourceBegin(Device& source) {
    auto pages = std::make_shared<PageList>();
    if (source.IsVector()) {
        QV_TRY(ListDrawingPages(source, *pages));
    } else {
        Document& document = *source.jobStatus->document;
        QV_TRY(document.bands->ReadAll(document.source));
        *pages = document.bands->Pages();
    }
    // The source's list is replaced only after the new one is complete, so a failure leaves the
    // former list and count.
    source.page = static_cast<int>(pages->size());
    source.bandList = std::move(pages);
    source.flags.Set(DeviceFlag::HasPageList);
    return Status::Ok;
}

}  // namespace qv
