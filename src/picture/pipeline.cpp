// The writer's side of a running conversion.

#include "picture/pipeline.h"

#include "base/path.h"
#include "picture/ops.h"
#include "picture/output_files.h"

namespace qv {

Status PipeReopenWriter(Pipeline& pipeline, Device& source) {
    Device& destination = pipeline.destination;
    QV_TRY(DriverClose(destination));
    // A destination without a Stream has nothing to empty, but its writer is opened again all the
    // same.
    if (destination.stream)
        QV_TRY(destination.stream->Truncate());
    SetGeometry(destination, pipeline.wanted);
    return pipeline.openWriter(source, destination);
}

Status PipeFlush(Pipeline& pipeline) {
    Device& destination = pipeline.destination;
    // The writer reads the operators from the first one on, so the rewind comes before DriverNext.
    // Restart follows only when the writer succeeded.
    QV_TRY(destination.opStream->Rewind());
    QV_TRY(DriverNext(destination));
    return destination.opStream->Restart();
}

bool PipeTakesPages(const Pipeline& pipeline) {
    const Device& destination = pipeline.destination;
    return !IsDisplayImage(destination) && (pipeline.files || CapHasOp(destination, Gop::Page));
}

Status PipeNextFile(Pipeline& pipeline, int filesOn) {
    Device& destination = pipeline.destination;
    if (!pipeline.files)
        return Status::Internal;
    // A raster destination skips this. For any other, operators still in the OpStream must reach
    // the writer before it is closed.
    if (!destination.IsRaster())
        QV_TRY(PipeFlush(pipeline));
    QV_TRY(DriverClose(destination));
    // Counts on from the present path, so a `filesOn` of 3 passes over two names and starts the
    // third.
    for (int file = 0; file < filesOn; ++file)
        destination.path = NextSeqFileName(destination.path);
    // Start closes the previous file, so the writer must be closed by now.
    return pipeline.files->Start(destination);
}

Status PipeNextPage(Pipeline& pipeline, Device& source) {
    Device& destination = pipeline.destination;
    if (CapHasOp(destination, Gop::Page)) {
        QV_TRY(WriteOp(*destination.opStream, op::Page{}));
        return PipeFlush(pipeline);
    }
    QV_TRY(PipeNextFile(pipeline));
    return PipeReopenWriter(pipeline, source);
}

}  // namespace qv
