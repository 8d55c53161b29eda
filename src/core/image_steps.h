// The raster steps that need the whole picture. Each stores the bands as they come, and does its work when they end.

#pragma once

#include "core/band_steps.h"
#include "picture/raster_store.h"

namespace qv {

class WholeImageStep : public LinkedStep {
public:
    using LinkedStep::LinkedStep;

    Status Begin(Device& picture) final;
    Status Put(GraphOp& band) final { return repacker_.Put(band); }
    Status EndPage() final;
    Status Finish() final;

    // Storing is one half of the work.
    int Percent() const;

protected:
    // Begins the next step and gives it its operators. The image's OpStream is the raster store.
    virtual Status Process(Device& image) = 0;

    Status ReplayInto(Step& step);

private:
    Status ProcessStored();

    std::unique_ptr<RasterStore> store_;
    std::optional<AppendStep> appender_;
    BandConverter repacker_;
    Device image_;
    bool stored_ = false;
};

class RotateStep final : public WholeImageStep {
public:
    using WholeImageStep::WholeImageStep;

private:
    Status Process(Device& image) override;

    Device rotated_;
};

// Leaves the tone table with the Document; it is the raster plan that applies it.
class EqualiseStep final : public WholeImageStep {
public:
    using WholeImageStep::WholeImageStep;

private:
    Status Process(Device& image) override;
};

class OptimisePaletteStep final : public WholeImageStep {
public:
    OptimisePaletteStep(Pipeline& pipeline, Step& next, int bits) : WholeImageStep{pipeline, next}, bits_{bits} {}

private:
    Status Process(Device& image) override;
    Status PlanRemapping(const Device& image);

    int bits_;
    Device optimised_;
    TagList remapTags_;
    BandConverter remapper_;
};

class TraceStep final : public WholeImageStep {
public:
    using WholeImageStep::WholeImageStep;

private:
    Status Process(Device& image) override;

    Device traced_;
};

}  // namespace qv
