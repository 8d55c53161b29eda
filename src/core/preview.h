// A view that previews a conversion draws in the colours that the real destination would use.

#pragma once

#include "picture/device.h"

namespace qv {

// Opens the view's writer with the tags PREVIEWFRGD and PREVIEWBKGD set to the black and white of the real writer.
Status PlanOpenPreviewDest(Device& source, Device& view, std::string_view realKey, WriterOpen* openView);

}  // namespace qv
