// A small copy of the current view's picture that follows changes of brightness, contrast and gamma.

#pragma once

#include "display/display.h"
#include "picture/raster_store.h"

namespace qv {

struct AdjustPreview {
    std::unique_ptr<RasterStore> base;  // Never changed, so that every adjustment starts afresh.
    std::unique_ptr<RasterStore> adjusted;
    LayoutOptions shown;  // What the view has already done to the picture.
    JobStatus jobStatus;
    gdi::Bitmap pixels;             // The adjusted picture as the screen can show it.
    std::shared_ptr<DocView> view;  // Unlisted. Its source is the base picture, its Device the adjusted one.
};

// Reduces the picture to that size. Internal when there is no current view.
Status AdjustPreviewCreate(AdjustPreview& preview, Display& display, int width, int height);

// Both adjust and then paint. The settings are percentages; AdjustGrey equalises the histogram.
Status AdjustBrightness(AdjustPreview& preview, int brightness, int contrast, int gamma);
Status AdjustGrey(AdjustPreview& preview);

Status AdjustApplyTable(AdjustPreview& preview, const ToneTable& table);

// Paints the adjusted picture into `pixels`.
Status AdjustFinish(AdjustPreview& preview);

void AdjustSetViewRect(AdjustPreview& preview, int width, int height);

// Makes the adjusted picture the base picture turned counter-clockwise.
Status AdjustRotate(AdjustPreview& preview, double degrees);

// What the window of the current view's Document shows.
Status CaptureViewerImage(const Display& display, std::unique_ptr<RasterStore>& image);

}  // namespace qv
