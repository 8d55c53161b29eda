// The raster steps that work band by band.

#pragma once

#include "picture/pipeline.h"
#include "raster/plan.h"

namespace qv {

// A step that has another after it.
class LinkedStep : public Step {
public:
    LinkedStep(Pipeline& pipeline, Step& next) : pipeline_{pipeline}, next_{next} {}

    Status EndPage() override { return next_.EndPage(); }
    Status Finish() override { return next_.Finish(); }

protected:
    Pipeline& pipeline_;
    Step& next_;
};

// Passes bands through RowConvert, between two Devices of its own.
struct BandConverter final : Step {
    Status Put(GraphOp& band) override;

    Device from;
    Device to;
    RasterPlan plan;
};

// Makes each page the pipeline's source, and moves the destination on for every page after the first.
class PageStep final : public LinkedStep {
public:
    using LinkedStep::LinkedStep;

    Status Begin(Device& picture) override;
    Status Put(GraphOp& band) override { return next_.Put(band); }

private:
    Status PipePageStart(int filesOn);

    bool begun_ = false;
    int pageInFile_ = 1;  // Of the page under way.
};

class CropStep final : public LinkedStep {
public:
    CropStep(Pipeline& pipeline, Step& next, const Area& area) : LinkedStep{pipeline, next}, area_{area} {}

    Status Begin(Device& picture) override;
    Status Put(GraphOp& band) override { return cropper_.Put(band); }

private:
    Area area_;
    BandConverter cropper_;
    Device cropped_;
};

// Resamples to the destination's size, as 8-bit grey or 24-bit colour. A picture of that size passes as it is.
class SmoothStep final : public LinkedStep {
public:
    using LinkedStep::LinkedStep;

    Status Begin(Device& picture) override;
    Status Put(GraphOp& band) override { return entry_->Put(band); }

private:
    BandConverter scaler_;
    Device smoothed_;
    Step* entry_ = nullptr;
};

// Opens the writer for the picture that arrives, and gives the bands the writer's size, colours and row form.
class FitStep final : public LinkedStep {
public:
    using LinkedStep::LinkedStep;

    Status Begin(Device& picture) override;
    Status Put(GraphOp& band) override { return entry_->Put(band); }

private:
    Status PlanColours(Device& picture);
    void PlanScaling(const Device& picture);

    BandConverter scaler_;
    BandConverter colourer_;
    Step* entry_ = nullptr;
};

}  // namespace qv
