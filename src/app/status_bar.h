// The status text and the percentage done, drawn as a bar.

#pragma once

#include "app/job_record.h"
#include "base/tag_list.h"
#include "platform/gdi/dc.h"

namespace qv {

// `cancelWidth` is left free at the right end while a progress dialog has its Cancel button there.
void StatusBarPaint(gdi::Dc& dc, gdi::Rect bar, const JobRecord& job, const TagList& tags, int cancelWidth);

void StatusPercentPaint(gdi::Dc& dc, gdi::Rect box, int percent, const TagList& tags);

}  // namespace qv
