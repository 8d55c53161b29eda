// Opening the writer with the depth and the colours that the raster plan will deliver.

#pragma once

#include "picture/pipeline.h"

namespace qv {

Status PlanOpenDest(Pipeline& pipeline, Device& source);

}  // namespace qv
