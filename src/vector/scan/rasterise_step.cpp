// From a drawing's operators to the pages of a raster destination.

#include "vector/scan/rasterise_step.h"

#include "raster/open_dest.h"
#include "vector/scan/scan_converter.h"
#include "vector/xlat/translator.h"

namespace qv {
namespace {

// The destination as the translator is to see it: its size, with the source's colours and fonts.
Device MakeRasteriser(const Device& source, const Device& dest, OpStream& ops) {
    Device rasteriser = DeviceClone(dest);
    // Only a pointer is stored, so the stream must outlive the device; in RasteriseStep, ops_ is
    // declared before rasteriser_ and so destroyed after it.
    rasteriser.opStream = &ops;
    rasteriser.capList = RasterCapList();
    rasteriser.flags.Clear(DeviceFlag::YUp);
    rasteriser.flags.Set(DeviceFlag::YDown);
    if (source.flags.HasAny({DeviceFlag::Raster, DeviceFlag::PitchFromFile}))
        rasteriser.flags.Set(DeviceFlag::PitchFromFile);
    rasteriser.runFlags.Set(RunFlag::RenderingVectors);
    rasteriser.bits = source.bits;
    rasteriser.palette = source.palette;
    rasteriser.paletteInfo = source.paletteInfo;
    rasteriser.paletteInfo.flags.Set(PaletteFlag::Indexed);
    rasteriser.fonts = source.fonts;
    return rasteriser;
}

// The calls come as Begin, any number of Put, then Finish: Put needs the translator that Begin
// makes, and Finish releases it and moves the soft fonts away. Until Finish the operators only
// gather in ops_, and no page is painted.
class RasteriseStep final : public Step {
public:
    RasteriseStep(Pipeline& pipeline, Step& next) : pipeline_{pipeline}, next_{next} {}

    Status Begin(Device& source) override {
        source_ = &source;
        QV_TRY(PclLoadFonts(source, pipeline_.destination));
        QV_TRY(PclOpenSoftFonts(source, softFonts_));
        QV_TRY(OpStreamCreate(ops_, TagGet(*source.tags, "DEBUG") ? OpStore::KeptFile : OpStore::Memory));
        rasteriser_ = MakeRasteriser(source, pipeline_.destination, *ops_);
        return XlatNew(source, rasteriser_, translator_);
    }

    Status Put(GraphOp& op) override { return XlatOperator(*translator_, op); }

    Status Finish() override {
        QV_TRY(XlatFinish(*translator_));
        DescribePicture();
        QV_TRY(PlanOpenDest(pipeline_, rasteriser_));
        // Made only now because the converter clones the rasteriser in its constructor, and the
        // palette and tags have to be settled by then.
        ScanConverter converter{rasteriser_, pipeline_.destination, next_, std::move(softFonts_)};
        QV_TRY(converter.Open());
        QV_TRY(PaintPages(converter));
        return next_.Finish();
    }

private:
    // From here on the rasteriser stands for the source: its tags are the source's, and its palette is exact.
    void DescribePicture() {
        if (IsDisplayImage(rasteriser_))
            source_->jobStatus->colourCount = translator_->colourTable->colours.size();
        XlatBuildPalette(*translator_);
        // Released only here, since the colour count and the palette above are still taken from
        // it.
        translator_.reset();
        rasteriser_.key = source_->key;
        rasteriser_.tags = source_->tags;
        rasteriser_.fonts = source_->fonts;
        rasteriser_.runFlags.Assign(RunFlag::FontsAreTypefaces, source_->runFlags.Has(RunFlag::FontsAreTypefaces));
        rasteriser_.flags.Set(DeviceFlag::Vector);
        rasteriser_.paletteState = source_->paletteState;
        rasteriser_.paletteState.Clear(PaletteState::Clipped);
        rasteriser_.paletteState.Assign(PaletteState::Gathered, !source_->IsIndexed());
        pipeline_.destination.paletteInfo.flags = {};
    }

    Status PaintPages(ScanConverter& converter) {
        // Each page gets its own Begin on the next step, while Finish calls that step's Finish
        // just once, after the last page. If the pipeline takes pages, a stream with one Page
        // operator between two drawings gives Begin, page, Begin, page, Finish.
        for (;;) {
            QV_TRY(next_.Begin(pipeline_.destination));
            QV_TRY(converter.ScanConvPage());
            if (!converter.HasMorePages() || !PipeTakesPages(pipeline_))
                return Status::Ok;
            ++rasteriser_.jobStatus->pageIndex;
            // Stays in scope over PipeNextPage and is destroyed at the end of the round, before
            // the next page's Begin.
            const CorrectedSource corrected{rasteriser_, pipeline_.destination};
            QV_TRY(PipeNextPage(pipeline_, rasteriser_));
        }
    }

    Pipeline& pipeline_;
    Step& next_;
    Device* source_ = nullptr;
    std::unique_ptr<OpStream> ops_;
    Device rasteriser_;
    std::unique_ptr<XlatState> translator_;
    std::vector<PclFontSlot> softFonts_;
};

}  // namespace

// The step keeps both as references, so the pipeline and `next` must outlive it.
std::unique_ptr<Step> MakeRasteriseStep(Pipeline& pipeline, Step& next) {
    return std::make_unique<RasteriseStep>(pipeline, next);
}

}  // namespace qv
