// Running a page layout: one step for each of its active items, between the Document's picture and the writer.

#pragma once

#include "picture/layout.h"

namespace qv {

class OutputFiles;

// The layout's source is a copy of an open Document's, and the run may change it. The writer is left open.
// Without `files` the destination has room for one file's worth of pages. Undefined when the items make no route.
Status ConvRun(PageLayout& layout, OutputFiles* files = nullptr);

// Gives the source of a view its list of pages, from which the JobStatus's page index then chooses.
Status PipeSourceBegin(Device& source);

}  // namespace qv
