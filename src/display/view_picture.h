// The conversion of one page of a Document into a view's Device.

#pragma once

#include "display/view_geometry.h"

namespace qv {

// A page as the view's tags would have it.
struct PagePicture {
    Area area;
    double rotation = 0;
    Zoom zoom{1, 1};  // That gives a raster picture the size asked for.
};

// Chooses the writer and lists the pages.
Status ViewBind(DocView& view, const DocumentPtr& document);
std::size_t ViewPageCount(const DocView& view);

// Makes both Devices anew for the view's page. What they held is lost.
Status ViewDescribePage(DocView& view, PagePicture& page);

// Gives a printer view its extent: where the picture goes on the paper.
Status ViewPlaceOnPaper(DocView& view);

// Both paint. The first converts the page that has just been described, the second uses the image that is kept.
Status ViewConvert(DocView& view);
Status ViewEmitAgain(DocView& view);

}  // namespace qv
