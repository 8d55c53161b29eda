// The steps that carry a drawing through the translator.

#pragma once

#include "core/band_steps.h"
#include "vector/xlat/xlat_state.h"

namespace qv {

// Translates into the destination's OpStream, so the next step only learns of the end.
class TranslateStep final : public LinkedStep {
public:
    using LinkedStep::LinkedStep;

    Status Begin(Device& drawing) override;
    Status Put(GraphOp& op) override;
    Status EndPage() override;
    Status Finish() override;

private:
    std::unique_ptr<XlatState> translator_;
};

// Clips a drawing, in its own units, and makes the clipped area the whole of the picture.
class CropDrawingStep final : public LinkedStep {
public:
    CropDrawingStep(Pipeline& pipeline, Step& next, const Area& area) : LinkedStep{pipeline, next}, area_{area} {}

    Status Begin(Device& drawing) override;
    Status Put(GraphOp& op) override;
    Status Finish() override;

private:
    Status PassClipped();

    Area area_;
    TagList noTags_;  // The next step turns the picture, not this one.
    OpStream clippedOps_;
    Device clipper_;
    Device cropped_;
    std::unique_ptr<XlatState> translator_;
};

}  // namespace qv
