// The writer builds its palette from the source's, so it must see that palette corrected.

#include "raster/open_dest.h"

#include "raster/plan.h"

namespace qv {

Status PlanOpenDest(Pipeline& pipeline, Device& source) {
    QV_TRY(DriverClose(pipeline.destination));
    const CorrectedSource corrected{source, pipeline.destination};
    SetupDestDepth(source, pipeline.destination);
    return PipeReopenWriter(pipeline, source);
}

}  // namespace qv
