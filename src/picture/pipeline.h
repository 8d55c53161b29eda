// What the steps of a running conversion share: its two ends, and the opening, feeding and paging of its writer.

#pragma once

#include "picture/geometry.h"
#include "picture/layout.h"
#include "picture/step.h"

namespace qv {

class OutputFiles;

struct Pipeline {
    Device& source;
    Device& destination;
    PageLayout& layout;
    std::function<WriterOpen> openWriter;
    OutputFiles* files = nullptr;  // Null when the destination is a caller's Stream or a view.

    // The size that the tags ask for. A writer's open may change the Device's, so every open starts again from this.
    Geometry wanted = GeometryOf(destination);
};

// Closes the writer, empties its Stream, and opens it for a picture like `source`.
Status PipeReopenWriter(Pipeline& pipeline, Device& source);

// Hands the operators collected in the destination's OpStream to the writer, and empties that.
Status PipeFlush(Pipeline& pipeline);

// Whether a page after the first has anywhere to go.
bool PipeTakesPages(const Pipeline& pipeline);

// Completes the present file, and leaves the writer closed on a later file of the numbered series: the next one, or
// that many names on.
Status PipeNextFile(Pipeline& pipeline, int filesOn = 1);

// Ends a page of a drawing: with a Page operator when the writer takes those, else by going on in the next file.
Status PipeNextPage(Pipeline& pipeline, Device& source);

}  // namespace qv
