// The step that turns a drawing into raster bands.

#pragma once

#include <memory>

#include "picture/pipeline.h"

namespace qv {

// It translates each operator and collects its colours. When the source has ended, it opens the writer with a palette
// of those colours, and hands the bands of every page to `next`.
std::unique_ptr<Step> MakeRasteriseStep(Pipeline& pipeline, Step& next);

}  // namespace qv
